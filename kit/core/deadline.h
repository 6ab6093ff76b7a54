#pragma once

#include "core/clock.h"
#include "core/resumeonce.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <type_traits>

namespace mavix {

// The error of work that ran past its time limit. Its text may be shown as it is.
class DeadlineExceeded : public std::exception
{
public:
    static QString message()
    {
        return QStringLiteral("That took too long. Close this and try again.");
    }
    QString errorDescription() const { return message(); }
    const char *what() const noexcept override;

    friend bool operator==(const DeadlineExceeded &, const DeadlineExceeded &) { return true; }
};

namespace detail {

template<typename T>
using Operation = std::function<QCoro::Task<T>(std::stop_token)>;

// What the operation and the timer share: the first of them to deliver decides the outcome.
template<typename T>
struct DeadlineRace
{
    ResumeOnce<T> outcome;
    std::stop_source work; // asks the operation to stop once the time is up
    std::stop_source timer; // ends the timer's sleep once the operation has delivered
};

template<typename T>
QCoro::Task<void> runOperation(std::shared_ptr<DeadlineRace<T>> race, Operation<T> operation)
{
    std::exception_ptr error;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await operation(race->work.get_token());
            value.emplace(true);
        } else {
            value.emplace(co_await operation(race->work.get_token()));
        }
    } catch (...) {
        error = std::current_exception();
    }
    bool delivered = false;
    if (error)
        delivered = race->outcome.fail(error);
    else if constexpr (std::is_void_v<T>)
        delivered = race->outcome.resume();
    else
        delivered = race->outcome.resume(std::move(*value));
    if (delivered)
        race->timer.request_stop();
}

template<typename T>
QCoro::Task<void> runTimer(std::shared_ptr<DeadlineRace<T>> race, std::shared_ptr<Clock> clock,
                           Clock::Duration limit)
{
    try {
        co_await clock->sleep(limit, race->timer.get_token());
    } catch (...) {
        // A sleep that fails ends the wait all the same.
    }
    if (race->outcome.fail(std::make_exception_ptr(DeadlineExceeded())))
        race->work.request_stop();
}

template<typename T>
QCoro::Task<T> raceDeadline(Clock::Duration limit, Operation<T> operation,
                            std::shared_ptr<Clock> clock)
{
    const auto race = std::make_shared<DeadlineRace<T>>();
    // Both run detached and end on their own; the outcome keeps only the first delivery.
    (void)runOperation<T>(race, std::move(operation));
    (void)runTimer<T>(race, std::move(clock), limit);
    co_return co_await race->outcome;
}

} // namespace detail

// Runs operation(stopToken) against a time limit in seconds. Gives the operation's value or
// rethrows its error when it ends first; throws DeadlineExceeded when the limit passes first,
// and then requests a stop through the token (an operation that ignores it runs on, and what it
// delivers later is dropped). A limit of zero or less ends the wait at the next turn of the
// event loop. Runs on the calling thread's event loop.
//
// The operation is a callable that starts a coroutine and returns its task; never make the
// callable itself a coroutine lambda with captures (its captures die before the task ends).
template<typename Operation>
auto withDeadline(double seconds, Operation operation,
                  std::shared_ptr<Clock> clock = Clock::steady())
{
    using Result = typename std::invoke_result_t<Operation &, std::stop_token>::value_type;
    return detail::raceDeadline<Result>(Clock::fromSeconds(seconds),
                                        detail::Operation<Result>(std::move(operation)),
                                        std::move(clock));
}

} // namespace mavix
