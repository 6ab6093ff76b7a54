#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace mavix {

// An address that may be opened in the browser: the text's scheme, exactly as written (no
// case folding), is "http" or "https", and it parses strictly as a URL with a host. Tested on
// the raw text because QUrl lower-cases schemes.
std::optional<QUrl> webAddress(const QString &text);
std::optional<QUrl> webAddress(const std::optional<QString> &text);

} // namespace mavix
