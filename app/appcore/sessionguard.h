#pragma once

#include <memory>
#include <stop_token>

namespace mavix {

// Tells work that waits whether the session it began in is still the current one. A task takes
// a token when it starts and, after every wait, writes only while current(token) holds; a
// coroutine that may outlive its caller does both through SessionWatch. end() (every sign-out)
// ends the session, so an answer that comes after it, even after a new sign-in, is dropped. Each
// session also has a stop token that end() stops, for requests aborted with their session.
//
// Lives on its owner's thread. Tokens are cheap to copy and may outlive the guard: destroying
// the guard ends its session.
class SessionGuard
{
public:
    class Token
    {
    public:
        // A token of no session: never current.
        Token() = default;
        // Stopped when the session ends; never stopped for a token of no session.
        std::stop_token stop() const;

    private:
        friend class SessionGuard;
        explicit Token(std::shared_ptr<std::stop_source> session)
            : m_session(std::move(session))
        {
        }
        std::shared_ptr<std::stop_source> m_session;
    };

    SessionGuard();
    ~SessionGuard();
    SessionGuard(const SessionGuard &) = delete;
    SessionGuard &operator=(const SessionGuard &) = delete;

    // The current session's token.
    Token token() const { return Token(m_session); }
    bool current(const Token &token) const;
    // Ends the current session and starts the next. A token taken before is never current
    // again, and its stop token is stopped (by then current() already answers false).
    void end();

private:
    std::shared_ptr<std::stop_source> m_session;
};

} // namespace mavix
