// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/status_bar.h"

#include <QLabel>

namespace bexorel {

// A row of sunken text labels, one per entry of widths, created once here and laid out by hand at
// each resize. The labels are children of the frame, which deletes them.
StatusPanels::StatusPanels(const QList<int>& widths, QWidget* parent)
    : QFrame(parent), widths_(widths)
{
    for (int i = 0; i < widths_.size(); ++i) {
        auto* panel = new QLabel(this);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        panels_ << panel;
    }
}

QString StatusPanels::panelText(int panel) const { return panels_.value(panel)->text(); }

void StatusPanels::setPanelText(int panel, const QString& text)
{
    // value() gives null for an index outside the list, so such a text is dropped.
    if (QLabel* p = panels_.value(panel)) p->setText(text);
}

void StatusPanels::setPanelToolTip(int panel, const QString& text)
{
    if (QLabel* p = panels_.value(panel)) p->setToolTip(text);
}

QString StatusPanels::panelToolTip(int panel) const { return panels_.value(panel)->toolTip(); }

void StatusPanels::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Panels 2 pixels inside the bar, 2 apart, as the status bars of old.
    int x = 0;
    for (int i = 0; i < panels_.size(); ++i) {
        // With widths 100, 50 and 80 in a bar 300 wide, the panels start at 0, 100 and 150 and are
        // 98, 48 and 150 wide: the last width is not used.
        const bool last = i + 1 == panels_.size();
        const int w = last ? width() - x : widths_[i];
        panels_[i]->setGeometry(x, 2, last ? w : w - 2, height() - 2);
        x += w;
    }
}

}  // namespace bexorel
