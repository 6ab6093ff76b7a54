/*
 * Puts together an API client from a service origin, a session store on the shared keychain group,
 * a default cache and a new in-memory device-id store.
 */
#include "makeapiclient.h"

#include "client/keychainstore.h"
#include "core/mavixconfig.h"

namespace mavix {

std::unique_ptr<APIClient> makeAPIClient()
{
    return makeAPIClient(MavixConfig::baseURL());
}

std::unique_ptr<APIClient> makeAPIClient(QUrl base)
{
    return std::make_unique<APIClient>(
        std::move(base),
        std::make_shared<KeychainSessionStore>(KeychainSessionStore::defaultGroup()), Cache(),
        std::make_shared<MemoryDeviceIDStore>());
}

} // namespace mavix
