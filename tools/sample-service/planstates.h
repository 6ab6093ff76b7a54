#pragma once

#include "samplestore.h"

#include <QDateTime>
#include <QStringList>

namespace sample {

// Named plans the service can be started with (--plan NAME), so that every card, alert and
// purchase state of the plan page and the Home billing card can be seen and tested. Applying
// one replaces the account's grants, purchases and plan flags; the library's waiting saves stay
// as they are (the seed holds three), except that "out" spends every dreb.
namespace PlanStates {

// "free", "low", "out", "full", "paid", "ending", "founder", "payment-failed", "refunded",
// "disputed".
QStringList names();
// False for a name that is not in names(); nothing is changed then.
bool apply(const SampleStore &store, const QDateTime &now, const QString &name);

} // namespace PlanStates

} // namespace sample
