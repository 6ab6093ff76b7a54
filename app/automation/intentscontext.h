#pragma once

#include "client/apiclient.h"
#include "records/deeplink.h"

#include <functional>
#include <memory>
#include <mutex>

namespace mavix {

// What a program gives its intents: how to make the service client and how to hand a link to
// the application. The defaults are the shipped program's: makeAPIClient() and the running
// instance, else a new start of "mavix" that takes the link once it answers.
struct IntentsSetup
{
    std::function<std::unique_ptr<APIClient>()> makeClient;
    // Why the link did not reach the application, for the person; empty when it did.
    std::function<QString(const DeepLink &)> handToApp;
};

// The state the intents of one process share: the intents' client, built by the first intent
// that needs the service and kept until the process ends (intents that need no service never
// build it), and the way to the running application.
class IntentsContext
{
public:
    explicit IntentsContext(IntentsSetup setup = {});
    IntentsContext(const IntentsContext &) = delete;
    IntentsContext &operator=(const IntentsContext &) = delete;

    APIClient &client();
    // Sends the link to the running application, or starts the application and sends it the
    // link once it answers. Why the application did not take it; empty when it did.
    QString handToApp(const DeepLink &link) const;

private:
    IntentsSetup m_setup;
    std::once_flag m_clientOnce;
    std::unique_ptr<APIClient> m_client;
};

} // namespace mavix
