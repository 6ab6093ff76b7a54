/*
 * Fills in whichever setup functions the caller left empty, then serves the shared client and the
 * hand-over through them.
 */
#include "intentscontext.h"

#include "client/makeapiclient.h"
#include "instance/instancehandover.h"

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
            return InstanceHandover::problemText(InstanceHandover::handOver(link.urlText()));
        };
}

APIClient &IntentsContext::client()
{
    // Concurrent first calls build one client. If makeClient throws, the flag stays unset and the
    // next call tries again.
    std::call_once(m_clientOnce, [this] { m_client = m_setup.makeClient(); });
    return *m_client;
}

QString IntentsContext::handToApp(const DeepLink &link) const
{
    return m_setup.handToApp(link);
}

} // namespace mavix
