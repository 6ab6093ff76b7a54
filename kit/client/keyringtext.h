#pragma once

#include "client/sessionstore.h"

#include <QString>

#include <optional>

namespace mavix {

// What the programs say when the keyring cannot keep the session, naming what to start or
// unlock. One table for every program; none for a store that stores.
namespace KeyringText {

// The app, once per run, where the user is: the sign-in lasts for this run only.
std::optional<QString> forApp(StoreOutcome outcome);
// The share program, the intents and the browser host in place of "sign in first": they can
// only read the session the app keeps in the keyring.
std::optional<QString> forOtherPrograms(StoreOutcome outcome);

} // namespace KeyringText

} // namespace mavix
