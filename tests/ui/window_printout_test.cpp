// SPDX-License-Identifier: GPL-3.0-or-later
// The window print-out, printed to a PDF file and read back.
#include <gtest/gtest.h>

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include "graph/pdf_readback.h"
#include "widgets/answered_dialogs.h"
#include "widgets/print_service.h"
#include "ui/form_fixture.h"
#include "ui/window_printout.h"

namespace bexorel {
namespace {

using test::near;
using test::printToPdf;
using test::RenderedArea;

// Each test sends its output to a PDF in a temporary folder, then renders parts of that PDF to
// images and checks single pixels.
class WindowPrintoutTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test prints to a path
        // in a folder that was not made.
        ASSERT_TRUE(dir.isValid());
        pdf = dir.filePath("printout.pdf");
        printToPdf(service.printer(), pdf);
        // Accepts the print dialog without showing it, so exec() can run unattended.
        dialogs.printAnswer = [](QPrintDialog&) { return true; };
    }

    QTemporaryDir dir;
    QString pdf;
    test::AnsweredDialogs dialogs;
    // Has to follow dialogs: members are initialised in the order they are declared, and this
    // initialiser uses dialogs.
    PrintService service{dialogs};
};

TEST_F(WindowPrintoutTest, WindowPictureIsEnlargedByAWholeFactorAndFramed)
{
    const QRgb green = qRgb(0, 160, 0), blue = qRgb(0, 0, 255);
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
    QImage window(730, 500, QImage::Format_RGB32);
    window.fill(green);
    // One odd pixel away from the edges shows both the scale and the position: it must come out as
    // a 3 x 3 block with green around it.
    window.setPixel(100, 100, blue);
    ASSERT_TRUE(service.exec(nullptr));
    printWindowImage(service.printer(), window);

    // A4 at 300 dpi: k = 3, W = 2190, H = 1500, left 136, top 236, frame 4.
    const QPointF pagePoints = service.printer().pageLayout().paintRect(QPageLayout::Point).topLeft();
    // The rectangle counts from the picture's top left corner, as at() does, so negative
    // coordinates lie on the paper outside the frame. It spans x -10 to 319 and y -10 to 759,
    // which limits the points that can be checked below.
    const RenderedArea leftEdge(pdf, dir.filePath("left"), pagePoints, {136, 236},
                                QRect(-10, -10, 330, 770));
    if (leftEdge.isNull()) GTEST_SKIP() << "pdftoppm is not available";
    // 0 and 3 are the outer and inner pixels of the 4 wide frame, which is drawn over the
    // picture's own edge; 4 is already green.
    for (int x : {0, 3}) EXPECT_TRUE(near(leftEdge.at(x, 750), black)) << x;
    for (int y : {0, 3}) EXPECT_TRUE(near(leftEdge.at(200, y), black)) << y;
    EXPECT_TRUE(near(leftEdge.at(4, 750), green));
    EXPECT_TRUE(near(leftEdge.at(-1, 750), white));
    EXPECT_TRUE(near(leftEdge.at(200, -1), white));
    // Screen pixel (100, 100) is the 3 x 3 block from (300, 300).
    for (int d : {0, 2}) {
        EXPECT_TRUE(near(leftEdge.at(300 + d, 300 + d), blue)) << d;
        // With d = 2 this reads (302, 298), two rows above the block, hence green; with d = 0 it
        // is the block's own corner.
        EXPECT_TRUE(near(leftEdge.at(300 + d, 300 - d), d ? green : blue)) << d;
    }
    EXPECT_TRUE(near(leftEdge.at(303, 301), green));
    EXPECT_TRUE(near(leftEdge.at(299, 301), green));

    const RenderedArea corner(pdf, dir.filePath("corner"), pagePoints, {136, 236},
                              QRect(2180, 1490, 20, 20));
    for (int d : {0, 3}) {
        // The last column is 2189, as W = 2190 counts from 0, so the right frame covers 2186 to
        // 2189 and the bottom one 1496 to 1499.
        EXPECT_TRUE(near(corner.at(2189 - d, 1490), black)) << d;
        EXPECT_TRUE(near(corner.at(2185, 1499 - d), black)) << d;
    }
    EXPECT_TRUE(near(corner.at(2185, 1495), green));
    EXPECT_TRUE(near(corner.at(2190, 1495), white));
    EXPECT_TRUE(near(corner.at(2185, 1500), white));
}

TEST_F(WindowPrintoutTest, InLandscapeTheWindowPictureEndsOnThePage)
{
    const QRgb green = qRgb(0, 160, 0), black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
    QImage window(600, 500, QImage::Format_RGB32);
    window.fill(green);
    service.printer().setPageOrientation(QPageLayout::Landscape);
    ASSERT_TRUE(service.exec(nullptr));
    // Here the height decides the factor: 5 x 500 + 236 = 2736 is past 2395, while 4 x 500 + 236 =
    // 2236 fits.
    printWindowImage(service.printer(), window);

    // A4 landscape at 300 dpi, 3425 x 2395: k = 4 (the width's 5 would end
    // at 2736), W = 2400, H = 2000, left 683, top 236, frame 6.
    const QPointF pagePoints = service.printer().pageLayout().paintRect(QPageLayout::Point).topLeft();
    const RenderedArea bottom(pdf, dir.filePath("bottom"), pagePoints, {683, 236}, QRect(1000, 1990, 10, 20));
    if (bottom.isNull()) GTEST_SKIP() << "pdftoppm is not available";
    EXPECT_TRUE(near(bottom.at(1005, 1993), green));
    // The 6 wide frame covers rows 1994 to 1999, so 1993 is still picture and 2000 is paper.
    for (int y : {1994, 1999}) EXPECT_TRUE(near(bottom.at(1005, y), black)) << y;
    EXPECT_TRUE(near(bottom.at(1005, 2000), white));
}

class WindowPrintFailureTest : public test::FormTest {};

TEST_F(WindowPrintFailureTest, APrintThatCannotStartIsReportedInABox)
{
    open();
    // The missing folder is what makes the print fail to start.
    const QString pdf = path("no such folder/printout.pdf");
    printToPdf(printService.printer(), pdf);
    dialogs.printAnswer = [](QPrintDialog&) { return true; };
    form->PrintButClick();
    // Comparing the whole list also fails if the warning appears twice.
    EXPECT_EQ(dialogs.messages("warning"),
              std::vector<QString>{"The print-out could not be written to " + QDir::toNativeSeparators(pdf) + "."});
    EXPECT_FALSE(QFile::exists(pdf));

    // A print-out that is made says nothing.
    dialogs.calls.clear();
    // The same form and printer are used again, so this also shows that a failed print does not
    // block the next one.
    printToPdf(printService.printer(), path("printout.pdf"));
    form->PrintButClick();
    EXPECT_TRUE(dialogs.calls.empty());
    EXPECT_TRUE(QFile::exists(path("printout.pdf")));
}

// A PDF file is written as a save is: through another user's link to a
// folder, planted in a folder that everyone writes, it is not written, and
// the box says why.
TEST_F(WindowPrintFailureTest, APrintToAFileThroughAPlantedFolderLinkIsRefused)
{
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as two users";
    open();
    QDir(dir.path()).mkdir("mine");
    writeFile("mine/thesis.pdf", "the user's own file\n");
    for (const mode_t mode : {mode_t(01777), mode_t(0777)}) {
        SCOPED_TRACE(mode);
        const QString folder = QString("shared%1").arg(mode, 0, 8);
        QDir(dir.path()).mkdir(folder);
        ::chmod(QFile::encodeName(path(folder)).constData(), mode);
        ASSERT_TRUE(QFile::link(path("mine"), path(folder + "/planted")));
        ASSERT_EQ(::lchown(QFile::encodeName(path(folder + "/planted")).constData(), 65534, 65534), 0);
        const QString pdf = path(folder + "/planted/thesis.pdf");
        dialogs.calls.clear();
        printToPdf(printService.printer(), pdf);
        dialogs.printAnswer = [](QPrintDialog&) { return true; };
        form->PrintButClick();
        EXPECT_EQ(dialogs.messages("warning"),
                  std::vector<QString>{"The print-out cannot be written to " + QDir::toNativeSeparators(pdf) +
                                       ": Permission denied"});
        EXPECT_EQ(readFile("mine/thesis.pdf"), "the user's own file\n");
    }
}

}  // namespace
}  // namespace bexorel
