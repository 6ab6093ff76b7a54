#pragma once

#include "appcore/sessionguard.h"

#include <QPointer>

#include <concepts>
#include <stop_token>
#include <utility>

namespace mavix {

// What a coroutine that may outlive its caller checks after every wait, in one place: the caller
// is still there, its life (when it has one) has not been stopped, and the session it began in is
// still the current one. The life is the stop token the work runs under: the caller's life, or
// the task's the caller cancels. The session is that of `Owner`'s guard (`owner->session()`): the
// caller's own (Owner is Caller: the app model, the plan model) or another object's (the app
// model's, for work of a view or a flow that talks to the service through it).
//
// Taken when the coroutine starts, before its first co_await; after each co_await the coroutine
// touches its caller only while current() holds. The pointers are checked before the guard is
// asked, so a caller or owner deleted during the wait is never touched.
template<typename Caller, typename Owner = Caller>
class SessionWatch
{
public:
    // A caller that keeps the guard itself.
    explicit SessionWatch(Caller *caller,
                          std::stop_token life = {}) requires std::same_as<Caller, Owner> :
        SessionWatch(caller, caller, std::move(life))
    {
    }
    // A caller that works in the session of `owner`.
    SessionWatch(Caller *caller, Owner *owner, std::stop_token life = {})
        : m_caller(caller)
        , m_owner(owner)
        , m_life(std::move(life))
        , m_session(owner->session().token())
    {
    }

    // The caller is there, its life goes on and the session is still the current one.
    bool current() const { return !m_life.stop_requested() && m_caller && inSession(); }
    // The owner is there and the session is still the current one, whatever became of the
    // caller. An ended session's token is stopped (also by the guard's destruction), so the
    // guard is asked only while it can still be there.
    bool inSession() const
    {
        return m_owner && !m_session.stop().stop_requested()
            && m_owner->session().current(m_session);
    }

    // Null once deleted.
    Caller *caller() const { return m_caller; }
    Caller *operator->() const { return m_caller; }
    Owner *owner() const { return m_owner; }
    // The stop token the work runs under (the caller's life or its task's); never stopped when
    // none was given.
    const std::stop_token &life() const { return m_life; }
    // Stopped when the session ends, for a request that is aborted with its session.
    std::stop_token sessionStop() const { return m_session.stop(); }

private:
    QPointer<Caller> m_caller;
    QPointer<Owner> m_owner;
    std::stop_token m_life;
    SessionGuard::Token m_session;
};

} // namespace mavix
