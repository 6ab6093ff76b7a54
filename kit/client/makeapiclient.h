#pragma once

#include "client/apiclient.h"

#include <QUrl>

#include <memory>

namespace mavix {

// A new client as the helper programs build one for each piece of work: the compiled-in service
// origin (MavixConfig::baseURL()), the shared keychain session of KeychainSessionStore's default
// group, the app-group cache folder and a device-id store in memory that holds no id. The
// session is read from the keychain on every request, so a client never goes stale across a
// sign-in or sign-out made elsewhere.
std::unique_ptr<APIClient> makeAPIClient();
// The same client of the service at another origin.
std::unique_ptr<APIClient> makeAPIClient(QUrl base);

} // namespace mavix
