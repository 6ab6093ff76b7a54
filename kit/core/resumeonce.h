#pragma once

#include <coroutine>
#include <exception>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace mavix::detail {

// A one-shot hand-over to one awaiting coroutine: the first resume() or fail() delivers, every
// later call is ignored. The awaiter may come before or after the delivery; a delivery that
// finds it waiting resumes it at once, on the delivering thread, outside the lock.
// Await it once.
template<typename T>
class ResumeOnce
{
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

public:
    ResumeOnce() = default;
    ResumeOnce(const ResumeOnce &) = delete;
    ResumeOnce &operator=(const ResumeOnce &) = delete;

    // True when this call delivered, false when an earlier one already had.
    template<typename... Value>
    bool resume(Value &&...value)
    {
        return deliver([&] { m_value.emplace(std::forward<Value>(value)...); });
    }
    bool fail(std::exception_ptr error)
    {
        return deliver([&] { m_error = std::move(error); });
    }

    bool isDone() const
    {
        std::lock_guard locker(m_lock);
        return m_done;
    }

    // co_await: suspends until the delivery (not at all when it came first), then gives the
    // value or rethrows the error.
    auto operator co_await() & { return Awaiter {this}; }

private:
    struct Awaiter
    {
        ResumeOnce *self;

        bool await_ready() const { return self->isDone(); }
        bool await_suspend(std::coroutine_handle<> waiting)
        {
            std::lock_guard locker(self->m_lock);
            if (self->m_done)
                return false;
            self->m_waiting = waiting;
            return true;
        }
        T await_resume() const
        {
            if (self->m_error)
                std::rethrow_exception(self->m_error);
            if constexpr (!std::is_void_v<T>)
                return std::move(*self->m_value);
        }
    };

    template<typename Store>
    bool deliver(Store store)
    {
        std::coroutine_handle<> waiting;
        {
            std::lock_guard locker(m_lock);
            if (m_done)
                return false;
            m_done = true;
            store();
            waiting = std::exchange(m_waiting, {});
        }
        // The resumed coroutine may end and release this object: touch nothing after it.
        if (waiting)
            waiting.resume();
        return true;
    }

    mutable std::mutex m_lock;
    std::coroutine_handle<> m_waiting;
    bool m_done = false;
    std::optional<Stored> m_value;
    std::exception_ptr m_error;
};

} // namespace mavix::detail
