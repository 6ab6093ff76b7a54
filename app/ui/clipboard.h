#pragma once

#include <QString>

#include <optional>

class QClipboard;
class QUrl;

namespace mavix {

// The text of the clipboard, preferring an address: the first address of its URL list
// ("text/uri-list", as Qt hands it out: each entry re-serialised through QUrl), else its plain
// text, else none (for example when it holds only an image). The text is neither trimmed nor
// checked.
std::optional<QString> clipboardText();
// Empties the clipboard, then puts the address on it as plain text, nothing else (the program's
// DesktopHooks::copyLink).
void copyLink(const QUrl &url);
std::optional<QString> clipboardText(const QClipboard *clipboard);

} // namespace mavix
