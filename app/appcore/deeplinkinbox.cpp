/*
 * Hands links to the installed handler or parks them; install() delivers nothing parked, so that
 * takes a takeParked() call.
 */
#include "appcore/deeplinkinbox.h"

namespace mavix {

DeepLinkInbox &DeepLinkInbox::shared()
{
    static DeepLinkInbox inbox;
    return inbox;
}

void DeepLinkInbox::deliver(const DeepLink &link)
{
    if (m_handler)
        m_handler(link);
    else
        m_parked = link;
}

quint64 DeepLinkInbox::install(Handler handler)
{
    m_handler = std::move(handler);
    return ++m_token;
}

void DeepLinkInbox::remove(quint64 token)
{
    // After a second install() the token is 2, so remove(1) changes nothing.
    if (token == m_token)
        m_handler = {};
}

std::optional<DeepLink> DeepLinkInbox::takeParked()
{
    return std::exchange(m_parked, std::nullopt);
}

} // namespace mavix
