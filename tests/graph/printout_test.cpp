// SPDX-License-Identifier: GPL-3.0-or-later
// Real prints of both kinds to PDF files, read back with poppler's tools.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTimer>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "graph/graph_window.h"
#include "report/graph_fixtures.h"
#include "widgets/answered_dialogs.h"
#include "widgets/print_service.h"
#include "graph/pdf_readback.h"

namespace bexorel {
namespace {

using test::near;
using test::printToPdf;
using test::RenderedArea;
using test::runTool;
using test::longNamesRow;
using test::singleGroupsRow;
using test::threeGroupRow;

class FakeSource : public GraphPrintSource {
public:
    GraphPrintData data;
    GraphPrintData graphPrintData() const override { return data; }
};

// Each test gets its own folder, print service and form, so no printer setting or file carries
// over from one test to the next. The service is built on dialogs and the form on both, so these
// three members must stay declared in this order. A test sets source.data, chooses how the dialog
// is answered, calls printGraph and reads the file at pdf back.
class PrintoutTest : public testing::Test {
protected:
    // The form is already built when this runs; here the printer is pointed at the PDF file and
    // the form gets its source. The German default locale gives the decimal commas that the tests
    // look for, such as "0,5" and "0,688".
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        pdf = dir.filePath("printout.pdf");
        printToPdf(service.printer(), pdf);
        source.data = threeGroupRow();
        form.setPrintSource(&source);
        QLocale::setDefault(QLocale(QLocale::German));
    }
    // The default locale belongs to the whole process, so it goes back to C here, or later tests
    // would inherit the decimal comma.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Answers the dialog without showing it; remembers whether it was asked.
    void answerDialog(bool accept)
    {
        // The lambda runs later, during the print, so it holds accept by value. An answer stays in
        // force until the next call replaces it. A test that never calls answerDialog leaves
        // printAnswer unset.
        dialogs.printAnswer = [this, accept](QPrintDialog& dialog) {
            shownDialog = &dialog;
            return accept;
        };
    }
    // The action is looked up by its object name, and trigger works synchronously: the print,
    // along with any modal box it opens, is over when this returns, so the file can be read
    // straight away.
    void printGraph() { form.findChild<QAction*>("Print1")->trigger(); }

    // The folder and all it holds are removed when the fixture is destroyed.
    QTemporaryDir dir;
    QString pdf;
    test::AnsweredDialogs dialogs;
    PrintService service{dialogs};
    TForm2 form{dialogs, service, nullptr};
    FakeSource source;
    // Not owned. Null means that no dialog has been asked for yet, which the tests of a refused
    // print rely on.
    QPrintDialog* shownDialog = nullptr;
};

TEST_F(PrintoutTest, GraphPageThroughTheRealDialogHoldsTitleLabelAndReport)
{
    // The timer has to run before printGraph, since that call blocks in the modal dialog's own
    // event loop and only a timer can act from inside it. It repeats, so a tick that comes before
    // the dialog is up does nothing and a later one accepts it.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            EXPECT_EQ(dialog->objectName(), "PrintDialog1");
            dialog->accept();
        }
    });
    answer.start(20);
    printGraph();
    answer.stop();

    const QString text = QString::fromUtf8(runTool("pdftotext", {"-layout", pdf, "-"}));
    // Empty text has two causes. The missing file is checked first, so that a print that never
    // happened fails the test and only a tool that gives no text skips it.
    if (text.isEmpty() && !QFile::exists(pdf)) FAIL() << "nothing printed";
    if (text.isEmpty()) GTEST_SKIP() << "pdftotext is not available";
    for (const char* wanted :
         {"Macro-probability vs Static portion", "A+B+CD", "k0", "0,5", "Input file: DEMO.BXR",
          "Confidence probability: 0,95", "Target: 1000",
          "Probability of success in a single round: 0,688", "Reliable number of rounds: 12",
          "Reduced line odds: 1,25", "Optimal static portion: 0,457", "Optimal stake:",
          "x1 : 50,00", "x2 : 30,00", "x3 : 10,00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(wanted))) << wanted << "\n" << text.toStdString();
    // The row has three groups, so there must be no fourth stake.
    EXPECT_FALSE(text.contains("x4"));
}

// One word of the page as pdftotext reports it. The y values grow downwards, so a larger top means
// lower on the page.
struct Word {
    QString text;
    QRectF box;  // in points, the page's top-left corner at (0, 0)
    int page = 1;
};

// The words of every page with their boxes, and the page's size.
std::vector<Word> wordsOf(const QString& pdf, QSizeF* pageSize, int* pages = nullptr)
{
    // Without output from the tool the reader stops with an error at its first step, so the list
    // comes back empty and pageSize and pages keep their old values. Callers therefore check for
    // an empty list before they use the size. With several pages, pageSize ends up as that of the
    // last one.
    std::vector<Word> words;
    QXmlStreamReader xml(runTool("pdftotext", {"-bbox", pdf, "-"}));
    int page = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const auto a = xml.attributes();
        if (xml.name() == QLatin1String("page")) {
            *pageSize = {a.value("width").toDouble(), a.value("height").toDouble()};
            ++page;
            if (pages) *pages = page;
        } else if (xml.name() == QLatin1String("word")) {
            const QRectF box(QPointF(a.value("xMin").toDouble(), a.value("yMin").toDouble()),
                             QPointF(a.value("xMax").toDouble(), a.value("yMax").toDouble()));
            // The box is worked out before this line because readElementText moves the reader on
            // to the end of the element. The word belongs to the page element opened last, so
            // pages count from 1.
            words.push_back({xml.readElementText(), box, page});
        }
    }
    return words;
}

TEST_F(PrintoutTest, APrintThatCannotStartIsReportedInABox)
{
    // The folder does not exist, so the file cannot be created, although the dialog itself is
    // accepted.
    const QString missing = dir.filePath("no such folder/printout.pdf");
    printToPdf(service.printer(), missing);
    answerDialog(true);
    QString said;
    QTimer answer;
    // The message box is modal and blocks printGraph, so the repeating timer notes its title and
    // text and closes it. If no box appears, said stays empty and the comparison below fails.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            said = box->windowTitle() + ": " + box->text();
            box->accept();
        }
    });
    answer.start(20);
    printGraph();
    answer.stop();
    EXPECT_EQ(said, "Bexorel 2: The print-out could not be written to " + QDir::toNativeSeparators(missing) + ".");
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(PrintoutTest, TheBetBlockFollowsTheReportWithOddsStakesModeAndDate)
{
    answerDialog(true);
    test::setLabel(source.data.plot, "A+B+CD");
    source.data.eventLineProb = {1 / 2.4L, 1 / 2.05L, 1 / 3.4L, 1 / 1.7L};
    source.data.mode = StakingMode::Kelly;
    // The date reads the same in every locale: the year first, in four digits.
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    printGraph();
    const QString text = QString::fromUtf8(runTool("pdftotext", {"-layout", pdf, "-"}));
    if (text.isEmpty()) GTEST_SKIP() << "pdftotext is not available";
    const QStringList lines = text.split('\n');
    auto lineOf = [&](const char* wanted) {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains(QString::fromUtf8(wanted))) return i;
        return -1;
    };
    for (const char* wanted : {"Bets (Line odds):", "x1 A: A 2,4 = 2,4, stake 50,00",
                               "x2 B: B 2,05 = 2,05, stake 30,00",
                               "x3 CD: C 3,4 \u00d7 D 1,7 = 5,78, stake 10,00", "Kelly mode, printed"})
        EXPECT_GE(lineOf(wanted), 0) << wanted << "\n" << text.toStdString();
    // After the report's last line, in this order.
    EXPECT_LT(lineOf("x3 : 10,00"), lineOf("Bets (Line odds):"));
    EXPECT_LT(lineOf("x3 CD:"), lineOf("Kelly mode"));
    EXPECT_TRUE(lines.value(lineOf("Kelly mode")).contains(today)) << today.toStdString();
}

TEST_F(PrintoutTest, TheWholeReportStandsBelowTheGraphOnEveryPage)
{
    answerDialog(true);
    // Twelve groups make a long report and bet block, which puts the space below the graph to the
    // test.
    source.data = singleGroupsRow(12);
    struct Case {
        const char* name;
        QPageSize::PageSizeId size;
        QPageLayout::Orientation orientation;
    };
    for (const Case c : {Case{"A4", QPageSize::A4, QPageLayout::Portrait},
                         Case{"Letter", QPageSize::Letter, QPageLayout::Portrait},
                         Case{"A4 landscape", QPageSize::A4, QPageLayout::Landscape},
                         Case{"Letter landscape", QPageSize::Letter, QPageLayout::Landscape}}) {
        SCOPED_TRACE(c.name);
        // The same path serves every case, so the old file goes first and the words below can only
        // come from this print.
        QFile::remove(pdf);
        // Printer settings last from one pass to the next, so each case sets both the size and the
        // orientation.
        service.printer().setPageSize(QPageSize(c.size));
        service.printer().setPageOrientation(c.orientation);
        printGraph();
        QSizeF page;
        const std::vector<Word> words = wordsOf(pdf, &page);
        if (words.empty()) GTEST_SKIP() << "pdftotext is not available";
        double graphBottom = 0, reportTop = 1e9, lowest = 0;
        QStringList texts;
        for (const Word& w : words) {
            texts << w.text;
            if (w.text == "k0") graphBottom = w.box.bottom();
            if (w.text == "Input") reportTop = w.box.top();
            lowest = std::max(lowest, w.box.bottom());
            EXPECT_LE(w.box.right(), page.width() - 10) << w.text.toStdString();
        }
        EXPECT_GT(reportTop, graphBottom);
        // Above the bottom margin of 10 points.
        EXPECT_LE(lowest, page.height() - 10);
        // The tool splits the text at blanks. Joined again with single blanks, "x12", ":" and
        // "12,25" can be found as "x12 : 12,25".
        const QString all = texts.join(' ');
        for (const char* wanted : {"x12 : 12,25", "x12 L: L 4,25 = 4,25, stake 12,25", "Regular mode, printed"})
            EXPECT_TRUE(all.contains(QString::fromUtf8(wanted))) << wanted;
    }
}

TEST_F(PrintoutTest, TheGraphStaysReadableAndNoTextCoversAnotherOnEveryPaper)
{
    answerDialog(true);
    struct Case {
        const char* name;
        QPageSize::PageSizeId size;
        QPageLayout::Orientation orientation;
        int groups;
    };
    std::vector<Case> cases;
    for (const int groups : {1, 7, 12, -7})
        for (const auto& [name, size, orientation] :
             {std::tuple{"A4", QPageSize::A4, QPageLayout::Portrait},
              std::tuple{"Letter", QPageSize::Letter, QPageLayout::Portrait},
              std::tuple{"A4 landscape", QPageSize::A4, QPageLayout::Landscape},
              std::tuple{"Letter landscape", QPageSize::Letter, QPageLayout::Landscape},
              std::tuple{"A5", QPageSize::A5, QPageLayout::Portrait},
              std::tuple{"A5 landscape", QPageSize::A5, QPageLayout::Landscape}})
            cases.push_back({name, size, orientation, groups});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << ", " << c.groups << " groups");
        // -7: seven groups from a file named with its whole path.
        source.data = singleGroupsRow(std::abs(c.groups));
        if (c.groups < 0)
            source.data.fileBoxText = "/home/someone/Documents/betting plans/two thousand and twenty-six/"
                                      "december/the second weekend of the month/saturday-evening-matches.bxr";
        QFile::remove(pdf);
        service.printer().setPageSize(QPageSize(c.size));
        service.printer().setPageOrientation(c.orientation);
        printGraph();
        if (const char* keep = std::getenv("BEXOREL_KEEP_PAGES"))
            QFile::copy(pdf, QString("%1/%2-%3.pdf").arg(keep, QString(c.name).replace(' ', '-')).arg(c.groups));
        QSizeF page;
        int pages = 0;
        const std::vector<Word> words = wordsOf(pdf, &page, &pages);
        if (words.empty()) GTEST_SKIP() << "pdftotext is not available";
        // The horizontal axis labels (the lowest row of "0,1" to "0,9")
        // stand 0.8 of the plot's width apart: at least 1.6 inches for a
        // plot of two, and apart from each other.
        double axisY = 0;
        QStringList texts;
        for (const Word& w : words) {
            texts << w.text;
            if (w.page == 1 && w.text == "0,1") axisY = std::max(axisY, w.box.top());
            EXPECT_LE(w.box.right(), page.width() - 9) << w.text.toStdString();
            EXPECT_LE(w.box.bottom(), page.height() - 9) << w.text.toStdString();
        }
        std::vector<QRectF> axis;
        for (const Word& w : words)
            if (w.page == 1 && w.text.startsWith("0,") && w.text.size() == 3 && w.box.top() == axisY)
                axis.push_back(w.box);
        ASSERT_EQ(axis.size(), 9u);
        std::sort(axis.begin(), axis.end(), [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
        EXPECT_GE(axis.back().left() - axis.front().left(), 1.59 * 72);
        // No word covers another: labels, report and block all stand apart.
        for (std::size_t i = 0; i < words.size(); ++i) {
            for (std::size_t j = i + 1; j < words.size(); ++j) {
                if (words[i].page != words[j].page) continue;
                EXPECT_FALSE(words[i].box.adjusted(0.5, 0.5, -0.5, -0.5).intersects(words[j].box))
                    << words[i].text.toStdString() << " / " << words[j].text.toStdString();
            }
        }
        // Every stake and the block's last line are printed.
        const QString all = texts.join(' ');
        EXPECT_TRUE(all.contains(QString("x%1 : ").arg(std::abs(c.groups)))) << all.toStdString();
        EXPECT_TRUE(all.contains("mode, printed"));
        // No figure's line is cut to make room.
        EXPECT_TRUE(all.contains("Probability of success in a single round: 0,688")) << all.toStdString();
        // A4 and Letter hold up to seven groups on one page; a page too
        // small for the block prints it on a second one.
        if (c.size != QPageSize::A5 && c.groups < 12) {
            EXPECT_EQ(pages, 1);
        }
        if (c.size == QPageSize::A5 && c.orientation == QPageLayout::Portrait && c.groups == 12) {
            EXPECT_EQ(pages, 2);
        }
    }
}

// The papers of the world, both ways up.
struct Paper {
    const char* name;
    QPageSize::PageSizeId size;
    QPageLayout::Orientation orientation;
};
std::vector<Paper> everyPaper()
{
    std::vector<Paper> papers;
    for (const auto& [name, size] : {std::pair{"A4", QPageSize::A4}, std::pair{"Letter", QPageSize::Letter},
                                     std::pair{"A5", QPageSize::A5}}) {
        papers.push_back({name, size, QPageLayout::Portrait});
        papers.push_back({name, size, QPageLayout::Landscape});
    }
    return papers;
}

// The word after the last word of event `letter`'s name (the word ending
// in "A)": a name of one word may break between its characters), which its
// odds are.
QString oddsAfterName(const std::vector<Word>& words, char letter)
{
    const QString end = QString("%1)").arg(letter);
    for (std::size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i].text.endsWith(end)) return words[i + 1].text;
    return {};
}

TEST_F(PrintoutTest, EveryLegsOddsStayOnThePaperWithTheLongestNames)
{
    answerDialog(true);
    // Seven singles, a three-leg group, twelve groups; the names of some
    // events one word of 60 characters.
    struct Row {
        const char* label;
        const char* unbroken;
    };
    for (const Row row : {Row{"A+B+C+D+E+F+G", "G"}, Row{"ABC+D+E", "B"}, Row{"A+B+C+D+E+F+G+H+I+J+K+L", "KL"}}) {
        for (const Paper& paper : everyPaper()) {
            SCOPED_TRACE(testing::Message() << paper.name << (paper.orientation ? " landscape, " : ", ") << row.label);
            source.data = longNamesRow(row.label, row.unbroken);
            QFile::remove(pdf);
            service.printer().setPageSize(QPageSize(paper.size));
            service.printer().setPageOrientation(paper.orientation);
            printGraph();
            if (const char* keep = std::getenv("BEXOREL_KEEP_PAGES"))
                QFile::copy(pdf, QString("%1/named-%2-%3-%4.pdf")
                                     .arg(keep, paper.name)
                                     .arg(int(paper.orientation))
                                     .arg(QString(row.label).size()));
            QSizeF page;
            const std::vector<Word> words = wordsOf(pdf, &page);
            if (words.empty()) GTEST_SKIP() << "pdftotext is not available";
            for (const Word& w : words) {
                EXPECT_GE(w.box.left(), 9) << w.text.toStdString();
                EXPECT_LE(w.box.right(), page.width() - 9) << w.text.toStdString();
                EXPECT_LE(w.box.bottom(), page.height() - 9) << w.text.toStdString();
            }
            // Each leg with its odds after its whole name: event e at 1.5 + e / 4.
            for (int e = 0; e < static_cast<int>(source.data.eventNames.size()); ++e) {
                const QString odds = QLocale().toString(1.5 + e / 4.0);
                EXPECT_EQ(oddsAfterName(words, static_cast<char>('A' + e)), odds) << char('A' + e);
            }
        }
    }
}

TEST_F(PrintoutTest, AFileOfAnotherFolderNamedInFullStaysOnThePage)
{
    // The file box names a file opened from another folder with its whole path.
    answerDialog(true);
    const std::string folder = "/home/someone/Documents/betting plans/two thousand and twenty-six/"
                               "december/the second weekend of the month/";
    source.data.fileBoxText = folder + "saturday-evening-matches.bxr";
    for (const QPageLayout::Orientation orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
        SCOPED_TRACE(orientation == QPageLayout::Portrait ? "portrait" : "landscape");
        QFile::remove(pdf);
        // The paper stays the A4 of SetUp; only its orientation changes.
        service.printer().setPageOrientation(orientation);
        printGraph();
        QSizeF page;
        const std::vector<Word> words = wordsOf(pdf, &page);
        if (words.empty()) GTEST_SKIP() << "pdftotext is not available";
        QStringList texts;
        for (const Word& w : words) {
            texts << w.text;
            EXPECT_LE(w.box.right(), page.width() - 10) << w.text.toStdString();
        }
        // The start of the path and the file's own name stay; an ellipsis
        // shows where the path is cut.
        const QString all = texts.join(' ');
        for (const char* wanted : {"Input file: /home/", "saturday-evening-matches.bxr", "\u2026"})
            EXPECT_TRUE(all.contains(QString::fromUtf8(wanted))) << wanted << "\n" << all.toStdString();
    }
}

TEST_F(PrintoutTest, NothingIsPrintedForARowWithoutAVariantOrWhenCancelled)
{
    // The dialog would be accepted, so only the row itself can stop this print, and shownDialog
    // still being null shows that the dialog was not even reached. This part comes first because
    // the second one sets shownDialog.
    answerDialog(true);
    source.data.plottable = false;
    printGraph();
    EXPECT_EQ(shownDialog, nullptr);
    EXPECT_FALSE(QFile::exists(pdf));

    answerDialog(false);
    source.data.plottable = true;
    printGraph();
    EXPECT_NE(shownDialog, nullptr);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrintoutTest, BothPrintOutsShareOneDialog)
{
    answerDialog(false);
    printGraph();
    QPrintDialog* fromGraph = shownDialog;
    // Cleared so that the comparison below proves the second call asked for the dialog again, and
    // did not just leave the old pointer in place.
    shownDialog = nullptr;
    service.exec(&form);
    EXPECT_EQ(shownDialog, fromGraph);
    EXPECT_EQ(fromGraph->objectName(), "PrintDialog1");
    EXPECT_EQ(fromGraph->parent(), nullptr);  // handed back after use
}

TEST_F(PrintoutTest, ThePageIsDrawnAtAUsualPrinterResolution)
{
    // A high-resolution printer object, as the program makes it.
    service.printer().setResolution(1200);
    answerDialog(true);
    printGraph();
    EXPECT_EQ(service.printer().resolution(), 300);
    // A4 at 300 dpi: s 3, m 665; the 2-pixel frame from (785, 695).
    const QPointF pagePoints = service.printer().pageLayout().paintRect(QPageLayout::Point).topLeft();
    // Covers columns 780 to 789 and rows 1100 to 1103, rendered as 40 × 16 pixels. Leaving the
    // page offset aside, pixel (785, 1101) has its centre at (3142, 4406), which is (22, 6) in an
    // image that starts at (3120, 4400).
    const RenderedArea frame(pdf, dir.filePath("frame"), pagePoints, {0, 0}, QRect(780, 1100, 10, 4));
    if (frame.isNull()) GTEST_SKIP() << "pdftoppm is not available";
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
    // Row 1101 crosses the left side of the frame. White at 784 and 787 around black at 785 and
    // 786 shows that the line is exactly two pixels wide and in its place.
    EXPECT_TRUE(near(frame.at(784, 1101), white));
    EXPECT_TRUE(near(frame.at(785, 1101), black));
    EXPECT_TRUE(near(frame.at(786, 1101), black));
    EXPECT_TRUE(near(frame.at(787, 1101), white));
}

}  // namespace
}  // namespace bexorel
