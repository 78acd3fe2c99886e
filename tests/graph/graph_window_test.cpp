// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph/graph_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDomDocument>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>

#include <functional>
#include <vector>

#include "report/graph_fixtures.h"
#include "graph/plot_painter.h"
#include "widgets/answered_dialogs.h"
#include "widgets/print_service.h"

namespace bexorel {
namespace {

// Drives the graph window as a user would and judges it by the pixels of its picture, its caption,
// its menu and the files it saves. Plot inputs go in through plotVariant, the picture comes back
// through image(), and menu actions are triggered by object name. AnsweredDialogs stands between
// the window and its dialogs, so a test can set the answer to a question beforehand. The pixel
// positions follow from the frame: a value v lies near column 40 + 300v or row 310 - 300v.
const QRgb kBackground = qRgb(220, 220, 220);

// The threshold of 60 leaves out the grid's gray of 128, so a dotted black line can be counted
// where it crosses or covers grid lines.
bool isBlack(QRgb c) { return qRed(c) < 60 && qGreen(c) < 60 && qBlue(c) < 60; }
// Pure red only: a smoothed edge blended with white does not count.
bool isRed(QRgb c) { return qRed(c) == 255 && qGreen(c) == 0 && qBlue(c) == 0; }

// Used on the margins, where 150 separates text from the background of 220. A QRect's bottom() and
// right() are its last row and column, hence the <= in both loops.
bool anyDark(const QImage& image, QRect area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 150) return true;
    return false;
}

// The order of the members matters: printService is built from dialogs, and form from both, and
// they are destroyed in the reverse order.
class GraphWindowTest : public testing::Test {
protected:
    test::AnsweredDialogs dialogs;
    PrintService printService{dialogs};
    TForm2 form{dialogs, printService, nullptr};
};

TEST_F(GraphWindowTest, ComponentsOfTheWindow)
{
    EXPECT_EQ(form.windowTitle(), "Macro-probability vs Static portion");
    EXPECT_EQ(form.size(), QSize(355, 340));
    auto* image = form.findChild<QLabel*>("Image1");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->geometry(), QRect(0, 0, 355, 340));
    EXPECT_EQ(image->contextMenuPolicy(), Qt::CustomContextMenu);
    auto* menu = form.findChild<QMenu*>("PopupMenu1");
    ASSERT_TRUE(menu);
    // Print and Close, then the picture's own commands, then the plan check
    // (only once a variant is plotted).
    ASSERT_EQ(menu->actions().size(), 5);
    const std::pair<const char*, const char*> items[] = {{"Print1", "Print"},
                                                         {"Close1", "Close"},
                                                         {"Copy1", "Copy"},
                                                         {"SaveImage1", "Save Image..."},
                                                         {"CheckPlan1", "Check Plan..."}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(menu->actions()[i]->objectName(), items[i].first);
        EXPECT_EQ(menu->actions()[i]->text(), items[i].second);
    }
    EXPECT_FALSE(menu->actions()[4]->isEnabled());
    // A button of no size cannot be seen or clicked, yet it must exist as a child of the window.
    auto* cancel = form.findChild<QPushButton*>("Button1");
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->size(), QSize(0, 0));
}

TEST_F(GraphWindowTest, EmptyGraphIsLightGrayWithTheAxisLabels)
{
    const QImage& image = form.image();
    ASSERT_EQ(image.size(), QSize(355, 340));
    EXPECT_EQ(image.pixel(0, 0), kBackground);
    EXPECT_EQ(image.pixel(190, 160), kBackground);  // no plot area yet
    EXPECT_TRUE(anyDark(image, QRect(37, 315, 8, 12)));   // "0"
    EXPECT_TRUE(anyDark(image, QRect(332, 315, 14, 12)));  // "k0"
    EXPECT_TRUE(anyDark(image, QRect(22, 3, 8, 12)));     // "P"
    // The strip left of the labels stays empty: columns 0 to 14 and rows 0 to 299.
    EXPECT_FALSE(anyDark(image, QRect(0, 0, 15, 300)));
}

TEST_F(GraphWindowTest, PlotDrawsFrameGridDottedLinesAndTheTwoColouredParts)
{
    PlotInput in = test::plotInputFor(0.3055L, 0.5055L);
    in.record.asidePortion = 0.8f;  // column 280
    form.plotVariant(in);
    const QImage& image = form.image();
    // The 2-pixel frame lies on its corners (40, 10) and (341, 311).
    for (int x : {40, 41, 340, 341}) EXPECT_TRUE(isBlack(image.pixel(x, 200))) << x;
    for (int y : {10, 11, 310, 311}) EXPECT_TRUE(isBlack(image.pixel(200, y))) << y;
    EXPECT_EQ(image.pixel(39, 200), kBackground);
    EXPECT_EQ(image.pixel(342, 200), kBackground);
    EXPECT_EQ(image.pixel(200, 312), kBackground);
    EXPECT_EQ(image.pixel(42, 200), qRgb(255, 255, 255));
    // Grid lines every 30 pixels, gray.
    EXPECT_EQ(image.pixel(70, 200), qRgb(128, 128, 128));
    EXPECT_EQ(image.pixel(71, 200), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(200, 40), qRgb(128, 128, 128));
    // Confidence 0.95: dotted on row 25 only; static portion: dotted on column 280.
    auto blackInRow = [&](int y) {
        int n = 0;
        for (int x = 45; x < 335; ++x) n += x != 280 && isBlack(image.pixel(x, y));
        return n;
    };
    EXPECT_GT(blackInRow(25), 50);
    EXPECT_LT(blackInRow(25), 250);  // dotted, not solid
    EXPECT_EQ(blackInRow(24), 0);
    EXPECT_EQ(blackInRow(26), 0);
    int dots = 0;
    for (int y = 50; y < 300; ++y) dots += isBlack(image.pixel(280, y));
    EXPECT_GT(dots, 40);
    // Red up to the stake limit at column 132, none beyond it.
    int redLeft = 0, redRight = 0;
    for (int y = 12; y < 310; ++y)
        for (int x = 42; x < 340; ++x)
            if (isRed(image.pixel(x, y))) ++(x <= 132 ? redLeft : redRight);
    EXPECT_GT(redLeft, 80);
    EXPECT_EQ(redRight, 0);
}

TEST_F(GraphWindowTest, NextPlotRepaintsThePlotAreaAndKeepsTheLabels)
{
    form.plotVariant(test::plotInputFor(0.705L, 0.5055L));
    PlotInput second = test::plotInputFor(0.705L, 0.0055L);
    second.params.confidence = 0.5L;
    form.plotVariant(second);
    const QImage& image = form.image();
    int red = 0, blackOn25 = 0;
    for (int x = 42; x < 340; ++x) {
        for (int y = 12; y < 310; ++y) red += isRed(image.pixel(x, y)) && x > 60;
        blackOn25 += x != 115 && isBlack(image.pixel(x, 25));  // 115: static portion
    }
    EXPECT_EQ(red, 0);  // the new curve ends at column 42
    EXPECT_EQ(blackOn25, 0);
    EXPECT_TRUE(anyDark(image, QRect(332, 315, 14, 12)));
}

// Every pixel outside the frame's outer edge (40, 10)-(341, 311) is as the
// empty graph has it.
int marginPixelsChanged(const QImage& before, const QImage& after)
{
    int changed = 0;
    // The rectangle's 302 pixels a side cover columns 40 to 341 and rows 10 to 311, both ends
    // included. Both images must have the same size, as the loops take theirs from the first.
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (!QRect(40, 10, 302, 302).contains(x, y) && before.pixel(x, y) != after.pixel(x, y))
                ++changed;
    return changed;
}

TEST_F(GraphWindowTest, ALongRunAtALowProbabilityIsDrawnInsideThePlot)
{
    const PlotInput in = test::demoAbceInput();
    // A deep copy taken before plotting, so that the comparison has the empty graph and not the
    // picture painted later.
    const QImage empty = form.image().copy();
    form.plotVariant(in);
    EXPECT_EQ(marginPixelsChanged(empty, form.image()), 0);
    // The curve runs along the bottom and rises to about 0.95 at the stake limit.
    EXPECT_TRUE(isRed(form.image().pixel(100, 310)));
    int redHigh = 0;
    // 0.95 lies at row 25, within the rows searched, and the columns are the last ones before the
    // right edge.
    for (int y = 12; y < 60; ++y)
        for (int x = 330; x <= 340; ++x) redHigh += isRed(form.image().pixel(x, y));
    EXPECT_GT(redHigh, 0);
}

TEST(PlotPainter, NothingIsDrawnOutsideTheFrame)
{
    QImage image(355, 340, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QImage before = image.copy();
    PlotGeometry plot = plotGeometry(test::plotInputFor(0.705L, 0.5055L), PlotSurface::Screen);
    // These points lie far below and far left of the picture, and the confidence line below spans
    // its whole width. With pens 9 pixels wide even lines along the frame would spill over, so the
    // margin stays unchanged only if the drawing is clipped to the frame.
    plot.curve.withinLimit.push_back({200, 1000000});
    plot.curve.withinLimit.push_back({-5000, 100});
    plot.confidenceLine = {{0, 20}, {355, 20}};
    const QPen wide(Qt::red, 9);
    QPainter painter(&image);
    drawPlot(painter, plot, {wide, wide, wide, wide, wide, wide});
    painter.end();
    EXPECT_EQ(marginPixelsChanged(before, image), 0);
    // A painter that drew nothing would also leave the margin as it was, so one pixel inside must
    // be red.
    EXPECT_TRUE(isRed(image.pixel(200, 305)));
}

TEST_F(GraphWindowTest, CaptionNamesThePlottedVariant)
{
    EXPECT_EQ(form.windowTitle(), "Macro-probability vs Static portion");
    PlotInput in = test::plotInputFor(0.705L, 0.5055L);
    test::setLabel(in, "A+BD");
    form.plotVariant(in);
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Macro-probability vs Static portion \u2014 A+BD"));
    test::setLabel(in, "C");
    form.plotVariant(in);
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Macro-probability vs Static portion \u2014 C"));
    // With names the variant comes first: a window manager cuts a long
    // title in its middle.
    test::setLabel(in, "C+AB");
    in.names = "x1 C: Lyon v Nice; x2 AB: Leeds v Everton & Porto v Braga";
    form.plotVariant(in);
    EXPECT_EQ(form.windowTitle(),
              QString::fromUtf8("C+AB \u2014 Macro-probability vs Static portion \u2014 x1 C: Lyon v Nice; x2 AB: "
                                "Leeds v Everton & Porto v Braga"));
}

TEST_F(GraphWindowTest, CopyPutsThePictureOnTheClipboard)
{
    form.plotVariant(test::plotInputFor(0.3055L, 0.5055L));
    // Emptied first, so that a picture left from before cannot pass for the copy.
    QApplication::clipboard()->clear();
    form.findChild<QAction*>("Copy1")->trigger();
    const QImage copied = QApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), QSize(355, 340));
    // Images of different formats do not compare equal, so the copy is brought to RGB32 first.
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), form.image());
}

class SavedPicture : public GraphWindowTest {
protected:
    // Saves through the menu under the name the dialog would give.
    QString save(const QString& name)
    {
        const QString path = dir.filePath(name);
        // The path is captured by value because the answer stays installed in dialogs after save()
        // has returned.
        dialogs.pictureAnswer = [path](QWidget*) { return path; };
        form.findChild<QAction*>("SaveImage1")->trigger();
        return path;
    }
    // A new folder for each test, removed with its contents when the fixture is destroyed.
    QTemporaryDir dir;
};

TEST_F(SavedPicture, PngHoldsThePixelsOfTheWindow)
{
    PlotInput in = test::plotInputFor(0.3055L, 0.5055L);
    form.plotVariant(in);
    const QImage saved(save("graph.png"));
    ASSERT_FALSE(saved.isNull());
    // PNG loses nothing, so the pixels must match exactly once the format is the same.
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), form.image());
    // Cancelling writes nothing.
    dialogs.pictureAnswer = [](QWidget*) { return QString(); };
    form.findChild<QAction*>("SaveImage1")->trigger();
    // An empty path stands for a cancelled dialog; the one file is graph.png from the first save.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST_F(SavedPicture, AFifoOrAFolderIsLeftAsItIsAndTheWindowSaysWhy)
{
    form.plotVariant(test::plotInputFor(0.3055L, 0.5055L));
    QStringList warnings;
    dialogs.warningAnswer = [&warnings](const QString& text) { warnings << text; };
    const QString fifo = dir.filePath("pipe.png"), folder = dir.filePath("folder.svg");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    ASSERT_TRUE(QDir().mkdir(folder));
    // Another user's link to this folder, in a folder that everyone writes.
    const QString mine = dir.filePath("graph.png"), shared = dir.filePath("shared");
    QFile own(mine);
    ASSERT_TRUE(own.open(QIODevice::WriteOnly) && own.write("mine") == 4);
    own.close();
    ASSERT_TRUE(QDir().mkdir(shared));
    ::chmod(QFile::encodeName(shared).constData(), 01777);
    ASSERT_TRUE(QFile::link(dir.path(), shared + "/planted"));
    const bool planted =
        ::geteuid() == 0 && ::lchown(QFile::encodeName(shared + "/planted").constData(), 65534, 65534) == 0;
    const std::pair<QString, QString> cases[] = {
        {fifo, "Is a FIFO, not a regular file"},
        {folder, "Is a directory"},
        {dir.filePath("missing/graph.png"), "No such file or directory"},
        {planted ? shared + "/planted/graph.png" : fifo,
         planted ? "Permission denied" : "Is a FIFO, not a regular file"},
    };
    for (const auto& [name, reason] : cases) {
        save(QDir(dir.path()).relativeFilePath(name));
        EXPECT_EQ(warnings.value(warnings.size() - 1),
                  "The picture could not be saved to " + QDir::toNativeSeparators(name) + ": " + reason + ".");
    }
    EXPECT_EQ(warnings.size(), 4);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    QFile kept(mine);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "mine");
}

TEST_F(SavedPicture, TheDialogOffersPngAndSvgAndTheTypeChosenSetsTheSuffix)
{
    form.plotVariant(test::plotInputFor(0.3055L, 0.5055L));
    QStringList filters;
    QTimer answer;
    // The trigger below does not return while the dialog is open, so this timer, started before
    // it, works the dialog from inside the dialog's own event loop. Ticks before the dialog
    // appears do nothing and wait for the next one.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        answer.stop();
        filters = dialog->nameFilters();
        dialog->setDirectory(dir.path());
        // The name as typed into the dialog's name field.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        if (!name) {
            ADD_FAILURE() << "no name field";
            // The dialog must be closed on this path too, or the trigger below would never return.
            static_cast<QDialog*>(dialog)->reject();
            return;
        }
        name->setText("plan");
        dialog->selectNameFilter(filters.value(1));
        // selectNameFilter only sets the filter; the signal is sent by hand as a user's choice
        // would send it. The typed name has no suffix, so the .svg found below comes from this
        // choice.
        emit dialog->filterSelected(filters.value(1));
        // accept() is protected in QFileDialog but public in QDialog, hence the call through the
        // base class.
        static_cast<QDialog*>(dialog)->accept();
    });
    answer.start(20);
    form.findChild<QAction*>("SaveImage1")->trigger();
    EXPECT_EQ(filters, (QStringList{"PNG image (*.png)", "SVG image (*.svg)"}));
    QFile file(dir.filePath("plan.svg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << QDir(dir.path()).entryList(QDir::Files).join(",").toStdString();
    EXPECT_TRUE(file.readAll().contains("<svg"));
}

TEST_F(SavedPicture, SvgIsDrawnFromTheSameGeometry)
{
    PlotInput in = test::plotInputFor(0.3055L, 0.5055L);
    test::setLabel(in, "A+BD");
    in.record.asidePortion = 0.8f;
    form.plotVariant(in);
    QFile file(save("graph.SVG"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument svg;
    ASSERT_TRUE(svg.setContent(&file));
    EXPECT_EQ(svg.documentElement().tagName(), "svg");
    EXPECT_EQ(svg.documentElement().elementsByTagName("title").item(0).toElement().text(),
              QString::fromUtf8("Macro-probability vs Static portion \u2014 A+BD"));
    // Lines, not one embedded picture.
    EXPECT_EQ(svg.documentElement().elementsByTagName("image").size(), 0);
    EXPECT_GT(svg.documentElement().elementsByTagName("polyline").size(), 0);

    // Rendered at its own size it shows what the window shows.
    QSvgRenderer renderer(file.fileName());
    ASSERT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.defaultSize(), QSize(355, 340));
    QImage drawn(355, 340, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    QPainter painter(&drawn);
    renderer.render(&painter);
    painter.end();
    const QImage& shown = form.image();
    int same = 0, checked = 0;
    for (const QPoint p : {QPoint(5, 5), QPoint(200, 200), QPoint(40, 200), QPoint(70, 200), QPoint(200, 311),
                           QPoint(342, 200)}) {
        ++checked;
        same += qGray(drawn.pixel(p)) / 40 == qGray(shown.pixel(p)) / 40;
    }
    EXPECT_EQ(same, checked);
    int redShown = 0, redDrawn = 0;
    for (int y = 12; y < 310; ++y)
        for (int x = 42; x < 340; ++x) {
            redShown += isRed(shown.pixel(x, y));
            redDrawn += qRed(drawn.pixel(x, y)) - qGreen(drawn.pixel(x, y)) > 60;  // smoothed
        }
    EXPECT_GT(redDrawn, redShown / 2);
}

TEST_F(GraphWindowTest, TheMenuKeysOpenThePopupMenuOverThePicture)
{
    form.show();
    // Keys and global positions are dependable only once the window is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto* menu = form.findChild<QMenu*>("PopupMenu1");
    auto* image = form.findChild<QLabel*>("Image1");
    const QPoint centre = image->mapToGlobal(image->rect().center());
    // A point far from the centre, so that a menu opened at the mouse instead of the picture's
    // centre would be noticed.
    const QPoint mouse = image->mapToGlobal(QPoint(3, 3));
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"Shift+F10", [this] { QTest::keyClick(&form, Qt::Key_F10, Qt::ShiftModifier); }},
        {"the Menu key", [this] { QTest::keyClick(&form, Qt::Key_Menu); }},
        {"a context menu event from the keyboard",
         [this, mouse] {
             QContextMenuEvent event(QContextMenuEvent::Keyboard, form.mapFromGlobal(mouse), mouse);
             QApplication::sendEvent(&form, &event);
         }},
    };
    for (const auto& [name, open] : ways) {
        SCOPED_TRACE(name);
        open();
        // open() has returned and the menu is still up, so the window shows it without waiting for
        // a choice. It is closed after each way, so the next one has to open it anew.
        EXPECT_TRUE(menu->isVisible());
        EXPECT_EQ(menu->pos(), centre);
        menu->close();
    }
    EXPECT_TRUE(form.isVisible());
}

TEST_F(GraphWindowTest, EscCloseAndTheCloseBoxOnlyHideTheWindow)
{
    // The same form is shown again after each way of closing, so closing must leave the object
    // alive; it is a member of the fixture, which destroys it.
    form.show();
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    form.show();
    form.findChild<QAction*>("Close1")->trigger();
    EXPECT_FALSE(form.isVisible());
    form.show();
    form.close();
    EXPECT_FALSE(form.isVisible());
    form.show();
    QTest::keyClick(&form, Qt::Key_Return);  // Button1 is no default button
    EXPECT_TRUE(form.isVisible());
}

}  // namespace
}  // namespace bexorel
