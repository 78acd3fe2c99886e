// SPDX-License-Identifier: GPL-3.0-or-later
#include <functional>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "ui/about_box.h"

using bexorel::TForm4;

namespace {

// Builds the About dialog afresh in each test and checks its look, its place over a parent and the
// ways to close it. Controls are found by object name and type, so renaming one in the dialog
// fails these tests. The lookup records a missing control as a failure and still returns the null
// pointer to its caller.
template <class T>
T* child(QWidget& parent, const char* name)
{
    T* w = parent.findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

TEST(AboutBox, CaptionSizeAndFont)
{
    TForm4 box(nullptr);
    EXPECT_EQ(box.objectName(), "TForm4");
    EXPECT_EQ(box.windowTitle(), "About Bexorel");
    EXPECT_EQ(box.size(), QSize(330, 248));
    EXPECT_EQ(box.minimumSize(), box.maximumSize()) << "the border is fixed";
    // Qt returns the family that was asked for, not the font it found, so this holds on machines
    // without that font.
    EXPECT_EQ(box.font().family(), "MS Sans Serif");
    EXPECT_EQ(box.font().pixelSize(), 13);
}

TEST(AboutBox, ControlsHaveTheirTextsAndPlaces)
{
    TForm4 box(nullptr);
    struct Case {
        const char* name;
        QRect geometry;
    };
    const Case cases[] = {
        {"ProgramIcon", QRect(140, 14, 49, 44)},
        {"ProductName", QRect(24, 67, 282, 46)},
        {"OKButton", QRect(121, 199, 89, 33)},
    };
    for (const Case& c : cases) {
        QWidget* w = child<QWidget>(box, c.name);
        // Stops the test before the null pointer is used, which the lookup alone does not do.
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), c.geometry) << c.name;
    }

    QLabel* title = child<QLabel>(box, "ProductName");
    EXPECT_EQ(title->text(), "Bexorel 2");
    // A mask and not an equality, because the alignment may carry a vertical flag as well.
    EXPECT_TRUE(title->alignment() & Qt::AlignHCenter);
    EXPECT_EQ(title->font().family(), "Arial");
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(title->font().pixelSize(), 40);
    EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(128, 0, 0));

    QLabel* version = child<QLabel>(box, "Version");
    EXPECT_EQ(version->text(), "Version 2.00");
    EXPECT_EQ(version->pos(), QPoint(129, 120));

    EXPECT_EQ(child<QPushButton>(box, "OKButton")->text(), "OK");
}

TEST(AboutBox, PictureIsAFlatButtonThatDoesNothing)
{
    TForm4 box(nullptr);
    // The box must be showing first, or the visibility check after the click would prove nothing.
    box.show();
    QToolButton* icon = child<QToolButton>(box, "ProgramIcon");
    EXPECT_TRUE(icon->autoRaise());
    EXPECT_FALSE(icon->icon().isNull()) << "the picture comes from the resources";
    QTest::mouseClick(icon, Qt::LeftButton);
    EXPECT_TRUE(box.isVisible());
}

TEST(AboutBox, CentredOverItsParent)
{
    QWidget owner;
    owner.setGeometry(100, 80, 738, 468);
    owner.show();
    TForm4 box(&owner);
    box.show();
    EXPECT_EQ(box.frameGeometry().center(), owner.frameGeometry().center());
    // Hiding makes the next show a new showing, so the place must be worked out at each show and
    // not once in the constructor.
    box.hide();

    owner.move(300, 200);  // a second showing follows the parent
    box.show();
    EXPECT_EQ(box.frameGeometry().center(), owner.frameGeometry().center());
}

// Closing by the OK button or by Esc ends the modal loop with the result OK.
TEST(AboutBox, OkAndEscCloseWithResultOk)
{
    struct Case {
        const char* how;
        std::function<void(TForm4&)> close;
    };
    // The keys go to the widget that has the focus, as real typing would, or to the box itself if
    // none has it.
    const Case cases[] = {
        {"OK button", [](TForm4& b) { QTest::mouseClick(b.findChild<QPushButton*>("OKButton"), Qt::LeftButton); }},
        {"Enter", [](TForm4& b) { QTest::keyClick(b.focusWidget() ? b.focusWidget() : &b, Qt::Key_Return); }},
        {"Esc", [](TForm4& b) { QTest::keyClick(b.focusWidget() ? b.focusWidget() : &b, Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
        TForm4 box(nullptr);
        // exec blocks until the box closes, so the closing step is queued beforehand and runs once
        // the modal loop has started.
        QTimer::singleShot(0, &box, [&] {
            c.close(box);
            if (box.isVisible()) box.done(-1);  // a failed close must not hang the test
        });
        // QDialog itself answers Esc with Rejected, so this case holds only if the box turns it
        // into Accepted. The fallback result -1 fails here too.
        EXPECT_EQ(box.exec(), QDialog::Accepted) << c.how;
        EXPECT_FALSE(box.isVisible()) << c.how;
    }
}

}  // namespace
