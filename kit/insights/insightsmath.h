#pragma once

#include <QString>
#include <QStringList>

namespace mavix {

// The pure arithmetic and short texts behind the insights charts. No state: every function
// depends on its arguments alone and never fails.
namespace InsightsMath {

// The eight kinds that have a slot of their own in the kind charts, in chart order. The index of
// a kind in this list (0 to 7) picks its colour; every other kind is drawn as "other".
const QStringList &kindSlots();

// Display name of a kind key (exact, case-sensitive); "Other" for any key not in the table.
QString kindName(const QString &kind);

} // namespace InsightsMath

} // namespace mavix
