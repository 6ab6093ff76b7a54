#pragma once

#include "core/clock.h"

#include <QCoroTask>

#include <memory>
#include <stop_token>
#include <vector>

namespace mavix {

namespace detail {
template<typename T>
class ResumeOnce;
}

// The handle of a task that a model starts and keeps: the model cancels it through the handle,
// and anyone may await its end. The task itself holds the handle too (as a shared pointer), so
// the handle outlives a model that is destroyed while the task still runs.
//
// Cancelling only asks: the task sees it through token() (a stop callback aborts its request,
// the clock's sleep wakes early) and checks isCancelled() after every wait. Used on one thread.
class ModelTask
{
public:
    ModelTask() = default;
    ~ModelTask();
    ModelTask(const ModelTask &) = delete;
    ModelTask &operator=(const ModelTask &) = delete;

    std::stop_token token() const { return m_stop.get_token(); }
    bool isCancelled() const { return m_stop.stop_requested(); }
    void cancel() { m_stop.request_stop(); }

    bool isFinished() const { return m_finished; }
    // Called by the task as it ends, however it ends; resumes everyone awaiting it.
    void finish();

    // Completes when the task has finished (at once when it already has). Any number of
    // awaiters.
    static QCoro::Task<void> finished(std::shared_ptr<ModelTask> task);

private:
    std::stop_source m_stop;
    bool m_finished = false;
    std::vector<std::shared_ptr<detail::ResumeOnce<void>>> m_waiters;
};

// Completes at the next turn of the calling thread's event loop, or at once when the token is
// stopped (on this thread). A task that a model starts without a delay waits for this first, so
// a task that the very next change cancels has sent nothing yet.
QCoro::Task<void> nextTurn(std::stop_token stop = {});

// The wait before a task's work: the delay on the clock, cut short when the token is stopped;
// without a delay, the next turn of the event loop. Never throws.
QCoro::Task<void> pauseBeforeWork(std::shared_ptr<Clock> clock, Clock::Duration delay,
                                  std::stop_token stop);

} // namespace mavix
