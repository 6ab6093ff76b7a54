#pragma once

#include "records/jsonreader.h"

#include <QStringList>

namespace mavix {

// The keyed JSON form of a tagged value: an object with exactly one member, named after the
// case, holding the payload object. Keys that name no case are not counted.
// Returns the position in caseNames of the one case key present; throws DecodingError at the
// reader's path with "Invalid number of keys found, expected one." for none or several.
qsizetype singleCaseIndex(const JsonReader &reader, const QStringList &caseNames);

} // namespace mavix
