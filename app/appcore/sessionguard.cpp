/*
 * Gives each session its own stop source, shared with its tokens, so comparing pointers tells
 * whether a token is current.
 */
#include "sessionguard.h"

#include <utility>

namespace mavix {

std::stop_token SessionGuard::Token::stop() const
{
    return m_session ? m_session->get_token() : std::stop_token();
}

SessionGuard::SessionGuard()
    : m_session(std::make_shared<std::stop_source>())
{
}

SessionGuard::~SessionGuard()
{
    m_session->request_stop();
}

bool SessionGuard::current(const Token &token) const
{
    return token.m_session == m_session && !m_session->stop_requested();
}

void SessionGuard::end()
{
    // Swapped before stopping: stop callbacks run inside request_stop() and must already find the
    // next session.
    const std::shared_ptr<std::stop_source> ended
        = std::exchange(m_session, std::make_shared<std::stop_source>());
    ended->request_stop();
}

} // namespace mavix
