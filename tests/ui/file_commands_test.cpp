// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up, the file list, loading, New, Open, Save and the exit question.
#include <QAction>
#include <QMenu>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <map>

#include <sys/stat.h>

#include "ui/form_fixture.h"
#include "ui/number_field.h"

namespace bexorel::test {
namespace {

// The two inputs differ in all four fields and in the number of events, three against one, so a
// test can tell from either which file was loaded.
const std::string kDemo = inputFile({"0.95", "100", "1", "1000", "2.2 2.4", "1.9 2.05", "3.1 3.4"});
const std::string kOther = inputFile({"0.9", "50", "2", "500", "1.5 1.6"});

using Columns = std::vector<std::pair<QString, QString>>;

class FileCommandsTest : public FormTest {
protected:
    // Reads the events from the first column on and ends at two empty Fair cells in a row. A
    // single gap is therefore returned as a pair, not taken for the end, and an event that was
    // left behind it is still noticed.
    Columns columns() const
    {
        Columns out;
        for (int c = 1; events().fairFilled(c) || events().fairFilled(c + 1); ++c)
            out.emplace_back(events().cellText(c, 1), events().cellText(c, 2));
        return out;
    }
    // The order is that of the first four lines of an input file, so expected lists can be read
    // against the file texts.
    QStringList fields() const
    {
        return {field("ConfEd").text(), field("FundEd").text(), field("MinStakeEd").text(),
                field("TargetEd").text()};
    }
    // The submenu's own action carries the enabled state that its parent menu shows.
    bool sortMenuEnabled() const { return find<QMenu>("Sort1")->menuAction()->isEnabled(); }
};

// The texts of a form that has loaded nothing. The comma in 0,95 sets them apart from a loaded
// 0.95, so they also prove that no file was read.
const QStringList kDesignFields = {"0,95", "10,00", "5,00", "10000"};

// files is what lies in the folder before the start, and the other members are what the form must
// show after it. defaultName can differ from boxText, as when a remembered file exists but is not
// in the list.
struct StartUpCase {
    const char* name;
    std::vector<std::pair<const char*, std::string>> files;
    QStringList items;
    QString boxText;
    QString defaultName;
    QStringList fields;
};

// Names are listed in capitals and sorted, and files with another ending are left out. A
// remembered name is matched without regard to letter case. If its file is gone or the line is
// empty, BEXOREL.BXR takes its place. If the file exists but is not listed, as notes.txt, the name
// stays the default while the box is empty and nothing is loaded.
const StartUpCase kStartUps[] = {
    {"no settings file: BEXOREL.BXR is loaded",
     {{"BEXOREL.BXR", kDemo}, {"b.bxr", kOther}, {"A.BXR", kOther}, {"notes.txt", ""}},
     {"A.BXR", "B.BXR", "BEXOREL.BXR"}, "BEXOREL.BXR", "BEXOREL.BXR",
     {"0.95", "100", "1", "1000"}},
    {"no input files at all", {}, {}, "", "BEXOREL.BXR", kDesignFields},
    {"the remembered name in other letter case",
     {{"Bexorel.ini", "demo.bxr\r\n"}, {"DEMO.BXR", kOther}, {"BEXOREL.BXR", kDemo}},
     {"BEXOREL.BXR", "DEMO.BXR"}, "DEMO.BXR", "DEMO.BXR", {"0.9", "50", "2", "500"}},
    {"a remembered file that is no input file",
     {{"Bexorel.ini", "notes.txt\r\n"}, {"notes.txt", kOther}, {"BEXOREL.BXR", kDemo}},
     {"BEXOREL.BXR"}, "", "NOTES.TXT", kDesignFields},
    {"a remembered file that is gone",
     {{"Bexorel.ini", "GONE.BXR\r\n"}, {"BEXOREL.BXR", kDemo}}, {"BEXOREL.BXR"}, "BEXOREL.BXR",
     "BEXOREL.BXR", {"0.95", "100", "1", "1000"}},
    {"an empty settings line", {{"Bexorel.ini", "\r\n"}, {"BEXOREL.BXR", kDemo}}, {"BEXOREL.BXR"},
     "BEXOREL.BXR", "BEXOREL.BXR", {"0.95", "100", "1", "1000"}},
    {"the listed name of a lower-case file is loaded", {{"bexorel.bxr", kDemo}}, {"BEXOREL.BXR"},
     "BEXOREL.BXR", "BEXOREL.BXR", {"0.95", "100", "1", "1000"}},
};

TEST_F(FileCommandsTest, StartUp)
{
    for (const StartUpCase& c : kStartUps) {
        SCOPED_TRACE(c.name);
        // The form of the case before goes first, so that it is not alive while its files are
        // replaced.
        form.reset();
        // All files are removed, the settings file among them. A Bexorel.ini left from one case
        // would otherwise decide what the next one loads.
        for (const QString& f : QDir(dir.path()).entryList(QDir::Files)) QFile::remove(path(f));
        for (const auto& [name, bytes] : c.files) writeFile(name, bytes);
        open();
        EXPECT_EQ(QDir::currentPath(), QDir(dir.path()).absolutePath());
        EXPECT_EQ(fileBoxItems(), c.items);
        EXPECT_EQ(fileBox().currentText(), c.boxText);
        EXPECT_EQ(form->defaultInputName(), c.defaultName);
        EXPECT_EQ(fields(), c.fields);
        // Fields that differ from the design texts mean that a file was loaded, and then the first
        // event must be there too. Without a file both stay as they were.
        EXPECT_EQ(events().fairFilled(1), c.fields != kDesignFields);
        EXPECT_EQ(counter(), "");
        EXPECT_FALSE(sortMenuEnabled());
    }
}

// events is compared with columns(), so an empty list stands for a grid without events at its
// start.
struct LoadCase {
    const char* name;
    std::string bytes;
    QStringList fields;
    Columns events;
};

// Values are read as numbers, not line by line. In the blank-line case the fields take 10, 5 and
// 100, then the first 2 of "2 2"; the rest of that line is dropped and "3 3" is the first event. A
// lone 2 is paired with the 3 of "3 4 5", and reading goes on at "6 7". Fields keep 6 significant
// digits and odds 4, so 1.83333 shows as 1.833 and 12345 as 1.235E4.
const LoadCase kLoads[] = {
    {"an empty file", "", {"0", "0", "0", "0"}, {}},
    {"blank lines before a number move the values up", "\r\n10\r\n5\r\n100\r\n2 2\r\n3 3\r\n\r\n\r\n",
     {"10", "5", "100", "2"}, {{"3", "3"}}},
    {"an event line with one value takes the next line's first",
     inputFile({"0.95", "10", "5", "100", "2", "3 4 5", "6 7"}), {"0.95", "10", "5", "100"},
     {{"2", "3"}, {"6", "7"}}},
    {"a third value is ignored", inputFile({"0.95", "10", "5", "100", "2 3 4", "5 6"}),
     {"0.95", "10", "5", "100"}, {{"2", "3"}, {"5", "6"}}},
    {"general format with 6 and 4 digits",
     inputFile({"0.00005", "10.00", "2.50", "1000000", "1.83333 12345"}),
     {"5E-5", "10", "2.5", "1E6"}, {{"1.833", "1.235E4"}}},
    {"a short file reads as zeros", inputFile({"0.95", "10"}), {"0.95", "10", "0", "0"}, {}},
};

TEST_F(FileCommandsTest, LoadInputFile)
{
    for (const LoadCase& c : kLoads) {
        SCOPED_TRACE(c.name);
        // The form is rebuilt for each case because the file is read at start-up.
        form.reset();
        writeFile("BEXOREL.BXR", c.bytes);
        open();
        EXPECT_EQ(fields(), c.fields);
        EXPECT_EQ(columns(), c.events);
    }
}

TEST_F(FileCommandsTest, MoreThanTwelveEventLinesFillTheTwelveColumns)
{
    std::vector<std::string> lines = {"0.95", "10", "5", "100"};
    for (int i = 2; i <= 15; ++i) lines.push_back(std::to_string(i) + " " + std::to_string(i));
    writeFile("BEXOREL.BXR", inputFile(lines));
    open();
    EXPECT_EQ(events().cellText(12, 1), "13");
}

TEST_F(FileCommandsTest, LoadedValuesUseTheLocalesDecimalSeparator)
{
    // The locale is set before the form is opened, since the numbers become text while the file
    // loads. The file itself holds decimal points.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    writeFile("BEXOREL.BXR", inputFile({"0.95", "10.5", "5", "100", "2.5 2.4"}));
    open();
    // The default locale belongs to the whole process, so it is put back before later tests format
    // their numbers.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(fields(), (QStringList{"0,95", "10,5", "5", "100"}));
    EXPECT_EQ(columns(), (Columns{{"2,5", "2,4"}}));
}

// The picture of a new field of the size of this one with the same text,
// scrolled to its start: an input field, or a plain line edit.
QImage startImage(QLineEdit& field, bool plain)
{
    std::unique_ptr<QLineEdit> start(plain ? new QLineEdit(field.text(), field.parentWidget())
                                           : new NumberField(field.text(), field.parentWidget()));
    start->setGeometry(field.geometry());
    start->setFont(field.font());
    start->setCursorPosition(0);
    start->show();
    return start->grab().toImage();
}

// True when the field shows the start of its text: it looks as a new field
// of its size with the same text, scrolled to its start.
bool showsStart(QLineEdit& field) { return field.grab().toImage() == startImage(field, false); }

TEST_F(FileCommandsTest, LongNumbersShowTheirStartInTheFields)
{
    // The narrow fields; the loaded texts of the wide ones always fit.
    writeFile("BEXOREL.BXR", inputFile({"0.999999", "100", "0.000123", "1000", "2 2"}));
    open();
    showActive();
    for (const char* name : {"ConfEd", "MinStakeEd"}) {
        SCOPED_TRACE(name);
        QLineEdit& f = field(name);
        ASSERT_LT(f.width(), f.fontMetrics().horizontalAdvance(f.text())) << f.text().toStdString();
        EXPECT_EQ(f.cursorPosition(), 0);
        EXPECT_TRUE(showsStart(f));
        // Cut, with a mark: an ellipsis where a plain line edit shows the
        // next characters, the rest as it shows them.
        EXPECT_TRUE(static_cast<NumberField&>(f).showsCutText());
        const QImage shown = f.grab().toImage(), plain = startImage(f, true);
        ASSERT_EQ(shown.size(), plain.size());
        EXPECT_NE(shown, plain);
        EXPECT_EQ(shown.copy(0, 0, shown.width() / 2, shown.height()), plain.copy(0, 0, plain.width() / 2, plain.height()));
    }
    // A number that fits has no mark.
    EXPECT_FALSE(static_cast<NumberField&>(field("TargetEd")).showsCutText());
    // Typed at the end, then left for another control: the start again.
    QLineEdit& fund = field("FundEd");
    fund.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&fund, Qt::Key_End);
    QTest::keyClicks(&fund, "0000000000,25");
    EXPECT_FALSE(showsStart(fund));
    EXPECT_FALSE(static_cast<NumberField&>(fund).showsCutText());  // being typed in
    // The menu bar leaves the cursor where the user typed.
    QTest::keyClick(&fund, Qt::Key_Alt);
    EXPECT_EQ(fund.cursorPosition(), fund.text().size());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_EQ(QApplication::focusWidget(), &fund);
    QTest::keyClick(&fund, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), &fund);
    EXPECT_EQ(fund.cursorPosition(), 0);
    EXPECT_TRUE(showsStart(fund));
}

TEST_F(FileCommandsTest, PickingAndTypingInTheBoxLoad)
{
    writeFile("BEXOREL.BXR", kDemo);
    writeFile("OTHER.BXR", kOther);
    open();
    showActive();
    runToEnd();
    ASSERT_GT(results().filledRows(), 0);

    // A pick from the list by the keyboard.
    fileBox().setFocus();
    QTest::keyClick(&fileBox(), Qt::Key_Down);
    EXPECT_EQ(fileBox().currentText(), "OTHER.BXR");
    EXPECT_EQ(columns(), (Columns{{"1.5", "1.6"}}));
    EXPECT_EQ(results().filledRows(), 0);
    EXPECT_EQ(counter(), "");
    EXPECT_FALSE(form->engine().state().resultsReady);

    // Each keystroke empties the grid; a complete name loads.
    fileBox().lineEdit()->selectAll();
    QTest::keyClicks(fileBox().lineEdit(), "BEXOREL.BX");
    EXPECT_TRUE(columns().empty());
    EXPECT_EQ(fields(), (QStringList{"0.9", "50", "2", "500"}));
    QTest::keyClicks(fileBox().lineEdit(), "R");
    EXPECT_EQ(columns().size(), 3u);
    EXPECT_EQ(fields(), (QStringList{"0.95", "100", "1", "1000"}));
}

TEST_F(FileCommandsTest, NewEmptiesGridResultsAndBox)
{
    writeFile("BEXOREL.BXR", kDemo);
    open();
    runToEnd();
    ASSERT_TRUE(sortMenuEnabled());
    form->NewButtonClick();
    EXPECT_TRUE(columns().empty());
    EXPECT_EQ(results().rowCount(), 6);
    EXPECT_EQ(results().filledRows(), 0);
    EXPECT_TRUE(resultRow(1).join("").isEmpty());
    EXPECT_EQ(counter(), "");
    EXPECT_EQ(fileBox().currentText(), "");
    EXPECT_EQ(fileBoxItems(), QStringList{"BEXOREL.BXR"});
    EXPECT_EQ(fields(), (QStringList{"0.95", "100", "1", "1000"}));
    EXPECT_FALSE(form->engine().state().resultsReady);
    EXPECT_EQ(form->engine().table().variantCount, 0);
    EXPECT_FALSE(sortMenuEnabled());
    EXPECT_EQ(results().toolTip(), "");
}

TEST_F(FileCommandsTest, OpenLoadsTheChosenFile)
{
    writeFile("BEXOREL.BXR", kDemo);
    writeFile("OTHER.BXR", kOther);
    QTemporaryDir elsewhere;
    // Its values differ from those of both other files, so reading the listed namesake by mistake
    // would show in the fields.
    const std::string kAway = inputFile({"0.8", "20", "1", "300", "4 5"});
    QFile away(elsewhere.filePath("other.bxr"));  // a namesake of a listed file
    ASSERT_TRUE(away.open(QIODevice::WriteOnly));
    away.write(kAway.data(), static_cast<qint64>(kAway.size()));
    // Closing writes out what is buffered, so the form reads the file whole.
    away.close();
    open();

    // An empty result is how the test dialog answers Cancel.
    dialogs.openResult = "";
    form->OpenButClick();
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].text, "BEXOREL.BXR");
    EXPECT_EQ(dialogs.calls[0].dir, QDir(dir.path()).absolutePath());
    EXPECT_EQ(columns().size(), 3u);  // cancelled: nothing changes

    // In another folder: read where it is, and named in full in the box.
    dialogs.openResult = elsewhere.filePath("other.bxr");
    form->OpenButClick();
    EXPECT_EQ(columns(), (Columns{{"4", "5"}}));
    EXPECT_EQ(fields(), (QStringList{"0.8", "20", "1", "300"}));
    // No item of the list stands for this file, so none may be selected. An item OTHER.BXR
    // selected here would name the file in the program folder.
    EXPECT_EQ(fileBox().currentIndex(), -1);
    EXPECT_EQ(fileBox().currentText(), QDir::toNativeSeparators(elsewhere.filePath("other.bxr")));
    EXPECT_EQ(fileBoxItems(), (QStringList{"BEXOREL.BXR", "OTHER.BXR"}));
    EXPECT_EQ(form->currentFile(), elsewhere.filePath("other.bxr"));
    EXPECT_TRUE(dialogs.messages("warning").empty());

    // A file put into the program folder after start-up takes its place in the list.
    writeFile("added.bxr", kOther);
    dialogs.openResult = path("added.bxr");
    form->OpenButClick();
    EXPECT_EQ(fileBoxItems(), (QStringList{"ADDED.BXR", "BEXOREL.BXR", "OTHER.BXR"}));
    EXPECT_EQ(fileBox().currentText(), "ADDED.BXR");
    EXPECT_EQ(columns(), (Columns{{"1.5", "1.6"}}));

    // The listed namesake is still the one in the program folder.
    fileBox().setCurrentIndex(2);
    // Qt does not send the activated signal when code sets the index, so the tests call the
    // handler themselves. Index 2 is OTHER.BXR now that ADDED.BXR has joined the list at the
    // front.
    form->FileBoxChange();
    EXPECT_EQ(fields(), (QStringList{"0.9", "50", "2", "500"}));
}

TEST_F(FileCommandsTest, OpenOfAFileThatCannotBeReadSaysWhy)
{
    writeFile("BEXOREL.BXR", kDemo);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("PIPE.BXR")).constData(), 0644), 0);
    QDir(dir.path()).mkdir("FOLDER.BXR");
    open();

    // Missing, or a folder: nothing changes.
    for (const QString& target : {path("GONE.BXR"), path("FOLDER.BXR")}) {
        // Earlier calls are dropped, so the single warning expected below belongs to this target.
        dialogs.calls.clear();
        EXPECT_FALSE(form->openInputFile(target));
        ASSERT_EQ(dialogs.messages("warning").size(), 1u);
        EXPECT_TRUE(dialogs.messages("warning")[0].contains(target));
        EXPECT_EQ(columns().size(), 3u);
        EXPECT_EQ(fileBox().currentText(), "BEXOREL.BXR");
    }
    // A pipe is not opened (it would wait for a writer): read as an empty file.
    dialogs.calls.clear();
    // The result is false as for a missing file, but the effect differs: the pipe becomes the
    // current file, with zeros in the fields and no events. A missing file or a folder leaves the
    // old input in place.
    EXPECT_FALSE(form->openInputFile(path("PIPE.BXR")));
    ASSERT_EQ(dialogs.messages("warning").size(), 1u);
    EXPECT_TRUE(dialogs.messages("warning")[0].contains("not a regular file"));
    EXPECT_EQ(fields(), (QStringList{"0", "0", "0", "0"}));
    EXPECT_TRUE(columns().empty());
    EXPECT_EQ(fileBox().currentText(), "PIPE.BXR");

    // An error while reading (a regular file whose read fails): said so, and
    // nothing of the file is loaded as if it were whole.
    dialogs.calls.clear();
    // On Linux this opens like a regular file, but reading at its start fails with EIO because
    // nothing is mapped at address 0. That gives a read error without a faulty disk.
    EXPECT_FALSE(form->openInputFile("/proc/self/mem"));
    EXPECT_EQ(dialogs.messages("warning"),
              std::vector<QString>{QString("Cannot read /proc/self/mem: %1. It is loaded as an empty file.")
                                       .arg(QString::fromLocal8Bit(std::strerror(EIO)))});
    EXPECT_EQ(fields(), (QStringList{"0", "0", "0", "0"}));
    EXPECT_TRUE(columns().empty());
}

TEST_F(FileCommandsTest, ARememberedFileOfAnotherFolderGivesTheDefaultAtTheNextStart)
{
    // The exit after a file was opened from another folder remembers its whole path.
    writeFile("BEXOREL.BXR", kDemo);
    ASSERT_TRUE(QDir(dir.path()).mkdir("elsewhere"));
    // The file exists and holds other values than BEXOREL.BXR, so the fields would show it if the
    // remembered path were followed. The subfolder's files are not listed either.
    writeFile("elsewhere/plan.bxr", kOther);
    writeFile("Bexorel.ini", QDir::toNativeSeparators(path("elsewhere/plan.bxr")).toStdString() + "\r\n");
    open();
    EXPECT_EQ(fileBoxItems(), QStringList{"BEXOREL.BXR"});
    EXPECT_EQ(fileBox().currentText(), "BEXOREL.BXR");
    EXPECT_EQ(form->defaultInputName(), "BEXOREL.BXR");
    EXPECT_EQ(fields(), (QStringList{"0.95", "100", "1", "1000"}));
}

TEST_F(FileCommandsTest, CommandLineFileIsLoadedAsOpenLoadsIt)
{
    writeFile("BEXOREL.BXR", kDemo);
    writeFile("other.bxr", kOther);
    open();
    // The function returns true when the file was read. The file on disk is in small letters, and
    // the box still shows the listed form of its name in capitals.
    EXPECT_TRUE(form->openInputFile(path("other.bxr")));
    EXPECT_EQ(fileBox().currentText(), "OTHER.BXR");
    EXPECT_EQ(fields(), (QStringList{"0.9", "50", "2", "500"}));
    EXPECT_FALSE(form->isWindowModified());
    EXPECT_TRUE(dialogs.calls.empty());  // no question, no message
}

TEST_F(FileCommandsTest, NonRegularFilesNamedInTheBoxDoNotBlock)
{
    // This file is loaded again after each round, which gives the folder case its expected fields:
    // they are the values left from it.
    writeFile("BEXOREL.BXR", kDemo);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.bxr")).constData(), 0644), 0);
    QDir(dir.path()).mkdir("FOLDER.BXR");
    open();
    showActive();
    struct Case {
        const char* typed;
        QStringList fields;
    };
    const Case cases[] = {
        {"PIPE.BXR", {"0", "0", "0", "0"}},       // a FIFO, letter case aside
        {"/dev/zero", {"0", "0", "0", "0"}},      // a device that never ends
        {"FOLDER.BXR", {"0.95", "100", "1", "1000"}},  // no file: nothing loaded
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // New empties the box, so the typed characters are the whole name, and empties the grid,
        // so events found afterwards would come from the typed name.
        form->NewButtonClick();
        fileBox().lineEdit()->setFocus();
        QTest::keyClicks(fileBox().lineEdit(), c.typed);
        EXPECT_EQ(fields(), c.fields);
        EXPECT_TRUE(columns().empty());
        // The fields go back to known values. Without this the zeros of /dev/zero would still
        // stand when the folder is typed, and the last case could not show that nothing was
        // loaded.
        fileBox().setEditText("BEXOREL.BXR");
        form->FileBoxChange();
    }
    EXPECT_TRUE(dialogs.messages("warning").empty());  // typing is never interrupted
}

TEST_F(FileCommandsTest, LongNamesAreListedWholeAndLoad)
{
    writeFile("BEXOREL.BXR", kDemo);
    writeFile("a_name_longer_than_24_characters.bxr", kOther);
    open();
    EXPECT_EQ(fileBoxItems(),
              (QStringList{"A_NAME_LONGER_THAN_24_CHARACTERS.BXR", "BEXOREL.BXR"}));
    // The save gives a second long name that has to enter the list whole and still lead to its
    // file.
    dialogs.saveResult = path("another_name_longer_than_24.bxr");
    form->SaveButClick();
    EXPECT_EQ(fileBox().currentText(), "ANOTHER_NAME_LONGER_THAN_24.BXR");
    EXPECT_EQ(fileBoxItems().size(), 3);
    // Every item loads the file it stands for.
    const std::map<QString, QStringList> expected = {
        {"A_NAME_LONGER_THAN_24_CHARACTERS.BXR", {"0.9", "50", "2", "500"}},
        {"ANOTHER_NAME_LONGER_THAN_24.BXR", {"0.95", "100", "1", "1000"}},
        {"BEXOREL.BXR", {"0.95", "100", "1", "1000"}}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(fileBox().itemText(i).toStdString());
        // The second and third items hold the same four values. With a changed fund a load has to
        // bring 100 back, whereas an item that loaded nothing would leave the 1, since New keeps
        // the fields.
        field("FundEd").setText("1");
        form->NewButtonClick();
        fileBox().setCurrentIndex(i);
        form->FileBoxChange();
        EXPECT_EQ(fields(), expected.at(fileBox().itemText(i)));
        // The fund and the other fields do not show whether the events came along, so they are
        // counted too: one for the file with 0.9, three for the others.
        EXPECT_EQ(columns().size(), fields()[0] == "0.9" ? 1u : 3u);
    }
    // Open of a long name selects its whole name.
    dialogs.openResult = path("a_name_longer_than_24_characters.bxr");
    form->OpenButClick();
    EXPECT_EQ(fileBox().currentText(), "A_NAME_LONGER_THAN_24_CHARACTERS.BXR");
}

TEST_F(FileCommandsTest, TwoSpellingsOfOneNameLoadOneOfThem)
{
    // The two names differ in letter case alone, so this test needs a file system that tells them
    // apart. Listed in capitals they fall together into one item.
    writeFile("zeta.bxr", kDemo);
    writeFile("Zeta.Bxr", kOther);
    writeFile("Bexorel.ini", "ZETA.BXR\r\n");
    open();
    EXPECT_EQ(fileBoxItems(), QStringList{"ZETA.BXR"});
    EXPECT_EQ(fileBox().currentText(), "ZETA.BXR");
    // The first spelling in name order, every time.
    EXPECT_EQ(fields(), (QStringList{"0.9", "50", "2", "500"}));
    // Capital letters sort before small ones, so Zeta.Bxr comes before zeta.bxr and is the file
    // that the item stands for. The box cannot show this, hence the check of the real path.
    EXPECT_EQ(form->currentFile(), path("Zeta.Bxr"));

    // Open of the other spelling loads it, and the box names it in full: the
    // item would load the first.
    dialogs.openResult = path("zeta.bxr");
    form->OpenButClick();
    EXPECT_EQ(fields(), (QStringList{"0.95", "100", "1", "1000"}));
    EXPECT_EQ(fileBox().currentText(), QDir::toNativeSeparators(path("zeta.bxr")));
    EXPECT_EQ(fileBox().currentIndex(), -1);
    // Opening the spelling that the item does load brings the short name back, because now it is
    // unambiguous.
    dialogs.openResult = path("Zeta.Bxr");
    form->OpenButClick();
    EXPECT_EQ(fileBox().currentText(), "ZETA.BXR");
    EXPECT_EQ(fields(), (QStringList{"0.9", "50", "2", "500"}));
}

TEST_F(FileCommandsTest, ProgramFolderThatCannotBeWrittenStaysListed)
{
    // prog plays the program's read-only folder, user the per-user data folder.
    QDir(dir.path()).mkpath("prog");
    QDir(dir.path()).mkpath("user");
    writeFile("prog/BEXOREL.BXR", kDemo);
    writeFile("prog/OTHER.BXR", kOther);
    writeFile("prog/Bexorel.ini", "OTHER.BXR\r\n");
    writeFile("user/MINE.BXR", inputFile({"0.8", "20", "1", "300", "4 5"}));
    // The program's folder comes first, the user's second. The form is built here by hand because
    // it needs two different folders.
    const FileFolders folders{path("prog"), path("user")};
    form = std::make_unique<TForm1>(folders, dialogs, printService);
    // The files of both folders appear in one sorted list.
    EXPECT_EQ(fileBoxItems(), (QStringList{"BEXOREL.BXR", "MINE.BXR", "OTHER.BXR"}));
    EXPECT_EQ(fileBox().currentText(), "OTHER.BXR");  // the settings file beside the program
    EXPECT_EQ(fields(), (QStringList{"0.9", "50", "2", "500"}));
    EXPECT_EQ(QDir::currentPath(), path("prog"));
    EXPECT_EQ(dialogs.places, (QStringList{path("user"), path("prog")}));

    // Open starts beside the program, Save in the folder that can be written.
    dialogs.openResult = "";
    form->OpenButClick();
    EXPECT_EQ(dialogs.calls.back().dir, path("prog"));
    // This name exists beside the program already. The user's copy takes over the item, so the
    // list keeps its three entries and does not show the name twice.
    dialogs.saveResult = path("user/BEXOREL.BXR");
    // The 7 marks the user's copy. The one beside the program still has 2.2 in this cell, so the
    // checks below can tell which was read.
    events().setCellText(1, 1, "7");
    form->SaveButClick();
    EXPECT_EQ(dialogs.calls.back().dir, path("user"));
    EXPECT_EQ(fileBoxItems(), (QStringList{"BEXOREL.BXR", "MINE.BXR", "OTHER.BXR"}));
    EXPECT_EQ(fileBox().currentText(), "BEXOREL.BXR");
    // The user's own copy is the one the name loads now.
    fileBox().setCurrentIndex(1);
    // Another file is loaded in between, so that the 7 found next comes from the disk and not from
    // the text typed above.
    form->FileBoxChange();
    EXPECT_EQ(fields(), (QStringList{"0.8", "20", "1", "300"}));
    fileBox().setCurrentIndex(0);
    form->FileBoxChange();
    EXPECT_EQ(events().cellText(1, 1), "7");
    // The copy beside the program is still there to open, named in full.
    dialogs.openResult = path("prog/BEXOREL.BXR");
    form->OpenButClick();
    EXPECT_EQ(events().cellText(1, 1), "2.2");
    EXPECT_EQ(fileBox().currentText(), QDir::toNativeSeparators(path("prog/BEXOREL.BXR")));
    dialogs.openResult = path("user/BEXOREL.BXR");
    form->OpenButClick();
    // The short name belongs to the user's copy, so opening that one shows it again, while the
    // copy beside the program needed its path.
    EXPECT_EQ(fileBox().currentText(), "BEXOREL.BXR");

    // A save that fails beside the program says where saving works.
    QFile::setPermissions(path("prog"), QFile::ReadOwner | QFile::ExeOwner);
    if (!canWriteIn(path("prog"))) {  // root may write anywhere
        dialogs.saveResult = path("prog/NEW.BXR");
        form->SaveButClick();
        ASSERT_EQ(dialogs.messages("warning").size(), 1u);
        EXPECT_TRUE(dialogs.messages("warning")[0].contains(path("user")));
    }
    // The right to write is given back, as the files in this folder could not be deleted without
    // it when the temporary folder is cleaned up.
    QFile::setPermissions(path("prog"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    dialogs.saveResult = path("elsewhere/NEW.BXR");  // no such folder
    // A missing folder makes the save fail for root too, so the advice about the user's folder is
    // checked even where the block above was skipped.
    form->SaveButClick();
    ASSERT_FALSE(dialogs.messages("warning").empty());
    EXPECT_TRUE(dialogs.messages("warning").back().contains(path("user")));

    // The settings go to the user's folder, and are read from there first.
    EXPECT_TRUE(form->close());
    EXPECT_EQ(readFile("user/Bexorel.ini"), "BEXOREL.BXR\r\n");
    // The settings file beside the program must stay as it was, since that folder may not be
    // writable.
    EXPECT_EQ(readFile("prog/Bexorel.ini"), "OTHER.BXR\r\n");
    // Both folders now have a settings file, and they disagree. BEXOREL.BXR with the 7 shows that
    // the user's settings and the user's copy both come first.
    form = std::make_unique<TForm1>(folders, dialogs, printService);
    EXPECT_EQ(fileBox().currentText(), "BEXOREL.BXR");
    EXPECT_EQ(events().cellText(1, 1), "7");
}

TEST_F(FileCommandsTest, SaveWritesTheTextsAndUpdatesTheList)
{
    writeFile("BEXOREL.BXR", kDemo);
    writeFile("ZED.BXR", kOther);
    open();
    setEvents({{"2,5", "2,4"}, {" ", ""}, {"", ""}, {"4", "4"}});
    field("FundEd").setText("10,00");

    dialogs.saveResult = path("new.bxr");
    form->SaveButClick();
    // B's blank Fair cell would be a line of one value: the save ends
    // before it, and says so.
    EXPECT_EQ(dialogs.calls.back().kind, "warning");
    dialogs.calls.pop_back();
    EXPECT_EQ(dialogs.calls.back().text, "BEXOREL.BXR");
    EXPECT_EQ(dialogs.calls.back().dir, QDir(dir.path()).absolutePath());
    EXPECT_EQ(readFile("new.bxr"), "0.95\r\n10.00\r\n1\r\n1000\r\n2.5 2.4\r\n");
    EXPECT_EQ(fileBoxItems(), (QStringList{"BEXOREL.BXR", "NEW.BXR", "ZED.BXR"}));
    EXPECT_EQ(fileBox().currentText(), "NEW.BXR");
    // Not reloaded: the texts stay as typed.
    EXPECT_EQ(events().cellText(1, 1), "2,5");
    EXPECT_EQ(field("FundEd").text(), "10,00");

    // Over a listed name: nothing is added.
    dialogs.saveResult = path("ZED.BXR");
    form->SaveButClick();
    EXPECT_EQ(fileBoxItems(), (QStringList{"BEXOREL.BXR", "NEW.BXR", "ZED.BXR"}));
    EXPECT_EQ(fileBox().currentText(), "ZED.BXR");

    // Into another directory: the bare name in the box, the list alone.
    QTemporaryDir elsewhere;
    dialogs.saveResult = elsewhere.filePath("away.bxr");
    form->SaveButClick();
    EXPECT_EQ(fileBoxItems(), (QStringList{"BEXOREL.BXR", "NEW.BXR", "ZED.BXR"}));
    EXPECT_EQ(fileBox().currentIndex(), -1);
    EXPECT_EQ(fileBox().currentText(), "AWAY.BXR");
    QFile away(elsewhere.filePath("away.bxr"));
    EXPECT_TRUE(away.exists());

    // Cancelled: nothing written, nothing said.
    const std::size_t warned = dialogs.messages("warning").size();
    dialogs.saveResult = "";
    form->SaveButClick();
    EXPECT_EQ(fileBox().currentText(), "AWAY.BXR");
    EXPECT_EQ(dialogs.messages("warning").size(), warned);
}

TEST_F(FileCommandsTest, SaveIntoAnEmptyListAddsTheOnlyItem)
{
    open();
    dialogs.saveResult = path("First.bxr");
    form->SaveButClick();
    EXPECT_EQ(fileBoxItems(), QStringList{"FIRST.BXR"});
    EXPECT_EQ(fileBox().currentText(), "FIRST.BXR");
    // These are the design texts of a form that loaded nothing, written with points for the
    // commas. Without events the file ends after its four values.
    EXPECT_EQ(readFile("First.bxr"), "0.95\r\n10.00\r\n5.00\r\n10000\r\n");
}

TEST_F(FileCommandsTest, FailedSaveSaysWhyAndChangesNothing)
{
    writeFile("BEXOREL.BXR", kDemo);
    open();
    QDir(dir.path()).mkdir("TAKEN.BXR");  // a directory cannot be written over
    // One target fails because its folder is missing, the other because a folder has its name.
    // Neither name may enter the list or the box.
    for (const QString& target : {path("no-such-dir/NEW.BXR"), path("TAKEN.BXR")}) {
        SCOPED_TRACE(target.toStdString());
        dialogs.calls.clear();
        dialogs.saveResult = target;
        form->SaveButClick();
        const auto warnings = dialogs.messages("warning");
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_TRUE(warnings[0].contains(target)) << warnings[0].toStdString();
        // The path alone would satisfy the check above, so the message has to be clearly longer
        // than it.
        EXPECT_GT(warnings[0].size(), target.size() + 10);  // and the reason
        EXPECT_EQ(fileBoxItems(), QStringList{"BEXOREL.BXR"});
        EXPECT_EQ(fileBox().currentText(), "BEXOREL.BXR");
    }
    // The file that was loaded must come through both failed saves byte for byte.
    EXPECT_EQ(readFile("BEXOREL.BXR"), kDemo);
}

TEST_F(FileCommandsTest, ExitQuestion)
{
    writeFile("BEXOREL.BXR", kDemo);
    writeFile("Bexorel.ini", "OLD.BXR\r\n");
    open();
    form->show();

    // The test dialog hands out these replies in place of a user; false means that the exit is
    // refused.
    dialogs.answers = {false};
    form->MenuExitClick();
    EXPECT_EQ(dialogs.messages("question"), std::vector<QString>{"Exit Bexorel?"});
    EXPECT_TRUE(form->isVisible());
    // The settings are written after the question is answered, so a refused exit leaves the old
    // name in the file.
    EXPECT_EQ(readFile("Bexorel.ini"), "OLD.BXR\r\n");

    dialogs.answers = {true};
    // Closing the window takes the same way as the menu item, with its own question. Once it is
    // accepted the name in the box replaces OLD.BXR.
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(readFile("Bexorel.ini"), "BEXOREL.BXR\r\n");
}

TEST_F(FileCommandsTest, CtrlXIsExitAlsoInATextField)
{
    writeFile("BEXOREL.BXR", kDemo);
    open();
    showActive();
    // The casts give both fields one pointer type, which the braced list needs for its element
    // type to be deduced.
    for (QWidget* target : {static_cast<QWidget*>(&field("FundEd")), static_cast<QWidget*>(fileBox().lineEdit())}) {
        target->setFocus();
        const QString before = target == fileBox().lineEdit() ? fileBox().currentText() : field("FundEd").text();
        dialogs.calls.clear();
        // The exit is refused, so the window stays open for the second field.
        dialogs.answers = {false};
        QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);  // selects all, so a cut would show
        // A line edit normally takes this key for Cut. The form has to get it first: one question
        // must appear, and the fully selected text must still be there afterwards.
        QTest::keyClick(target, Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(dialogs.messages("question"), std::vector<QString>{"Exit Bexorel?"});
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(target == fileBox().lineEdit() ? fileBox().currentText() : field("FundEd").text(), before);
    }
}

TEST_F(FileCommandsTest, ExitAfterNewWritesAnEmptyLine)
{
    writeFile("BEXOREL.BXR", kDemo);
    open();
    form->show();
    form->NewButtonClick();
    EXPECT_TRUE(form->close());
    // The line is the name in the box, which New has emptied. The file is still written, so the
    // name of the earlier session does not come back.
    EXPECT_EQ(readFile("Bexorel.ini"), "\r\n");
    // The old form is destroyed before the next start reads the settings.
    form.reset();
    open();  // as without a settings file
    EXPECT_EQ(fileBox().currentText(), "BEXOREL.BXR");
}

TEST_F(FileCommandsTest, ClosingDuringARunWritesAtOnceAndEndsWithTheRun)
{
    writeFile("BEXOREL.BXR", kDemo);
    open();
    form->show();
    // The run has to be still going when the window is closed below; a short one could be over by
    // then.
    setLongRunInputs();
    dialogs.saveResult = path("LONG.BXR");  // nothing unsaved: the plain exit question
    // Saving also makes LONG.BXR the current name, which is what the settings file must hold after
    // the close.
    form->SaveButClick();
    form->StartButtonClick();
    ASSERT_TRUE(form->runInProgress());
    // The spy is set up before the close, so the end of the run cannot slip by before anyone
    // listens.
    QSignalSpy ended(form->findChild<RunController*>(), &RunController::finished);
    EXPECT_FALSE(form->close());  // not yet: the run ends first
    EXPECT_EQ(dialogs.messages("question"), std::vector<QString>{"Exit Bexorel?"});
    // The settings are on disk while the run is still being stopped. They do not depend on how or
    // when it ends.
    EXPECT_EQ(readFile("Bexorel.ini"), "LONG.BXR\r\n");
    // Waiting runs the event loop, through which the end of the run reaches the form. The limit is
    // 60 seconds, so a run that does not stop fails the test and does not hang it.
    ASSERT_TRUE(ended.wait(60000));
    // The window closes by itself once the run is over. The question was answered at the first
    // attempt and must not be asked again.
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->runInProgress());
    EXPECT_EQ(dialogs.messages("question").size(), 1u);
}

}  // namespace
}  // namespace bexorel::test
