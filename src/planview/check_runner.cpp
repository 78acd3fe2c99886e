// SPDX-License-Identifier: GPL-3.0-or-later
#include "planview/check_runner.h"

#include <exception>
#include <new>
#include <system_error>

namespace bexorel {

// Runs each piece of work on a thread of its own and reports back through queued calls on this
// object's thread. start asks the current job to stop but does not wait for it, so older jobs stay
// in jobs_ until their ends are delivered. Calls in the queue carry a job's number, not its
// pointer, since the job may be gone by then. jobs_ and current_ have no lock, so start and stop
// belong on this object's thread.
CheckRunner::CheckRunner(QObject* parent) : QObject(parent) {}

CheckRunner::~CheckRunner()
{
    // Every job is told to stop before the first is joined, so they wind down together. The
    // threads use this object and their jobs, so they must end before either goes.
    for (const auto& job : jobs_) job->stop.store(true);
    for (const auto& job : jobs_)
        if (job->thread.joinable()) job->thread.join();
}

int CheckRunner::start(Work work)
{
    if (current_) current_->stop.store(true);
    auto job = std::make_unique<Job>();
    // The job itself stays in place when its owner moves into the list, so the thread may use this
    // pointer until deliverEnd removes the job.
    Job* j = job.get();
    j->number = ++lastNumber_;
    jobs_.push_back(std::move(job));
    current_ = j;
    auto run = [this, j, work = std::move(work)] {
        // An exception leaving a thread's function would end the program, so each kind becomes an
        // error text.
        try {
            work(j->stop, [this, j](double fraction) {
                // Kept in whole thousandths: 0.4567 is stored as 456 and reported as 0.456.
                j->permille.store(static_cast<int>(fraction * 1000));
                // One progress update in the queue at a time, showing the latest.
                if (!j->progressPosted.exchange(true))
                    QMetaObject::invokeMethod(this, "deliverProgress", Qt::QueuedConnection, Q_ARG(int, j->number));
            });
        } catch (const std::bad_alloc&) {
            j->error = QStringLiteral("not enough memory");
        } catch (const std::exception& e) {
            j->error = QString::fromUtf8(e.what());
        } catch (...) {
            j->error = QStringLiteral("unknown error");
        }
        postEnd(*j);
    };
    try {
        j->thread = std::thread(std::move(run));
    } catch (const std::system_error& e) {
        j->error = QStringLiteral("cannot start a thread: ") + QString::fromUtf8(e.what());
        // The end still comes through the queue, so finished follows only after start has returned
        // the number.
        postEnd(*j);
    }
    return j->number;
}

void CheckRunner::stop()
{
    if (current_) current_->stop.store(true);
}

void CheckRunner::postEnd(const Job& job)
{
    QMetaObject::invokeMethod(this, "deliverEnd", Qt::QueuedConnection, Q_ARG(int, job.number));
}

CheckRunner::Job* CheckRunner::job(int number) const
{
    for (const auto& j : jobs_)
        if (j->number == number) return j.get();
    return nullptr;
}

void CheckRunner::deliverProgress(int number)
{
    Job* j = job(number);
    if (!j) return;
    // Cleared before the value is read: progress stored after that posts a new update, so the
    // latest value is not lost.
    j->progressPosted.store(false);
    if (j == current_) emit progressed(j->permille.load() / 1000.0);
}

void CheckRunner::deliverEnd(int number)
{
    Job* job = this->job(number);
    if (!job) return;
    // The thread has posted its end as its last act: joining it is immediate.
    if (job->thread.joinable()) job->thread.join();
    // All that is needed later is copied now, because the removal below destroys the job.
    const bool latest = job == current_;
    const bool stopped = job->stop.load();
    const QString error = job->error;
    jobs_.remove_if([job](const std::unique_ptr<Job>& j) { return j.get() == job; });
    // A job replaced by a newer one ends silently.
    if (!latest) return;
    // Cleared before the signal, so that a slot may call start at once without its new job being
    // forgotten.
    current_ = nullptr;
    emit finished(number, stopped, error);
}

}  // namespace bexorel
