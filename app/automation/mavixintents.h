#pragma once

#include "intentscontext.h"

#include "intents/intentcommand.h"

#include <QString>

#include <exception>
#include <memory>

namespace mavix {

// The application's intents and shortcuts, as `mavix intent` runs and lists them:
//   save-link, save-text, find-items  talk to the service through the context's client, after
//                                     the sign-in check; saves go out as context "shortcut",
//                                     surface "siri";
//   open-item, search, save-clipboard hand a "mavix" link to the running application (or start
//                                     it with the link); no request, no sign-in check;
//   items                             the item entity's query: by --id, by --matching text, or
//                                     the suggested items.
IntentCatalog mavixIntents(std::shared_ptr<IntentsContext> context);

// The text a failed intent reports: the signed-out text, the keyring's, the service's message
// or the failure's own.
QString describeIntentFailure(std::exception_ptr failure);

} // namespace mavix
