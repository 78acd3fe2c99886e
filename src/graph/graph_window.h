// SPDX-License-Identifier: GPL-3.0-or-later
// The graph window TForm2: the probability of reaching the target against the
// static portion for one variant.
#pragma once

#include <QDialog>
#include <QImage>

#include <optional>

#include "graph/graph_pens.h"
#include "graph/graph_print_source.h"
#include "report/graph_types.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace bexorel {

class Dialogs;
class PrintService;

class TForm2 : public QDialog {
    Q_OBJECT
public:
    // The boxes, the print dialog and the save dialog come from dialogs.
    TForm2(Dialogs& dialogs, PrintService& printService, QWidget* parent = nullptr);

    // Redraws the plot area for the variant; the caller shows the window.
    void plotVariant(const PlotInput& input);
    void setPrintSource(GraphPrintSource* source) { printSource_ = source; }

    // The picture of Image1, kept while the window is hidden.
    const QImage& image() const { return image_; }
    const GraphPens& pens() const { return pens_; }

public slots:
    void Print1Click();
    void Close1Click();
    void Button1Click();
    void Copy1Click();
    void SaveImage1Click();

signals:
    // "Check Plan...": the plan check of the variant plotted.
    void checkPlanRequested();

protected:
    // Esc hides the window; Shift+F10 and the Menu key open its popup menu.
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void showImage();
    // Where the popup menu opened from the keyboard appears.
    QPoint keyboardMenuPos() const;

    Dialogs& dialogs_;
    PrintService& printService_;
    GraphPrintSource* printSource_ = nullptr;
    QImage image_;
    GraphPens pens_;
    std::optional<PlotInput> plotted_;
    QLabel* Image1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Print1 = nullptr;
    QAction* Close1 = nullptr;
    QAction* Copy1 = nullptr;
    QAction* SaveImage1 = nullptr;
    QAction* CheckPlan1 = nullptr;
    QPushButton* Button1 = nullptr;
};

}  // namespace bexorel
