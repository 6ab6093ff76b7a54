#pragma once

#include <QEventLoop>
#include <QTimer>
#include <QtGlobal>

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <optional>
#include <type_traits>

namespace mavix::test {

namespace detail {

template<typename T>
struct Outcome
{
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value {};
    std::exception_ptr error;
    bool done = false;
};

// Catches what the task throws: QCoro::waitFor hangs when the awaited task throws.
template<typename T>
QCoro::Task<> capture(QCoro::Task<T> task, Outcome<T> *outcome, QEventLoop *loop)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            outcome->value.emplace(co_await std::move(task));
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
    loop->quit();
}

} // namespace detail

// Runs the calling thread's event loop until the task ends, then returns its value or rethrows
// its exception. A task that is still running after the timeout aborts the test program.
template<typename T>
T await(QCoro::Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(30))
{
    detail::Outcome<T> outcome;
    QEventLoop loop;
    auto runner = detail::capture(std::move(task), &outcome, &loop);
    if (!outcome.done) {
        QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!outcome.done)
        qFatal("a task did not finish in time");
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome.value);
}

} // namespace mavix::test
