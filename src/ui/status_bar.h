// SPDX-License-Identifier: GPL-3.0-or-later
// StatusBar1: a status bar of panels at fixed widths, the last one reaching
// to the right edge.
#pragma once

#include <QFrame>
#include <QList>

class QLabel;

namespace bexorel {

class StatusPanels : public QFrame {
    Q_OBJECT
public:
    StatusPanels(const QList<int>& widths, QWidget* parent);
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text);
    // The panel's tooltip: its whole text where the panel may cut it.
    void setPanelToolTip(int panel, const QString& text);
    QString panelToolTip(int panel) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<int> widths_;
    QList<QLabel*> panels_;
};

}  // namespace bexorel
