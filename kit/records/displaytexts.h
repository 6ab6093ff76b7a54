#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace mavix {

// The words shown for an item's processing status ("read" is "Read", "enriched" is "Filed").
// Exact, case-sensitive matches; any other status is shown as it came.
QString statusLabel(const QString &status);

// The colour family of a list, from its name lower-cased (not trimmed): "to read" is "read",
// "reference" is "ref", and so on. None for other names.
std::optional<QString> listTone(const QString &name);

// The name of a language given by its tag ("ja", "en-GB") as written in `locale` ("Japanese",
// "English (United Kingdom)" in English); the tag itself when it names no language known here
// or is not a tag at all.
QString languageName(const QString &tag, const QLocale &locale);

// The address less one leading "http://" or "https://" (lower case only, as links are written).
QString withoutScheme(const QString &address);

} // namespace mavix
