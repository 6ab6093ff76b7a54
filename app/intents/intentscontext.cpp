/*
 * Supplies an API client and a way to hand a link to the app, each from the setup if given there
 * and from a default otherwise.
 */
#include "intentscontext.h"

#include "client/makeapiclient.h"
#include "instance/instanceforwarder.h"

namespace mavix {

IntentsContext::IntentsContext(IntentsSetup setup)
    : m_setup(std::move(setup))
{
    if (!m_setup.makeClient)
        m_setup.makeClient = [] {
            return makeAPIClient();
        };
    if (!m_setup.handToApp)
        m_setup.handToApp = [](const DeepLink &link) {
            return InstanceForwarder::sendOrStart(link.urlText());
        };
}

APIClient &IntentsContext::client()
{
    // Concurrent first callers wait for a single making of the client, and later calls reuse it.
    std::call_once(m_clientOnce, [this] { m_client = m_setup.makeClient(); });
    return *m_client;
}

bool IntentsContext::handToApp(const DeepLink &link) const
{
    return m_setup.handToApp(link);
}

} // namespace mavix
