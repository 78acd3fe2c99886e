// SPDX-License-Identifier: GPL-3.0-or-later
#include "planview/plan_check_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "check/check_text.h"
#include "check/plan_check.h"
#include "engine/analysis.h"
#include "graph/pdf_readback.h"
#include "planview/check_runner.h"
#include "planview/plan_charts.h"
#include "report/graph_fixtures.h"
#include "report/input_model.h"
#include "report/result_rows.h"
#include "report/results_export.h"
#include "report/run_record.h"
#include "widgets/answered_dialogs.h"
#include "widgets/print_service.h"

namespace bexorel {
namespace {

// The top Regular row of the demo input file, with the inputs of its run,
// as the main window hands it over.
PlanCheckSubject demoSubject(int row = 1)
{
    static Engine engine;
    static bool ran = false;
    const std::vector<std::pair<const char*, const char*>> odds = {
        {"2.2", "2.4"}, {"1.9", "2.05"}, {"3.1", "3.4"}, {"1.6", "1.7"}, {"2.7", "2.9"}};
    if (!ran) {
        InputDocument t;
        for (std::size_t i = 0; i < odds.size(); ++i)
            t.events.push_back({odds[i].first, odds[i].second, {}});
        t.confidence = "0.95";
        t.fund = "100";
        t.minStake = "1";
        t.target = "1000";
        engine.runAnalysis(t, StakingMode::Regular, {}, 1);
        ran = true;
    }
    engine.sortResults(kSortReliableRounds);
    const ResultsDisplay shown = showResults(engine, ".");
    const VariantRecord& rec = engine.table()[static_cast<std::uint32_t>(row)];
    PlanCheckSubject s;
    s.input = checkInputFor(rec, engine.events(), {100, 1000, 1, 0.95L, StakingMode::Regular});
    s.page.cells = shown.rows[static_cast<std::size_t>(row - 1)];
    s.page.groupCount = groupCount(rec);
    s.page.plot.record.asidePortion = rec.asidePortion;
    s.page.plottable = true;
    s.page.aside = asideAmount(rec, 100);
    for (const GroupStake& g : groupStakes(rec, engine.events(), 100)) s.page.stakes.push_back(g.stake);
    s.page.eventLineProb.assign(engine.events().lineProb + 1, engine.events().lineProb + 1 + engine.events().eventCount);
    s.page.fileBoxText = "BEXOREL.BXR";
    s.page.confText = "0,95";
    s.page.fundText = "100";
    s.page.minStakeText = "1";
    s.page.targetText = "1000";
    return s;
}

// The first row of the demo run with two groups (CE+ABD), every event
// named with 60 characters that end in "(A)", "(B)", ...
PlanCheckSubject longNamesSubject()
{
    int row = 1;
    while (row < 40 && demoSubject(row).input.variant.groups.size() < 2) ++row;
    PlanCheckSubject s = demoSubject(row);
    InputDocument inputs;
    for (char letter = 'A'; letter <= 'E'; ++letter) {
        const std::string name = std::string("Sporting Clube de Portugal v Olympique Lyonnais, 2nd leg (") + letter + ")";
        inputs.events.push_back({"2", "2", name});
        s.page.eventNames.push_back(name);
    }
    nameCheckGroups(s.input, inputs);
    test::setLabel(s.page.plot, s.input.variant.label);
    return s;
}

struct PageWord {
    QString text;
    QRectF box;  // in points
};

// The words of every page of a PDF with their boxes, and the page's size.
std::vector<PageWord> pageWords(const QString& pdf, QSizeF& page)
{
    std::vector<PageWord> words;
    QXmlStreamReader xml(test::runTool("pdftotext", {"-bbox", pdf, "-"}));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const auto a = xml.attributes();
        if (xml.name() == QLatin1String("page"))
            page = {a.value("width").toDouble(), a.value("height").toDouble()};
        else if (xml.name() == QLatin1String("word"))
            words.push_back({xml.readElementText(),
                             QRectF(QPointF(a.value("xMin").toDouble(), a.value("yMin").toDouble()),
                                    QPointF(a.value("xMax").toDouble(), a.value("yMax").toDouble()))});
    }
    return words;
}

class PlanCheckWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The window is made anew for each test and uses the two members declared before it, so
        // those must be alive as long as it is.
        window = std::make_unique<PlanCheckWindow>(dialogs, printService);
        // Checks of a few paths: the tests look at the window, not the figures.
        field("PathsEd").setText("5000");
    }
    // The window goes first, while the dialogs and the print service still exist. A test that has
    // already reset it loses nothing, since resetting an empty pointer does nothing.
    void TearDown() override { window.reset(); }

    // The object name must be that of a child of the right type: findChild gives null for any
    // other, and the result is dereferenced at once.
    QLineEdit& field(const char* name) { return *window->findChild<QLineEdit*>(name); }
    QPushButton& button(const char* name) { return *window->findChild<QPushButton*>(name); }
    // Types a setting and leaves the field, as a user does.
    void type(const char* name, const QString& text)
    {
        field(name).setText(text);
        // QLineEdit sends editingFinished only for Return or a loss of focus, not for setText, so
        // the signal is sent by hand.
        emit field(name).editingFinished();
    }
    // Checks the subject and waits for the end of the check.
    bool checkAndWait(const PlanCheckSubject& subject)
    {
        // The spy is set up before the check starts, so an end that comes early is still recorded.
        QSignalSpy ended(window.get(), &PlanCheckWindow::checkEnded);
        window->checkPlan(subject);
        return waitForEnd(ended);
    }
    // QSignalSpy::wait waits for a further signal and ignores those already recorded. Without the
    // first test an end that had already come would cost the full minute and then count as a
    // failure.
    static bool waitForEnd(QSignalSpy& ended) { return !ended.isEmpty() || ended.wait(60000); }

    test::AnsweredDialogs dialogs;
    PrintService printService{dialogs};
    std::unique_ptr<PlanCheckWindow> window;
};

TEST_F(PlanCheckWindowTest, ShowsTheFiguresOfTheCheckAndCopiesThemAsText)
{
    const PlanCheckSubject subject = demoSubject();
    type("PathsEd", "20000");
    ASSERT_TRUE(checkAndWait(subject));
    ASSERT_TRUE(window->results());
    EXPECT_TRUE(window->results()->completed);
    EXPECT_TRUE(window->windowTitle().endsWith(QString::fromStdString(subject.input.variant.label)));
    EXPECT_EQ(window->results()->settings.paths, 20000u);
    // The same text as the runner's table, for the same input and settings.
    const QString expected =
        QString::fromStdString(checkText(subject.input, *window->results(), CheckTextFormat::Table));
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(window->figuresText(), expected);
    QApplication::clipboard()->clear();
    button("CopyBut").click();
    EXPECT_EQ(QApplication::clipboard()->text(), expected);
    // The charts draw the check's own numbers.
    const PlanChartData& charts = window->chartData();
    EXPECT_EQ(charts.exactReached.size(), window->results()->exact.reachedBy.size());
    EXPECT_EQ(charts.fan.round.size(), window->results()->fan.size());
    EXPECT_EQ(charts.tableRounds, subject.input.variant.record.reliableRounds);
}

TEST_F(PlanCheckWindowTest, SettingsThatCannotBeUsedGiveAMessageAndNoCheck)
{
    // The hint gives the largest number of paths that a check takes.
    EXPECT_TRUE(field("PathsEd").toolTip().endsWith(QString(" 1 to %1").arg(kMaxCheckPaths)))
        << field("PathsEd").toolTip().toStdString();
    ASSERT_TRUE(checkAndWait(demoSubject()));
    const CheckResults* before = window->results();
    struct Fault {
        const char* field;
        QString text;
        QString says;
    };
    const std::vector<Fault> faults = {
        {"PathsEd", "0", "paths must be at least 1"},
        {"PathsEd", QString::number(kMaxCheckPaths + 1), "paths must be at most " + QString::number(kMaxCheckPaths)},
        {"PathsEd", "ten", "paths must be a whole number"},
        {"SeedEd", "-1", "seed must be a whole number"},
        {"UnitEd", "abc", "stake unit must be a number"},
        {"UnitEd", "500", "stake unit must not be greater than the fund"},
        {"FactorEd", "0", "greater than 0 and at most 1"},
        {"FactorEd", "1,5", "greater than 0 and at most 1"},
        {"FactorEd", "x", "Fair probabilities must be a number"},
    };
    for (const auto& [name, text, says] : faults) {
        SCOPED_TRACE(std::string(name) + " " + text.toStdString());
        const QString good = field(name).text();
        type(name, text);
        EXPECT_TRUE(window->message().contains(says)) << window->message().toStdString();
        EXPECT_FALSE(window->checkRunning());
        EXPECT_EQ(window->results(), before);
        type(name, good);
    }
    // A decimal comma is a decimal point; a sound setting checks again.
    QSignalSpy ended(window.get(), &PlanCheckWindow::checkEnded);
    type("FactorEd", "0,9");
    EXPECT_TRUE(window->checkRunning());
    ASSERT_TRUE(waitForEnd(ended));
    EXPECT_EQ(window->results()->settings.factor, 0.9L);
}

TEST_F(PlanCheckWindowTest, StopEndsTheCheckAndANewCheckReplacesTheOneGoing)
{
    type("PathsEd", "2000000");
    QSignalSpy ended(window.get(), &PlanCheckWindow::checkEnded);
    window->checkPlan(demoSubject());
    ASSERT_TRUE(window->checkRunning());
    EXPECT_TRUE(button("StopBut").isEnabled());
    // Another seed while it goes: only the latest check reports.
    type("SeedEd", "7");
    ASSERT_TRUE(window->checkRunning());
    button("StopBut").click();
    ASSERT_TRUE(waitForEnd(ended));
    QTest::qWait(50);
    EXPECT_EQ(ended.size(), 1);
    EXPECT_FALSE(window->checkRunning());
    EXPECT_FALSE(button("StopBut").isEnabled());
    ASSERT_TRUE(window->results());
    EXPECT_FALSE(window->results()->completed);
    EXPECT_EQ(window->results()->settings.seed, 7u);
    EXPECT_TRUE(window->message().startsWith("Stopped"));
    // The figures, both charts and the page say so; no simulated figure is shown.
    EXPECT_TRUE(window->figuresText().startsWith("STOPPED before the end")) << window->figuresText().toStdString();
    EXPECT_TRUE(window->chartData().fan.round.empty());
    EXPECT_TRUE(window->chartData().simulatedReached.empty());
    for (const char* chart : {"FanChart", "RoundsChart"})
        EXPECT_TRUE(window->findChild<PlanChartView*>(chart)->chart()->title().contains("STOPPED")) << chart;
    QTemporaryDir dir;
    const QString pdf = dir.filePath("stopped.pdf");
    test::printToPdf(printService.printer(), pdf);
    dialogs.printAnswer = [](QPrintDialog&) { return true; };
    button("PrintBut").click();
    const QString text = QString::fromUtf8(test::runTool("pdftotext", {"-layout", pdf, "-"}));
    EXPECT_TRUE(text.contains(": STOPPED before its end")) << text.toStdString();
    EXPECT_TRUE(text.contains("STOPPED before the end: the simulated figures are left out")) << text.toStdString();
    EXPECT_TRUE(text.contains("Fund by round: STOPPED")) << text.toStdString();
}

TEST_F(PlanCheckWindowTest, ClosingOrDestroyingTheWindowDuringACheckIsSafe)
{
    type("PathsEd", "2000000");
    window->checkPlan(demoSubject());
    ASSERT_TRUE(window->checkRunning());
    QSignalSpy ended(window.get(), &PlanCheckWindow::checkEnded);
    window->close();
    // close() leaves the object alive, so the end of the check must still be signalled after the
    // window has gone from the screen.
    ASSERT_TRUE(waitForEnd(ended));
    EXPECT_FALSE(window->checkRunning());
    // Destroyed with a check going: the check stops and its threads are joined.
    window->checkPlan(demoSubject(2));
    // The same window, closed a moment ago, takes a new subject and checks again.
    ASSERT_TRUE(window->checkRunning());
    // The clock covers the destructor alone, which has to tell the threads to stop and then wait
    // for them.
    const auto start = std::chrono::steady_clock::now();
    window.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST_F(PlanCheckWindowTest, SavesThePictureAsPngAndSvg)
{
    ASSERT_TRUE(checkAndWait(demoSubject()));
    QTemporaryDir dir;
    const QString png = dir.filePath("check.png"), svg = dir.filePath("check.SVG");
    dialogs.pictureAnswer = [&png](QWidget*) { return png; };
    button("SaveImageBut").click();
    QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1400, 900));
    // Not blank: the figures and the charts are drawn.
    int dark = 0;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3) dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 500);

    ASSERT_TRUE(window->savePicture(svg));
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(bytes));
    EXPECT_EQ(doc.documentElement().tagName(), "svg");
    EXPECT_TRUE(QSvgRenderer(bytes).isValid());
    // The figures are text in the drawing, not pixels.
    EXPECT_TRUE(bytes.contains(QString::fromStdString(demoSubject().input.variant.label).toUtf8()));

    // A file that cannot be written says so, and why.
    QString reason;
    EXPECT_FALSE(window->savePicture(dir.filePath("missing/x.png"), &reason));
    EXPECT_EQ(reason, "No such file or directory");
    // A FIFO is not a picture's place: it is left as it is.
    const QString fifo = dir.filePath("pipe.svg");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    QStringList warnings;
    dialogs.warningAnswer = [&warnings](const QString& text) { warnings << text; };
    dialogs.pictureAnswer = [&fifo](QWidget*) { return fifo; };
    button("SaveImageBut").click();
    EXPECT_EQ(warnings, QStringList{"The picture could not be saved to " + QDir::toNativeSeparators(fifo) +
                                    ": Is a FIFO, not a regular file."});
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(PlanCheckWindowTest, PrintsOnePageWithTheVariantItsBetsTheInputsAndTheFigures)
{
    const PlanCheckSubject subject = demoSubject();
    ASSERT_TRUE(checkAndWait(subject));
    QTemporaryDir dir;
    const QString pdf = dir.filePath("check.pdf");
    // The printer is pointed at a file before the click, and the dialog answer below accepts at
    // once, so the normal print path runs without a device.
    test::printToPdf(printService.printer(), pdf);
    dialogs.printAnswer = [](QPrintDialog&) { return true; };
    button("PrintBut").click();
    const QString info = QString::fromUtf8(test::runTool("pdfinfo", {pdf}));
    // The line end after the 1 matters: without it a count of 10 or 12 pages would match as well.
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
    // "-layout" keeps the text in the lines and columns of the page, and "-" sends it to the
    // standard output.
    const QString text = QString::fromUtf8(test::runTool("pdftotext", {"-layout", pdf, "-"}));
    const QString label = QString::fromStdString(subject.input.variant.label);
    EXPECT_TRUE(text.contains(QString::fromUtf8("Plan check \u2014 ") + label)) << text.toStdString();
    for (const char* line : {"Input file: BEXOREL.BXR", "Confidence probability: 0,95", "Fund: 100",
                             "Minimum stake: 1", "Target: 1000"})
        EXPECT_TRUE(text.contains(line)) << line;
    // The bets: each group with its stake to the cent.
    for (long double stake : subject.page.stakes)
        EXPECT_TRUE(text.contains(QString::fromStdString(centAmount(stake)))) << text.toStdString();
    // Every line of the figures, in the words the window shows.
    const QString simplified = text.simplified();
    // Empty lines are skipped because any text contains an empty one.
    for (const QString& line : window->figuresText().split('\n', Qt::SkipEmptyParts))
        EXPECT_TRUE(simplified.contains(line.simplified())) << line.toStdString();
}

TEST_F(PlanCheckWindowTest, ThePageKeepsEveryLegsOddsAndTheFiguresSizeWithTheLongestNames)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("check.pdf");
    dialogs.printAnswer = [](QPrintDialog&) { return true; };
    // The height of the figures' words ("Sensitivity") on a page.
    auto figureHeight = [](const std::vector<PageWord>& words) {
        for (const PageWord& w : words)
            if (w.text == "Sensitivity") return w.box.height();
        return 0.0;
    };
    const PlanCheckSubject named = longNamesSubject();
    PlanCheckSubject plain = named;
    plain.page.eventNames.clear();
    for (CheckGroup& g : plain.input.variant.groups) g.names.clear();
    plain.input.variant.names.clear();
    for (const QPageSize::PageSizeId size : {QPageSize::A4, QPageSize::Letter, QPageSize::A5}) {
        for (const QPageLayout::Orientation orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
            SCOPED_TRACE(testing::Message() << QPageSize::name(size).toStdString() << (orientation ? " landscape" : ""));
            double plainHeight = 0;
            for (const bool withNames : {false, true}) {
                const PlanCheckSubject& subject = withNames ? named : plain;
                ASSERT_TRUE(checkAndWait(subject));
                QFile::remove(pdf);
                test::printToPdf(printService.printer(), pdf);
                printService.printer().setPageSize(QPageSize(size));
                printService.printer().setPageOrientation(orientation);
                button("PrintBut").click();
                if (const char* keep = std::getenv("BEXOREL_KEEP_PAGES"))
                    QFile::copy(pdf, QString("%1/check-%2-%3-%4.pdf")
                                         .arg(keep, QPageSize::name(size))
                                         .arg(int(orientation))
                                         .arg(withNames ? "named" : "plain"));
                QSizeF page;
                const std::vector<PageWord> words = pageWords(pdf, page);
                if (words.empty()) GTEST_SKIP() << "pdftotext is not available";
                for (const PageWord& w : words) {
                    EXPECT_GE(w.box.left(), 9) << w.text.toStdString();
                    EXPECT_LE(w.box.right(), page.width() - 9) << w.text.toStdString();
                }
                if (!withNames) {
                    plainHeight = figureHeight(words);
                    continue;
                }
                EXPECT_NEAR(figureHeight(words), plainHeight, 0.05 * plainHeight);
                // Each leg's odds right after its name, in the bets.
                for (const CheckGroup& g : named.input.variant.groups) {
                    for (const CheckEvent& e : g.events) {
                        const QString end = QString("(%1)").arg(e.letter);
                        const QString odds = QLocale().toString(static_cast<double>(1 / e.lineProb), 'g', 6);
                        bool found = false;
                        for (std::size_t i = 0; i + 1 < words.size(); ++i)
                            found = found || (words[i].text == end && words[i + 1].text == odds);
                        EXPECT_TRUE(found) << e.letter << " " << odds.toStdString();
                    }
                }
            }
        }
    }
}

TEST_F(PlanCheckWindowTest, TheFiguresGiveEachGroupsStakeToTheCentAndThePageSaysWhenTheInputsChanged)
{
    // Two groups, CE and ABD; a fund whose stakes need all their digits.
    PlanCheckSubject subject = longNamesSubject();
    ASSERT_EQ(subject.page.stakes.size(), 2u);
    ASSERT_TRUE(checkAndWait(subject));
    QApplication::clipboard()->clear();
    button("CopyBut").click();
    const QString copied = QApplication::clipboard()->text();
    // The window's heading too, with the amount aside.
    const QString heading = window->findChild<QLabel*>("VariantLabel")->text();
    EXPECT_TRUE(heading.contains("x0 aside " + QString::fromStdString(centAmount(subject.page.aside)))) << heading.toStdString();
    for (std::size_t g = 0; g < subject.page.stakes.size(); ++g)
        EXPECT_TRUE(heading.contains(QString("x%1 %2 %3")
                                         .arg(g + 1)
                                         .arg(QString::fromStdString(subject.input.variant.groups[g].letters),
                                              QString::fromStdString(centAmount(subject.page.stakes[g])))))
            << heading.toStdString();
    for (const QString& text : {window->figuresText(), copied}) {
        const QString groups = text.split('\n').value(1);
        for (std::size_t g = 0; g < subject.page.stakes.size(); ++g) {
            const QString group = QString::fromStdString(subject.input.variant.groups[g].letters);
            const QString stake = "), stake " + QString::fromStdString(centAmount(subject.page.stakes[g]));
            EXPECT_TRUE(groups.contains(stake)) << group.toStdString() << ": " << groups.toStdString();
            EXPECT_LT(groups.indexOf(group + " ("), groups.indexOf(stake));
        }
    }

    QTemporaryDir dir;
    const QString pdf = dir.filePath("check.pdf");
    dialogs.printAnswer = [](QPrintDialog&) { return true; };
    for (const bool changed : {false, true}) {
        subject.page.inputsChanged = changed;
        subject.page.fundText = changed ? "2000" : "100";
        ASSERT_TRUE(checkAndWait(subject));
        QFile::remove(pdf);
        test::printToPdf(printService.printer(), pdf);
        button("PrintBut").click();
        const QString text = QString::fromUtf8(test::runTool("pdftotext", {"-layout", pdf, "-"})).simplified();
        if (text.isEmpty()) GTEST_SKIP() << "pdftotext is not available";
        EXPECT_EQ(text.contains(kInputsChangedNote), changed) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromStdString("Fund: " + subject.page.fundText)));
    }
}

TEST(PlanChartsTest, HoverTextsGiveTheValuesAtTheRound)
{
    PlanChartData d;
    d.fund = 100;
    d.target = 1000;
    d.confidence = 0.95;
    d.fan.round = {0, 1, 2};
    // One inner list for each of the five percentiles, lowest first, with a value per round. Round
    // 1 therefore reads 90, 95, 100, 108 and 110 down the lists.
    d.fan.level = {{{100, 90, 81}, {100, 95, 90}, {100, 100, 100}, {100, 108, 117}, {100, 110, 121}}};
    d.exactReached = {0, 0.25, 0.5};
    // The position 1.2 goes to the nearest round, 1. Position 9 is past the last round and gives
    // no text.
    EXPECT_EQ(fanHoverText(d, 1.2), "round 1\n5 %: 90.00\n25 %: 95.00\n50 %: 100.00\n75 %: 108.00\n95 %: 110.00");
    EXPECT_EQ(fanHoverText(d, 9), "");
    // With no simulated values yet, the line for them is left out and not shown as zero.
    EXPECT_EQ(roundsHoverText(d, 2), "round 2\nexact: 50.0 %");
    // Shorter than the exact list on purpose of the case: the two series may end at different
    // rounds, and round 3 is past both.
    d.simulatedReached = {0, 0.2};
    EXPECT_EQ(roundsHoverText(d, 1), "round 1\nexact: 25.0 %\nsimulated: 20.0 %");
    EXPECT_EQ(roundsHoverText(d, 3), "");

    // The view finds the round under the mouse.
    PlanChartView view(fanHoverText);
    view.resize(500, 300);
    // The view is given the address of the data, which is declared before it and so outlives it.
    view.setData(&d);
    fillFanChart(*view.chart(), d);
    view.show();
    // The plot area is asked for only after the view is on the screen, when the chart has been
    // laid out at its size.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QRectF plot = view.chart()->plotArea();
    // From chart to scene to view coordinates, one pixel inside the right edge, where the last
    // round, 2, is the nearest. The point (1, 1) below lies in the margin outside the plot.
    const QPoint right = view.mapFromScene(view.chart()->mapToScene(QPointF(plot.right() - 1, plot.center().y())));
    EXPECT_TRUE(view.hoverTextAt(right).startsWith("round 2")) << view.hoverTextAt(right).toStdString();
    EXPECT_EQ(view.hoverTextAt(QPoint(1, 1)), "");
}

TEST(CheckRunnerTest, ReportsOnlyTheLatestCheckAndStopsEveryOneWhenDestroyed)
{
    // A job that reports half way and then runs until it is told to stop, so the test decides when
    // it ends and not the speed of the machine.
    auto waitForStop = [](const std::atomic<bool>& stop, const CheckRunner::Progress& progress) {
        progress(0.5);
        while (!stop.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    auto runner = std::make_unique<CheckRunner>();
    QSignalSpy ended(runner.get(), &CheckRunner::finished);
    QSignalSpy progressed(runner.get(), &CheckRunner::progressed);
    // Each start gives its own number, by which the end is told apart below.
    const int first = runner->start(waitForStop);
    const int second = runner->start(waitForStop);
    EXPECT_NE(first, second);
    EXPECT_TRUE(runner->isRunning());
    // Progress is reported by a worker, and waiting runs the event loop that delivers it to this
    // thread.
    ASSERT_TRUE(progressed.wait(5000));
    EXPECT_EQ(progressed.last().at(0).toDouble(), 0.5);
    // The first has stopped by itself; its end is not reported.
    QTRY_COMPARE(runner->threadsAlive(), 1);
    EXPECT_TRUE(ended.isEmpty());
    runner->stop();
    ASSERT_TRUE(ended.wait(5000));
    ASSERT_EQ(ended.size(), 1);
    // The signal carries the number of the check, whether it was stopped, and an error text that
    // is empty when nothing went wrong.
    EXPECT_EQ(ended[0][0].toInt(), second);
    EXPECT_TRUE(ended[0][1].toBool());
    EXPECT_EQ(ended[0][2].toString(), "");
    EXPECT_FALSE(runner->isRunning());

    // An exception ends the check with its text.
    runner->start([](const std::atomic<bool>&, const CheckRunner::Progress&) { throw std::runtime_error("no room"); });
    // An exception that left a thread function would end the whole program, so the runner has to
    // catch it in the worker and pass on its text.
    ASSERT_TRUE(ended.wait(5000));
    EXPECT_EQ(ended.last()[2].toString(), "no room");

    // Destroyed with checks going: it stops and joins them.
    runner->start(waitForStop);
    runner->start(waitForStop);
    // Both jobs loop until their stop flag is set. If the destructor missed one, joining it would
    // never return.
    runner.reset();
}

}  // namespace
}  // namespace bexorel
