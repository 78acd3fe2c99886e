// SPDX-License-Identifier: GPL-3.0-or-later
// The window's files: no save replaces what is not a plain file of the
// user's, none overwrites what another program wrote meanwhile or drops
// events unannounced, and no file the window reads makes it wait.
#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "ui/form_fixture.h"

namespace bexorel::test {
namespace {

// Drives the main window over files that a save must not replace or a read must not block on:
// FIFOs, links, devices, read-only files and files changed by another program. The tests lay out a
// temporary folder, open the window on it, script the answers of the stub dialogs, then check the
// recorded dialog calls and the bytes on disk. Files for start-up have to exist before open(),
// which already loads the input file, and dialogs.calls has to be cleared before a step whose
// messages are counted from zero. The last test uses the real message box and answers it from a
// timer.
const std::string kDemo = inputFile({"0.95", "100", "1", "1000", "2.2 2.4", "1.9 2.05", "3.1 3.4"});
const std::string kOther = inputFile({"0.9", "50", "2", "500", "1.5 1.6"});

using Unsaved = Dialogs::Unsaved;

// A window that waited on a FIFO would never return: the alarm ends the
// test binary instead of hanging it.
struct Watchdog {
    // SIGALRM ends the process by default. The 60 seconds cover the whole test, not one case of
    // its loop.
    Watchdog() { ::alarm(60); }
    // Cancels the pending alarm, which would otherwise go off in a later test of the same binary.
    ~Watchdog() { ::alarm(0); }
};

class SafeFilesTest : public FormTest {
protected:
    // The bytes for the POSIX calls. constData() of the result is valid only until the end of the
    // calling expression, so don't keep the pointer.
    QByteArray local(const QString& name) const { return QFile::encodeName(path(name)); }
    // A failed ASSERT returns from this helper only; the test itself goes on.
    void makeFifo(const QString& name) const { ASSERT_EQ(::mkfifo(local(name).constData(), 0644), 0); }
    void link(const QString& target, const QString& name) const
    {
        // The target is not run through path(): a relative one is resolved from the link's own
        // folder, so "PIPE.BXR" means the neighbour, while "/dev/zero" stays absolute.
        ASSERT_TRUE(QFile::link(target, path(name)));
    }
    // Another program saves the file as editors do: a new file renamed over it.
    void saveElsewhere(const QString& name, const std::string& bytes)
    {
        // The new file is created while the old one still exists, so the two are distinct files on
        // disk even when their bytes are equal.
        writeFile(name + ".new", bytes);
        // QFile::rename does not overwrite an existing file, so the old one has to go first.
        ASSERT_TRUE(QFile::remove(path(name)));
        ASSERT_TRUE(QFile::rename(path(name + ".new"), path(name)));
    }
    QStringList fields() const
    {
        return {field("ConfEd").text(), field("FundEd").text(), field("MinStakeEd").text(),
                field("TargetEd").text()};
    }
    bool isFifo(const QString& name) const
    {
        struct stat st {};
        // lstat looks at the name itself: a link to a FIFO gives false, as does a regular file put
        // in the FIFO's place.
        return ::lstat(local(name).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
    }
};

TEST_F(SafeFilesTest, SavesRefuseWhatIsNotAPlainFileOfTheUsersAndSayWhy)
{
    Watchdog watchdog;
    writeFile("BEXOREL.BXR", kDemo);
    makeFifo("PIPE.BXR");
    writeFile("LOCKED.BXR", kOther);
    QFile::setPermissions(path("LOCKED.BXR"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    link("PIPE.BXR", "TOPIPE.BXR");
    link("LOCKED.BXR", "TOLOCKED.BXR");
    link("NOWHERE.BXR", "DANGLING.BXR");
    QDir(dir.path()).mkdir("sub");
    link("sub", "TOFOLDER.BXR");
    // Another user's link to this folder, in a folder that everyone writes.
    QDir(dir.path()).mkdir("shared");
    ::chmod(local("shared").constData(), 01777);
    link(dir.path(), "shared/planted");
    const bool planted = ::geteuid() == 0 && ::lchown(local("shared/planted").constData(), 65534, 65534) == 0;
    open();
    struct Case {
        const char* name;
        const char* reason;
        bool runs = true;
    } cases[] = {
        {"PIPE.BXR", "Is a FIFO, not a regular file"},
        {"TOPIPE.BXR", "Is a FIFO, not a regular file"},
        {"LOCKED.BXR", "Permission denied"},
        {"TOLOCKED.BXR", "Permission denied"},
        {"DANGLING.BXR", "Is a link to no file"},
        {"TOFOLDER.BXR", "Is a directory"},
        {"shared/planted/BEXOREL.BXR", "Permission denied", planted},
    };
    for (const Case& c : cases) {
        if (!c.runs) continue;
        SCOPED_TRACE(c.name);
        dialogs.calls.clear();
        dialogs.saveResult = path(c.name);
        form->SaveButClick();
        EXPECT_EQ(dialogs.messages("warning"),
                  std::vector<QString>{QString("Cannot save %1: %2").arg(path(c.name), c.reason)});
        EXPECT_EQ(fileBox().currentText(), "BEXOREL.BXR");
    }
    EXPECT_TRUE(isFifo("PIPE.BXR"));
    EXPECT_EQ(readFile("LOCKED.BXR"), kOther);
    EXPECT_FALSE(QFile::exists(path("NOWHERE.BXR")));
    EXPECT_TRUE(QDir(path("sub")).isEmpty());
    EXPECT_EQ(readFile("BEXOREL.BXR"), kDemo);
}

TEST_F(SafeFilesTest, TheSettingsFileReplacesOnlyAPlainFileAndSaysNothing)
{
    Watchdog watchdog;
    // Making a device node needs privileges, so that case is skipped for other users.
    const bool root = ::geteuid() == 0;
    writeFile("BEXOREL.BXR", kDemo);
    writeFile("victim", "precious\r\n");
    QFile::setPermissions(path("victim"), QFile::ReadOwner | QFile::WriteOwner);
    struct Case {
        const char* name;
        std::function<bool()> make;  // false: the case cannot be made here
        std::function<bool()> untouched;
    } cases[] = {
        {"a FIFO", [&] { return ::mkfifo(local("Bexorel.ini").constData(), 0644) == 0; },
         [&] { return isFifo("Bexorel.ini"); }},
        {"a device",
         [&] {
             return root && ::mknod(local("null").constData(), S_IFCHR | 0666, ::makedev(1, 3)) == 0 &&
                    QFile::link("null", path("Bexorel.ini"));
         },
         [&] {
             struct stat st {};
             // Asks about the node itself, not the link: a save that followed Bexorel.ini and
             // replaced its target would leave a regular file here.
             return ::stat(local("null").constData(), &st) == 0 && S_ISCHR(st.st_mode);
         }},
        {"a read-only file through a link",
         [&] {
             // The rows run in order, so the file turns read-only only for this last one.
             QFile::setPermissions(path("victim"), QFile::ReadOwner);
             return QFile::link("victim", path("Bexorel.ini"));
         },
         [&] { return readFile("victim") == "precious\r\n"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the link, not what it points to, so "victim" survives. Without this step, making
        // the next FIFO or link would fail because the name is taken.
        QFile::remove(path("Bexorel.ini"));
        if (!c.make()) continue;
        open();
        form->show();
        dialogs.calls.clear();
        // Closing is what writes the settings file; that it cannot be written must neither keep
        // the window open nor raise a warning.
        EXPECT_TRUE(form->close());
        EXPECT_EQ(dialogs.messages("warning").size(), 0u);
        EXPECT_TRUE(c.untouched());
        form.reset();
    }
}

TEST_F(SafeFilesTest, AFileChangedSinceItWasLoadedOrSavedIsNotOverwrittenUnasked)
{
    writeFile("BEXOREL.BXR", kDemo);
    open();
    showActive();
    QAction* saveCurrent = find<QAction>("MenuSaveCurrent");
    field("FundEd").setText("200");
    const std::string mine = inputFile({"0.95", "200", "1", "1000", "2.2 2.4", "1.9 2.05", "3.1 3.4"});

    // Another program saved meanwhile: the question names the file; Cancel keeps its version.
    saveElsewhere("BEXOREL.BXR", kOther);
    // No answer is scripted for the overwrite question; the checks below show that this counts as
    // Cancel.
    saveCurrent->trigger();
    ASSERT_EQ(dialogs.messages("overwrite"),
              std::vector<QString>{path("BEXOREL.BXR") + " has changed since it was loaded or saved."});
    EXPECT_EQ(readFile("BEXOREL.BXR"), kOther);
    EXPECT_TRUE(form->isWindowModified());

    // The unsaved-inputs question's Save asks too, and its Cancel cancels the command.
    dialogs.calls.clear();
    dialogs.unsavedAnswers = {Unsaved::Save};
    form->NewButtonClick();
    EXPECT_EQ(dialogs.messages("overwrite").size(), 1u);
    EXPECT_EQ(readFile("BEXOREL.BXR"), kOther);
    EXPECT_EQ(field("FundEd").text(), "200");
    EXPECT_EQ(fileBox().currentText(), "BEXOREL.BXR");

    // Overwrite writes, and the file saved is the new reference: no question next time.
    dialogs.calls.clear();
    dialogs.overwriteAnswers = {true};
    saveCurrent->trigger();
    EXPECT_EQ(readFile("BEXOREL.BXR"), mine);
    EXPECT_FALSE(form->isWindowModified());
    field("FundEd").setText("300");
    saveCurrent->trigger();
    // Still the one question from the save before: the calls were not cleared in between, so a
    // second question would make it two.
    EXPECT_EQ(dialogs.messages("overwrite").size(), 1u);

    // A change in place, of another size, counts as well.
    {
        // The block's end closes the file, so the five added bytes are on disk before the next
        // save looks at it.
        QFile f(path("BEXOREL.BXR"));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("4 5\r\n");
    }
    field("FundEd").setText("400");
    saveCurrent->trigger();
    EXPECT_EQ(dialogs.messages("overwrite").size(), 2u);

    // A file loaded anew is the reference again.
    dialogs.calls.clear();
    form->FileBoxChange();  // discards the typed fund
    // The file is replaced and then loaded, so the save below compares with the replacement and
    // has nothing to ask.
    saveElsewhere("BEXOREL.BXR", kDemo);
    form->FileBoxChange();
    field("FundEd").setText("500");
    saveCurrent->trigger();
    EXPECT_TRUE(dialogs.messages("overwrite").empty());
}

TEST_F(SafeFilesTest, TheUnsavedQuestionSaysWhichEventsASaveLeavesOut)
{
    writeFile("BEXOREL.BXR", kDemo);
    open();
    showActive();
    struct Case {
        const char* what;
        std::function<void()> edit;
        QString note;  // empty: nothing is left out
    } cases[] = {
        {"all events saved", [&] { events().setCellText(2, 2, "2.1"); }, {}},
        {"one behind",
         [&] {
             events().setCellText(2, 1, "");
             events().setCellText(2, 2, "");
         },
         "The empty Fair cell of B ends the events that are saved: the odds of C will not be saved."},
        {"several, and a Line odds in the empty column",
         [&] {
             events().setCellText(2, 1, "");
             events().setCellText(5, 1, "4");
         },
         "The empty Fair cell of B ends the events that are saved: the odds of B, C and E will not "
         "be saved."},
        {"an empty Line cell", [&] { events().setCellText(2, 2, ""); },
         "The empty Line cell of B ends the events that are saved: the odds of B and C will not be saved."},
        {"a Fair cell of a blank", [&] { events().setCellText(3, 1, " "); },
         "The Fair cell of C, which holds only blanks, ends the events that are saved: the odds of C will "
         "not be saved."},
        {"two values in a cell before an empty Fair cell",
         [&] {
             events().setCellText(2, 2, "2 1");
             events().setCellText(4, 2, "4");
             events().setCellText(5, 1, "4");
         },
         "The Line cell of B, which holds a blank between two values, ends the events that are saved: the "
         "odds of B, C, D and E will not be saved."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form->FileBoxChange();  // back to the file, discarding the last case's edits
        dialogs.calls.clear();
        c.edit();
        dialogs.unsavedAnswers = {Unsaved::Cancel};
        form->NewButtonClick();
        ASSERT_EQ(dialogs.calls.size(), 1u);
        const QString detail = dialogs.calls[0].detail;
        EXPECT_TRUE(detail.startsWith("The events or fields differ from what was last loaded or saved."));
        if (c.note.isEmpty())
            EXPECT_FALSE(detail.contains("will not be saved")) << detail.toStdString();
        else
            EXPECT_TRUE(detail.endsWith("\n\n" + c.note)) << detail.toStdString();
        // Cancelled: nothing saved, nothing dropped.
        EXPECT_EQ(readFile("BEXOREL.BXR"), kDemo);
        EXPECT_TRUE(form->isWindowModified());
    }
}

TEST_F(SafeFilesTest, NoFileTheWindowReadsMakesItWait)
{
    Watchdog watchdog;
    struct Case {
        const char* what;
        std::function<void()> make;
        QStringList fields;  // after start-up
    } cases[] = {
        {"the settings file is a FIFO",
         [&] {
             makeFifo("Bexorel.ini");
             writeFile("BEXOREL.BXR", kDemo);
         },
         {"0.95", "100", "1", "1000"}},
        {"the settings file is a link to a FIFO",
         [&] {
             makeFifo("pipe");
             link("pipe", "Bexorel.ini");
             writeFile("BEXOREL.BXR", kDemo);
         },
         {"0.95", "100", "1", "1000"}},
        // Not listed, so not loaded: the fields keep their design texts.
        {"the default input file is a FIFO", [&] { makeFifo("BEXOREL.BXR"); },
         {"0,95", "10,00", "5,00", "10000"}},
        {"the remembered input file is a link to a device",
         [&] {
             // The settings file names the input file to load at start-up. /dev/zero has no end,
             // so reading it to the end would never return; the refused load leaves zeros in the
             // fields.
             writeFile("Bexorel.ini", "ZERO.BXR\r\n");
             link("/dev/zero", "ZERO.BXR");
         },
         {"0", "0", "0", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // QDir::System is what lists FIFOs and dangling links; without it they would stay and
        // block the names the next case needs.
        for (const QString& name : QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            QFile::remove(path(name));
        c.make();
        open();
        form->show();
        EXPECT_EQ(fields(), c.fields);
        // The file named on the command line, or chosen in the Open dialog.
        makeFifo("cmdline.bxr");
        EXPECT_FALSE(form->openInputFile(path("cmdline.bxr")));
        ASSERT_FALSE(dialogs.messages("warning").empty());
        // The last warning is the one for cmdline.bxr, as start-up may have given its own before.
        EXPECT_TRUE(dialogs.messages("warning").back().contains("not a regular file"));
        // A refused load does not keep the old inputs: 0.95, 100, 1 and 1000 from the first case
        // become zeros too.
        EXPECT_EQ(fields(), (QStringList{"0", "0", "0", "0"}));
        dialogs.calls.clear();
        form.reset();
    }
}

// The real box, answered as the user would: Esc cancels, Overwrite writes.
TEST_F(SafeFilesTest, AnInputFileOfMoreThanOneMebibyteIsRefusedWhereverItIsNamed)
{
    // The bound of the runner and of Import Events. A sparse file of 8 GiB
    // of zeros, which read as blanks, held the window for a minute when it
    // was read to its end: refused, it is not read at all.
    Watchdog watchdog;
    const std::string bytes = kOther;
    const std::pair<const char*, qint64> files[] = {
        {"EDGE.BXR", qint64{1} << 20}, {"OVER.BXR", (qint64{1} << 20) + 1}, {"BIG.BXR", qint64{8} << 30}};
    for (const auto& [name, size] : files) {
        writeFile(name, bytes);
        // Blanks after the last event, or a hole that reads as zeros.
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        if (size < (qint64{2} << 20)) {
            ASSERT_TRUE(f.seek(f.size()));
            f.write(std::string(static_cast<std::size_t>(size) - bytes.size(), ' ').c_str());
        } else {
            ASSERT_TRUE(f.resize(size));
        }
        f.close();
        ASSERT_EQ(QFileInfo(path(name)).size(), size);
    }
    writeFile("BEXOREL.BXR", kDemo);
    const std::pair<const char*, std::function<void(const QString&)>> ways[] = {
        {"the command line", [&](const QString& name) { form->openInputFile(path(name)); }},
        {"Open",
         [&](const QString& name) {
             dialogs.openResult = path(name);
             form->OpenButClick();
         }},
        {"the file list",
         [&](const QString& name) {
             const int item = fileBox().findText(name);
             fileBox().setCurrentIndex(item);
             emit fileBox().activated(item);  // as a pick from the list
             ASSERT_EQ(fileBox().currentText(), name);
         }},
        {"the settings file",
         [&](const QString& name) {
             form.reset();
             writeFile("Bexorel.ini", name.toStdString() + "\r\n");
             open();
             ASSERT_EQ(fileBox().currentText(), name);
             QFile::remove(path("Bexorel.ini"));
         }},
    };
    for (const auto& [way, load] : ways) {
        for (const auto& [name, size] : files) {
            SCOPED_TRACE(testing::Message() << way << ", " << name);
            open();
            dialogs.calls.clear();
            load(name);
            QCoreApplication::processEvents();  // the start-up's message comes once it is shown
            if (size <= (qint64{1} << 20)) {
                EXPECT_EQ(fields(), (QStringList{"0.9", "50", "2", "500"}));
                EXPECT_TRUE(dialogs.messages("warning").empty());
            } else {
                EXPECT_EQ(fields(), (QStringList{"0", "0", "0", "0"}));
                EXPECT_TRUE(events().cellText(1, 1).isEmpty());
                const QString shown = QDir::toNativeSeparators(path(name));
                EXPECT_EQ(dialogs.messages("warning"),
                          std::vector<QString>{"Cannot read " + shown +
                                               ": it is larger than 1 MiB, far more than twelve events take. "
                                               "It is loaded as an empty file."});
            }
            form.reset();
        }
    }
}

// The real box, answered as the user would: Esc cancels, Overwrite writes.
TEST(OverwriteQuestionBox, OverwriteOrCancelWithCancelTheDefault)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath("BEXOREL.BXR");
    const auto write = [&](const std::string& bytes) {
        QFile::remove(file);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    };
    const auto read = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    };
    write(kDemo);
    // The print service and the window hold on to the dialogs, so these are declared first and
    // destroyed last.
    QtDialogs dialogs;
    PrintService printService(dialogs);
    TForm1 form(dir.path(), dialogs, printService);
    form.show();
    form.findChild<QLineEdit*>("FundEd")->setText("200");
    // Cancel comes first: it leaves the fund of 200 unsaved, so the second pass still has
    // something to write.
    for (const bool overwrite : {false, true}) {
        write(kOther);  // another program, meanwhile
        QString title, text, detail;
        QStringList buttons;
        bool cancelIsDefault = false;
        QTimer timer;
        timer.setInterval(10);
        // The box blocks MenuSaveCurrentClick in an event loop of its own, where this timer still
        // fires, so the answer has to come from here.
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // The box may not be up yet; the next tick tries again.
            if (!box) return;
            title = box->windowTitle();
            text = box->text();
            detail = box->informativeText();
            buttons.clear();
            for (QAbstractButton* b : box->buttons()) buttons << b->text();
            cancelIsDefault = box->defaultButton() == box->button(QMessageBox::Cancel);
            // The texts were collected in the order of box->buttons(), so the index of a text is
            // also the index of its button.
            if (overwrite)
                box->buttons().at(static_cast<int>(buttons.indexOf("&Overwrite")))->click();
            else
                QTest::keyClick(box, Qt::Key_Escape);
        });
        timer.start();
        form.MenuSaveCurrentClick();
        timer.stop();
        EXPECT_EQ(title, "Bexorel 2");
        EXPECT_EQ(text, file + " has changed since it was loaded or saved.");
        EXPECT_EQ(detail, "Overwrite it with the inputs shown here, or cancel and keep it?");
        // The order of the buttons depends on the platform's style, so it is taken out of the
        // comparison.
        buttons.sort();
        EXPECT_EQ(buttons, (QStringList{"&Overwrite", "Cancel"}));
        EXPECT_TRUE(cancelIsDefault);
        EXPECT_EQ(read(), overwrite ? inputFile({"0.95", "200", "1", "1000", "2.2 2.4", "1.9 2.05", "3.1 3.4"})
                                    : kOther);
    }
}

}  // namespace
}  // namespace bexorel::test
