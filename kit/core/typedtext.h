#pragma once

#include <QString>

namespace mavix {

// What people type into fields, made ready to send.
namespace TypedText {

// True for white space that typing leaves at the ends of a line: Unicode's space separators and
// the tab. Line breaks are not blanks.
bool isBlank(QChar c);

// The text without leading and trailing blanks; line breaks at the ends stay.
QString trimmedOfBlanks(const QString &text);

} // namespace TypedText

} // namespace mavix
