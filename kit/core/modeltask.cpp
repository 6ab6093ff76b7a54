#include "modeltask.h"

#include "core/resumeonce.h"

#include <QObject>

#include <utility>

namespace mavix {

ModelTask::~ModelTask()
{
    // Nobody can finish the task any more: let its awaiters go.
    finish();
}

void ModelTask::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    const auto waiters = std::exchange(m_waiters, {});
    for (const auto &waiter : waiters)
        waiter->resume();
}

QCoro::Task<void> ModelTask::finished(std::shared_ptr<ModelTask> task)
{
    if (task->m_finished)
        co_return;
    const auto waiter = std::make_shared<detail::ResumeOnce<void>>();
    task->m_waiters.push_back(waiter);
    co_await *waiter;
}

QCoro::Task<void> nextTurn(std::stop_token stop)
{
    if (stop.stop_requested())
        co_return;
    const auto turn = std::make_shared<detail::ResumeOnce<void>>();
    // A posted call to an object of this thread runs at the event loop's next turn here; it is
    // dropped with the object when the stop came first.
    QObject context;
    QMetaObject::invokeMethod(
        &context,
        [turn] {
            const auto keep = turn; // the resumed wait ends and frees this call
            keep->resume();
        },
        Qt::QueuedConnection);
    const std::stop_callback onStop(stop, [turn] {
        const auto keep = turn;
        keep->resume();
    });
    co_await *turn;
}

QCoro::Task<void> pauseBeforeWork(std::shared_ptr<Clock> clock, Clock::Duration delay,
                                  std::stop_token stop)
{
    try {
        if (delay > Clock::Duration::zero())
            co_await clock->sleep(delay, stop);
        else
            co_await nextTurn(stop);
    } catch (...) {
        // A sleep that fails counts as one that ended; the caller checks for cancellation next.
    }
}

} // namespace mavix
