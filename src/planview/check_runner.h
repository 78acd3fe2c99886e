// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a plan check on a thread of its own and hands its progress and end to
// the window's thread. A new check asks the one before to stop and forgets
// it; only the latest check's end is reported. Nothing waits on the window's
// thread but the destructor, which stops every check still going.
#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <thread>

namespace bexorel {

class CheckRunner : public QObject {
    Q_OBJECT
public:
    // The work of one check, on its thread: it looks at stop often, reports
    // its progress from 0 to 1 and keeps its results where its caller reads
    // them once `finished` has come. An exception ends it with its text.
    using Progress = std::function<void(double fraction)>;
    using Work = std::function<void(const std::atomic<bool>& stop, const Progress& progress)>;

    explicit CheckRunner(QObject* parent = nullptr);
    ~CheckRunner() override;

    // Starts the work; a check still going is asked to stop and forgotten.
    // Returns the new check's number.
    int start(Work work);
    // Asks the latest check to stop; its `finished` still comes.
    void stop();
    // From start until the latest check's `finished` has been emitted.
    bool isRunning() const { return current_ != nullptr; }
    // Checks whose threads have not been joined yet, the latest included.
    int threadsAlive() const { return static_cast<int>(jobs_.size()); }

signals:
    void progressed(double fraction);
    // The latest check has ended: stopped when Stop or a newer check came
    // first, error the text of what ended it, empty when nothing did.
    void finished(int check, bool stopped, const QString& error);

private slots:
    // On the window's thread, posted by a check's thread; by number, as the
    // sanitizer sees a posted number handed over, not a posted functor.
    void deliverProgress(int number);
    void deliverEnd(int number);

private:
    struct Job {
        int number = 0;
        std::atomic<bool> stop{false};
        std::atomic<int> permille{0};
        std::atomic<bool> progressPosted{false};
        std::thread thread;
        QString error;  // written by the job's thread before it posts its end
    };
    Job* job(int number) const;
    void postEnd(const Job& job);

    std::list<std::unique_ptr<Job>> jobs_;
    Job* current_ = nullptr;
    int lastNumber_ = 0;
};

}  // namespace bexorel
