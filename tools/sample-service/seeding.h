#pragma once

#include <QDateTime>

#include <optional>

namespace sample {

class SampleStore;

// Fills an empty store from the fixtures built into the program (seed/library.json and
// seed/extras.json). Every date of the fixtures is moved by the whole days between their
// anchor and now, so the newest saves are always a day or so old.
//
// With `items`, the library holds that many items: the first of the fixtures' items, then
// invented copies of them (new ids and addresses, titles numbered, dates a day earlier per
// round through the fixtures), for measuring the programs at the size of a heavy user.
void seedLibrary(const SampleStore &store, const QDateTime &now,
                 std::optional<qsizetype> items = std::nullopt);

} // namespace sample
