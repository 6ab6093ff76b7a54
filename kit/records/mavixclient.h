#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace mavix {

// The kind of client program a save or a device used; raw values are the service's.
enum class MavixClient {
    web,
    mac,
    iphone,
    ipad,
    safariExt,
    chromeExt,
    firefoxExt,
    shortcut,
    api,
    import,
};

// "web", "mac", "iphone", "ipad", "safari-ext", "chrome-ext", "firefox-ext", "shortcut", "api",
// "import".
QString rawValue(MavixClient client);
// "Mavix web app", "Mavix desktop app" (this program), ...
QString label(MavixClient client);
// The client of a raw value, matched exactly (letter case included); none for any other text.
std::optional<MavixClient> mavixClientFromRaw(QStringView raw);
// Every client, in declaration order.
const QList<MavixClient> &allMavixClients();

} // namespace mavix
