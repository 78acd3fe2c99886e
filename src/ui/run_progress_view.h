// SPDX-License-Identifier: GPL-3.0-or-later
// The progress of a run in the status bar: a bar of the share of the work
// done and, after the first seconds, the time left. Read from the run four
// times a second on the window's thread; hidden when the run is over.
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;

namespace bexorel {

class RunController;

class RunProgressView : public QWidget {
    Q_OBJECT
public:
    explicit RunProgressView(QWidget* parent);
    // Shows the progress of the run that `run` has just started.
    void follow(RunController* run);
    // The run is over: the view goes.
    void stop();
    // The run is being stopped: the bar and the time left stand still until
    // it is over.
    void freeze();
    // The view reads the run's progress (not frozen, not stopped).
    bool following() const;

    // The texts shown, for tests.
    QString timeLeft() const;
    int percent() const;

private:
    void refresh();

    RunController* run_ = nullptr;
    QProgressBar* bar_;
    QLabel* left_;
    QTimer* timer_;
};

}  // namespace bexorel
