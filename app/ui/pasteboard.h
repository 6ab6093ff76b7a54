#pragma once

#include <QString>

#include <optional>

class QClipboard;

namespace mavix {

// The text of the clipboard, preferring an address: the first address of its URL list
// ("text/uri-list", as Qt hands it out: each entry re-serialised through QUrl), else its plain
// text, else none (for example when it holds only an image). The text is neither trimmed nor
// checked.
std::optional<QString> pasteboardString();
std::optional<QString> pasteboardString(const QClipboard *clipboard);

} // namespace mavix
