// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/run_controller.h"

#include <exception>
#include <new>
#include <system_error>

#include "engine/thread_count.h"

namespace bexorel {

namespace {
// Carries a run across two threads. start launches a worker whose progress callback leaves values
// in atomics and mutex-guarded slots, then posts queued calls; the deliver functions take them up
// on the window's thread and emit the signals. Success, an exception and a thread that cannot
// start all pass through markEnded, so deliverFinished handles each of these ends alike. The
// destructor does its own shutdown, without a signal.
const QString kOutOfMemory = QStringLiteral("out of memory");
}  // namespace

RunController::RunController(Engine& engine, QObject* parent) : QObject(parent), engine_(engine) {}

RunController::~RunController()
{
    if (!isActive()) return;
    engine_.stop();
    // Must precede the join: a worker blocked in waitWhileHeld would never return. The session
    // goes after the join, as the worker uses it.
    release();
    joinWorker();
    session_.reset();
}

void RunController::joinWorker()
{
    if (worker_.joinable()) worker_.join();
}

void RunController::start(std::unique_ptr<RunSession> session, unsigned threads, std::string separator)
{
    session_ = std::move(session);
    separator_ = std::move(separator);
    pendingKey_.store(kNoSortPending);
    counterPosted_.store(false);
    ended_.store(false);
    error_.clear();
    active_ = true;
    progress_.begin(engine_, threads == 0 ? availableProcessors() : threads);
    auto run = [this, threads] {
        QString error;
        // An exception that left a thread's function would terminate the program, so each kind
        // becomes a text.
        try {
            session_->enumerate([this](std::uint32_t tried) { onProgress(tried); }, threads);
        } catch (const std::bad_alloc&) {
            error = kOutOfMemory;
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        } catch (...) {
            error = QStringLiteral("unknown error");
        }
        {
            std::lock_guard lock(handOverMutex_);
            error_ = error;
        }
        markEnded();
    };
    try {
        // The engine's seam for starting threads serves this one too.
        const ThreadStart& startThread = engine_.seams.startThread;
        worker_ = startThread ? startThread(run) : std::thread(run);
    } catch (const std::system_error& e) {
        // Ends like a run that failed at once: the window shows the error
        // after the (empty) results, and the inputs stay as they are.
        error_ = QStringLiteral("cannot start a thread: ") + QString::fromUtf8(e.what());
        markEnded();
    } catch (const std::bad_alloc&) {
        error_ = kOutOfMemory;
        markEnded();
    }
}

void RunController::markEnded()
{
    ended_.store(true);
    // Queued even when start itself calls this, so finished is never emitted from inside start.
    QMetaObject::invokeMethod(this, "deliverFinished", Qt::QueuedConnection);
}

// On the engine's thread, at a moment when the table is consistent.
void RunController::onProgress(std::uint32_t tried)
{
    waitWhileHeld();
    progress_.atProgressPoint(tried);
    latestTried_.store(tried);
    const int key = pendingKey_.exchange(kNoSortPending);
    if (key != kNoSortPending) {
        // The order asked for is decided here, where the table may be sorted.
        engine_.sortResults(static_cast<SortKey>(key));
        auto shown = std::make_shared<const ShownResults>(takeResults(engine_, separator_));
        {
            std::lock_guard lock(handOverMutex_);
            sortedShown_ = std::move(shown);
        }
        QMetaObject::invokeMethod(this, "deliverSorted", Qt::QueuedConnection);
    }
    // One counter update in the queue at a time, showing the latest count.
    if (!counterPosted_.exchange(true))
        QMetaObject::invokeMethod(this, "deliverProgress", Qt::QueuedConnection);
}

void RunController::deliverProgress()
{
    // Cleared before the count is read. In the other order, a count stored between the two steps
    // would find the flag still set, post nothing and stay unshown.
    counterPosted_.store(false);
    if (isActive()) emit progressed(latestTried_.load());
}

void RunController::deliverSorted()
{
    std::shared_ptr<const ShownResults> shown;
    {
        std::lock_guard lock(handOverMutex_);
        // The move empties the slot, so if two displays were made before the first delivery, the
        // second delivery finds null and emits nothing.
        shown = std::move(sortedShown_);
    }
    if (shown) emit sorted(shown);
}

void RunController::deliverFinished()
{
    // The worker may still be returning after its post; once joined, it no longer touches session_
    // or error_.
    joinWorker();
    progress_.end();
    session_.reset();  // closes the run
    active_ = false;
    emit finished(error_);
}

void RunController::hold()
{
    // The time the run is held is not the run's: its clock stands meanwhile.
    progress_.pause();
    std::lock_guard lock(holdMutex_);
    held_ = true;
}

void RunController::release()
{
    {
        std::lock_guard lock(holdMutex_);
        held_ = false;
    }
    holdChanged_.notify_all();
    progress_.resume();
}

void RunController::waitWhileHeld()
{
    std::unique_lock lock(holdMutex_);
    holdChanged_.wait(lock, [this] { return !held_; });
}

}  // namespace bexorel
