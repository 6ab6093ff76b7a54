#pragma once

#include "intentscontext.h"
#include "itementity.h"

#include "client/cache.h"

#include <QList>
#include <QStringList>

#include <QCoroTask>

#include <memory>

namespace mavix {

// How items are found by id, by typed text, and offered before anything is typed.
namespace ItemQuery {

// Throws IntentError when no session is stored (also for no ids). Asks for one id at a time,
// in order, and keeps the order. An id the service refuses (a status other than 401) or that
// names no item is left out; a 401 ends the query with IntentError, a failure without an
// answer (network, time-out, keyring) with that failure.
QCoro::Task<QList<ItemEntity>> entities(std::shared_ptr<IntentsContext> context, QStringList ids);
// Throws IntentError when no session is stored; the service's suggestions for the text as
// typed, in its order. A failure is thrown.
QCoro::Task<QList<ItemEntity>> matching(std::shared_ptr<IntentsContext> context, QString text);
// The recent rows the application keeps for the widgets; none without a readable file. Checks
// no session and sends nothing.
QList<ItemEntity> suggested(const Cache &cache = Cache());

// The sign-in check of every intent that talks to the service: throws IntentError when the
// store holds no session (keyringRefused when no keyring answers or it is locked),
// KeyringTimeout when the keyring does not answer in time.
QCoro::Task<> requireSignedIn(std::shared_ptr<IntentsContext> context);

} // namespace ItemQuery

} // namespace mavix
