// SPDX-License-Identifier: GPL-3.0-or-later
#include "graph/graph_window.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>

#include "graph/graph_picture.h"
#include "graph/graph_printout.h"
#include "graph/plot_painter.h"
#include "help/help_viewer.h"
#include "report/plot_geometry.h"
#include "widgets/dialogs.h"
#include "widgets/drawing.h"
#include "widgets/menu_keys.h"
#include "widgets/picture_file.h"
#include "widgets/print_service.h"

namespace bexorel {

// Shows the graph of one variant and offers to print, copy or save it. The picture lives in
// image_: FormCreate draws the empty ground there, plotVariant paints over its plot area, and
// showImage hands the result to Image1. plotted_ keeps the variant last drawn, for the title and
// for an SVG that is drawn anew. Printing leaves both aside and asks the print source for current
// data instead. The popup menu opens by mouse or keyboard and leads to the same slots.
TForm2::TForm2(Dialogs& dialogs, PrintService& printService, QWidget* parent)
    // A window of its own, not a dialog: it stays beside the main window,
    // which the window manager does not keep underneath it.
    : QDialog(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      dialogs_(dialogs),
      printService_(printService)
{
    setObjectName("TForm2");
    setWindowTitle(graphCaption(std::nullopt));
    setFixedSize(kGraphWidth, kGraphHeight);

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(0, 0, kGraphWidth, kGraphHeight);
    // With this policy a right click on the label arrives as the signal connected below, not as a
    // context menu event.
    Image1->setContextMenuPolicy(Qt::CustomContextMenu);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    Print1 = PopupMenu1->addAction("Print");
    Print1->setObjectName("Print1");
    Close1 = PopupMenu1->addAction("Close");
    Close1->setObjectName("Close1");
    Copy1 = PopupMenu1->addAction("Copy");
    Copy1->setObjectName("Copy1");
    SaveImage1 = PopupMenu1->addAction("Save Image...");
    SaveImage1->setObjectName("SaveImage1");
    CheckPlan1 = PopupMenu1->addAction("Check Plan...");
    CheckPlan1->setObjectName("CheckPlan1");
    // Nothing is plotted yet, so there is no plan to check; the first plotVariant enables the
    // entry for good.
    CheckPlan1->setEnabled(false);
    connect(CheckPlan1, &QAction::triggered, this, &TForm2::checkPlanRequested);
    connect(Image1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(Image1->mapToGlobal(pos)); });
    connect(Print1, &QAction::triggered, this, &TForm2::Print1Click);
    connect(Close1, &QAction::triggered, this, &TForm2::Close1Click);
    connect(Copy1, &QAction::triggered, this, &TForm2::Copy1Click);
    connect(SaveImage1, &QAction::triggered, this, &TForm2::SaveImage1Click);

    // The cancel button: no size, no focus, never the default for Enter.
    Button1 = new QPushButton(this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(0, 0, 0, 0);
    Button1->setFocusPolicy(Qt::NoFocus);
    Button1->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);

    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { showHelpContext(kGraphHelpContext, this); });

    // Comes last, because it ends in showImage, which needs Image1.
    FormCreate();
}

void TForm2::FormCreate()
{
    // At 96 dots per inch the labels' 8 points are 11 pixels high.
    image_ = screenImage(QSize(kGraphWidth, kGraphHeight));
    QPainter painter(&image_);
    drawEmptyGraph(painter);
    // Painting must have ended before the image is converted for the label.
    painter.end();
    // Made once here; plotting, printing and saving all draw with this set.
    pens_ = makeGraphPens();
    showImage();
}

void TForm2::plotVariant(const PlotInput& input)
{
    QPainter painter(&image_);
    drawVariantPlot(painter, input, pens_);
    painter.end();
    // Set before the title, which is made from it, and together with the image, so that a saved
    // SVG and a saved PNG show the same variant.
    plotted_ = input;
    CheckPlan1->setEnabled(true);
    setWindowTitle(graphCaption(plotted_));
    // The whole names, where the title bar cuts them.
    Image1->setToolTip(QString::fromStdString(input.names));
    showImage();
}

// The label gets a pixmap converted at this moment, so painting into image_ shows only after
// another call.
void TForm2::showImage() { Image1->setPixmap(QPixmap::fromImage(image_)); }

void TForm2::Print1Click()
{
    if (!printSource_) return;
    const GraphPrintData data = printSource_->graphPrintData();
    if (!data.plottable) return;
    if (!printService_.exec(this)) return;
    if (!printGraphPage(printService_.printer(), data, pens_))
        dialogs_.warning(this, printFailedMessage(printService_.printer()));
}

void TForm2::Close1Click() { hide(); }

void TForm2::Copy1Click() { QGuiApplication::clipboard()->setImage(image_); }

void TForm2::SaveImage1Click()
{
    // The save dialog, starting with the graph's own name.
    const QString name = dialogs_.pictureFileName(this, QStringLiteral("graph.png"));
    if (name.isEmpty()) return;
    QString reason;
    if (!saveGraphPicture(name, image_, plotted_, pens_, reason))
        dialogs_.warning(this, pictureNotSavedMessage(name, reason));
}
void TForm2::Button1Click() { hide(); }

void TForm2::keyPressEvent(QKeyEvent* event)
{
    // Only the plain key hides the window, by way of the cancel button, so key and button share
    // one path. Esc with a modifier goes on to the tests below.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Button1->click();
        return;
    }
    if (isMenuKey(*event)) {
        PopupMenu1->popup(keyboardMenuPos());
        return;
    }
    QDialog::keyPressEvent(event);
}

void TForm2::contextMenuEvent(QContextMenuEvent* event)
{
    // A right click on the picture is the picture's own; the Menu key comes
    // to the window.
    if (event->reason() == QContextMenuEvent::Mouse) {
        QDialog::contextMenuEvent(event);
        return;
    }
    PopupMenu1->popup(keyboardMenuPos());
}

// A key press has no mouse position, so the menu opens at the middle of the picture, in the screen
// coordinates that popup takes.
QPoint TForm2::keyboardMenuPos() const { return Image1->mapToGlobal(Image1->rect().center()); }

void TForm2::closeEvent(QCloseEvent* event)
{
    // The window lives until the program ends: closing only hides it.
    hide();
    // QDialog::closeEvent is not called, as it would end the dialog through reject; hiding is all
    // that closing does here.
    event->accept();
}

}  // namespace bexorel
