#pragma once

#include <QDateTime>

namespace sample {

class SampleStore;

// Fills an empty store from the fixtures built into the program (seed/library.json and
// seed/extras.json). Every date of the fixtures is moved by the whole days between their
// anchor and now, so the newest saves are always a day or so old.
void seedLibrary(const SampleStore &store, const QDateTime &now);

} // namespace sample
