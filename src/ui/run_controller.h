// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the enumeration of a begun run session on a worker thread and hands
// its progress, re-sorted displays and end to the window's thread, where the
// session is closed.
#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "report/run_progress.h"
#include "engine/run_session.h"
#include "ui/shown_results.h"

namespace bexorel {

class RunController : public QObject {
    Q_OBJECT
public:
    explicit RunController(Engine& engine, QObject* parent = nullptr);
    ~RunController() override;

    // Enumerates the session, which has begun, on the worker; the session
    // is closed on the window's thread before `finished` is emitted. When
    // no thread can be started, the run ends at once with that error.
    void start(std::unique_ptr<RunSession> session, unsigned threads, std::string separator);
    // From start until `finished` has been emitted.
    bool isActive() const { return active_; }
    // The enumeration has returned: the run stores nothing more, and its
    // `finished` is on its way (or delivered).
    bool hasEnded() const { return ended_.load(); }

    // A display by key, made at the run's next progress point, when the
    // table may be read; the latest request wins.
    void requestSort(SortKey key) { pendingKey_.store(key); }

    // While held, the run waits at its next progress point (a question
    // about ending the run is open), and its progress's clock stands.
    void hold();
    void release();

    // The share of the run done and its time left, while it is active.
    RunProgress& progress() { return progress_; }

signals:
    void progressed(quint32 variantsTried);
    void sorted(std::shared_ptr<const ShownResults> shown);
    // The enumeration has returned; error is the text of an error that
    // ended it, empty when none did.
    void finished(const QString& error);

private slots:
    // On the window's thread, posted by the worker.
    void deliverProgress();
    void deliverSorted();
    void deliverFinished();

private:
    void onProgress(std::uint32_t tried);
    // From any thread: the run has ended; its end reaches the window's thread.
    void markEnded();
    void waitWhileHeld();
    void joinWorker();

    Engine& engine_;
    std::unique_ptr<RunSession> session_;  // from start until the run's end is delivered
    std::string separator_;
    std::thread worker_;
    bool active_ = false;  // read and written on the window's thread only
    std::atomic<int> pendingKey_{kNoSortPending};
    static constexpr int kNoSortPending = -1;
    std::atomic<std::uint32_t> latestTried_{0};
    std::atomic<bool> counterPosted_{false};
    std::atomic<bool> ended_{false};
    std::mutex handOverMutex_;  // guards the two hand-over slots below
    std::shared_ptr<const ShownResults> sortedShown_;
    QString error_;
    std::mutex holdMutex_;
    std::condition_variable holdChanged_;
    bool held_ = false;
    RunProgress progress_;
};

}  // namespace bexorel
