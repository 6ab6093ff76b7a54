#pragma once

#include "core/clock.h"
#include "core/deadline.h"

#include <QFuture>
#include <QString>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <QCoroTask>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <stop_token>
#include <type_traits>

class QThreadPool;

namespace mavix {

// The keyring took longer than its time limit to answer. The store may still finish the call
// later; nothing is deleted and nobody is signed out because of it.
class KeyringTimeout : public std::runtime_error
{
public:
    KeyringTimeout();

    static inline const QString message = QStringLiteral("The keyring did not answer");
    QString errorDescription() const { return message; }
};

// How long a keyring call may take, and the clock that measures it.
struct KeyringLimit
{
    std::chrono::milliseconds duration = std::chrono::seconds(10);
    std::shared_ptr<Clock> clock = Clock::steady();
};

namespace detail {

// The one thread every keyring call runs on, one call after another: a clear queued before a
// read is done before that read, whichever caller queued them.
QThreadPool &keyringThread();

template<typename T>
QCoro::Task<T> awaitKeyring(QFuture<T> future, std::stop_token)
{
    if constexpr (std::is_void_v<T>)
        co_await future;
    else
        co_return co_await future;
}

// Awaits a queued keyring call against the limit.
template<typename T>
QCoro::Task<T> awaitKeyringCall(QFuture<T> future, KeyringLimit limit)
{
    Operation<T> operation = [future](std::stop_token stop) {
        return awaitKeyring(future, std::move(stop));
    };
    try {
        if constexpr (std::is_void_v<T>)
            co_await raceDeadline<T>(limit.duration, std::move(operation), limit.clock);
        else
            co_return co_await raceDeadline<T>(limit.duration, std::move(operation), limit.clock);
    } catch (const DeadlineExceeded &) {
        throw KeyringTimeout();
    }
}

} // namespace detail

// Queues call() on the keyring thread and returns its result on the calling thread's event loop,
// which keeps turning meanwhile. Throws KeyringTimeout when the limit passes first; the call then
// still runs to its end on the keyring thread and its result is dropped.
//
// Not a coroutine itself: the call (a lambda holding shared stores) goes straight to the
// keyring thread and never into a coroutine frame.
template<typename Call>
auto callKeyring(Call call, KeyringLimit limit) -> QCoro::Task<std::invoke_result_t<Call &>>
{
    return detail::awaitKeyringCall(QtConcurrent::run(&detail::keyringThread(), std::move(call)),
                                    std::move(limit));
}

// Queues call() on the keyring thread without waiting for it: later calls see its effect.
template<typename Call>
void queueKeyring(Call call)
{
    (void)QtConcurrent::run(&detail::keyringThread(), std::move(call));
}

// Runs call() on the keyring thread and blocks the calling thread until it is done. For
// programs without an event loop to keep turning.
template<typename Call>
auto callKeyringBlocking(Call call) -> std::invoke_result_t<Call &>
{
    auto future = QtConcurrent::run(&detail::keyringThread(), std::move(call));
    if constexpr (std::is_void_v<std::invoke_result_t<Call &>>)
        future.waitForFinished();
    else
        return future.result();
}

} // namespace mavix
