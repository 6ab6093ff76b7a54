#pragma once

#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <QtGlobal>

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <optional>
#include <type_traits>
#include <variant>

namespace mavix::test {

// What a task ended with: its value, or the error it threw.
template<typename T>
struct Outcome
{
    std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> value;
    std::exception_ptr error;

    bool failed() const { return error != nullptr; }
    // The error's what(), or empty when there is none.
    QString errorText() const
    {
        if (!error)
            return {};
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        } catch (...) {
            return QStringLiteral("unknown error");
        }
    }
    // True when the error is of type E.
    template<typename E>
    bool failedWith() const
    {
        if (!error)
            return false;
        try {
            std::rethrow_exception(error);
        } catch (const E &) {
            return true;
        } catch (...) {
            return false;
        }
    }
};

namespace detail {

// Catches what the task throws: QCoro::waitFor hangs when the awaited task throws.
template<typename T>
QCoro::Task<> capture(QCoro::Task<T> task, Outcome<T> *outcome, bool *done, QEventLoop *loop)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome->value.emplace();
        } else {
            outcome->value.emplace(co_await std::move(task));
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
    *done = true;
    loop->quit();
}

} // namespace detail

inline constexpr std::chrono::milliseconds awaitLimit = std::chrono::seconds(30);

// Runs the calling thread's event loop until the task ends and returns what it ended with. A
// task still running after the limit stops the test program: it would otherwise hang.
template<typename T>
Outcome<T> waitForOutcome(QCoro::Task<T> task, std::chrono::milliseconds limit = awaitLimit)
{
    Outcome<T> outcome;
    bool done = false;
    QEventLoop loop;
    auto runner = detail::capture(std::move(task), &outcome, &done, &loop);
    if (!done) {
        QTimer::singleShot(limit, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!done)
        qFatal("a task did not finish in time");
    return outcome;
}

// The same, giving the task's value or rethrowing its error.
template<typename T>
T await(QCoro::Task<T> task, std::chrono::milliseconds limit = awaitLimit)
{
    Outcome<T> outcome = waitForOutcome(std::move(task), limit);
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome.value);
}

} // namespace mavix::test
