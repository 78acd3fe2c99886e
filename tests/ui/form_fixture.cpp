// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/form_fixture.h"

#include <QTest>

namespace bexorel::test {

// Drives a main window over a temporary directory and checks its results grid against rows
// computed by a separate engine. Input files have to be written before open() builds the window,
// and the helpers that touch widgets need that window. runToEnd() goes through the Start button's
// handler; engineRows() then repeats the analysis on the texts in the window, giving
// expectGridShows() its expected rows.
std::string inputFile(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

void FormTest::TearDown()
{
    form.reset();
    // The temporary directory is removed after this, and some platforms refuse to remove a
    // process's current directory.
    QDir::setCurrent(QDir::tempPath());
}

void FormTest::writeFile(const QString& name, const std::string& bytes)
{
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

std::string FormTest::readFile(const QString& name) const
{
    QFile f(path(name));
    // Tells a file that can't be opened from an empty one, which gives an empty string.
    if (!f.open(QIODevice::ReadOnly)) return "<missing>";
    return f.readAll().toStdString();
}

void FormTest::open()
{
    form = std::make_unique<TForm1>(dir.path(), dialogs, printService);
}

void FormTest::showActive()
{
    form->show();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
}

QStringList FormTest::fileBoxItems() const
{
    QStringList items;
    for (int i = 0; i < fileBox().count(); ++i) items << fileBox().itemText(i);
    return items;
}

void FormTest::runToEnd()
{
    QSignalSpy ended(form.get(), &TForm1::runFinished);
    form->StartButtonClick();
    // wait() needs a signal emitted after it is called, so waiting when no run is going would time
    // out and fail.
    if (form->runInProgress()) {
        ASSERT_TRUE(ended.wait(120000));
    }
}

void FormTest::waitForEnd()
{
    QSignalSpy ended(form.get(), &TForm1::runFinished);
    if (form->runInProgress()) {
        ASSERT_TRUE(ended.wait(120000));
    }
}

void FormTest::setEvents(const std::vector<std::pair<QString, QString>>& columns)
{
    events().clearEvents();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        events().setCellText(static_cast<int>(i) + 1, 1, columns[i].first);
        events().setCellText(static_cast<int>(i) + 1, 2, columns[i].second);
    }
}

void FormTest::setLongRunInputs()
{
    std::vector<std::pair<QString, QString>> columns;
    // The number is appended as text: i = 1 gives "2.1" and "2.0", i = 10 gives "2.10" and "2.9".
    for (int i = 1; i <= 12; ++i)
        columns.emplace_back(QString("2.%1").arg(i), QString("2.%1").arg(i - 1));
    setEvents(columns);
    field("ConfEd").setText("0.95");
    field("FundEd").setText("100");
    field("MinStakeEd").setText("1");
    field("TargetEd").setText("10000");
}

InputDocument FormTest::windowTexts() const
{
    return form->document();
}

std::vector<ResultRow> FormTest::engineRows(StakingMode mode, int key) const
{
    auto engine = std::make_unique<Engine>();
    engine->runAnalysis(windowTexts(), mode, {});
    engine->sortResults(static_cast<SortKey>(key < 0 ? engine->state().sortKey : key));
    return showResults(*engine, ".").rows;
}

void FormTest::expectGridShows(const std::vector<ResultRow>& rows) const
{
    // At least 6 rows and at most 100: 3 results give 6, 40 give 40.
    const int dataRows = std::max<int>(6, std::min<int>(100, static_cast<int>(rows.size())));
    ASSERT_EQ(results().rowCount(), dataRows);
    ASSERT_EQ(results().filledRows(), static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        QStringList expected;
        for (int c = 0; c < kResultColumns; ++c) expected << QString::fromStdString(rows[r][c]);
        ASSERT_EQ(resultRow(static_cast<int>(r) + 1), expected) << "row " << r + 1;
    }
    // Rows past the results must be blank: with 3 results, rows 4 to 6.
    for (int r = static_cast<int>(rows.size()) + 1; r <= dataRows; ++r)
        EXPECT_TRUE(resultRow(r).join("").isEmpty()) << "row " << r;
}

QStringList FormTest::resultRow(int r) const
{
    QStringList row;
    // r counts from 1, textAt() from 0.
    for (int c = 0; c < kResultColumns; ++c) row << results().textAt(r - 1, c);
    return row;
}

}  // namespace bexorel::test
