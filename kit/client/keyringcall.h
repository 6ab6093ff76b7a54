#pragma once

#include "client/keyringtimeout.h"
#include "core/deadline.h"

#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <QCoroTask>

#include <algorithm>
#include <future>
#include <memory>
#include <optional>
#include <stop_token>
#include <type_traits>

namespace mavix {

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

// Starts call() on the keyring thread; its result comes through a promise, not a QFuture:
// QFuture's waits run a call that is still queued on the waiting thread itself, ahead of the
// calls queued before it (a clear queued by endSession() would then land after the read that
// follows it).
template<typename Call>
auto startKeyring(Call call) -> std::future<std::invoke_result_t<Call &>>
{
    using Result = std::invoke_result_t<Call &>;
    auto done = std::make_shared<std::promise<Result>>();
    std::future<Result> result = done->get_future();
    keyringThread().start([call = std::move(call), done]() mutable {
        if constexpr (std::is_void_v<Result>) {
            call();
            done->set_value();
        } else {
            done->set_value(call());
        }
    });
    return result;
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
    return detail::startKeyring(std::move(call)).get();
}

// Runs call() on the keyring thread and blocks the calling thread until it is done or the
// limit has passed on the limit's clock: nothing when the keyring did not answer in time (the
// call still runs to its end and its result is dropped). For what a program must know before
// its event loop runs.
template<typename Call>
auto callKeyringWithin(Call call, const KeyringLimit &limit)
    -> std::optional<std::invoke_result_t<Call &>>
{
    static_assert(!std::is_void_v<std::invoke_result_t<Call &>>,
                  "a call without a result needs no answer");
    constexpr std::chrono::milliseconds slice {10};
    auto result = detail::startKeyring(std::move(call));
    const Clock::TimePoint deadline = limit.clock->now() + limit.duration;
    for (;;) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - limit.clock->now());
        if (result.wait_for(std::clamp(left, std::chrono::milliseconds(0), slice))
            == std::future_status::ready)
            return result.get();
        if (left <= std::chrono::milliseconds(0))
            return std::nullopt;
    }
}

} // namespace mavix
