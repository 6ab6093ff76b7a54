/*
 * Keeps the raw value and label of the clients in one table. rawValue() and label() index it by
 * enumerator, mavixClientFromRaw() searches it, and allMavixClients() lists it.
 */
#include "mavixclient.h"

namespace mavix {

namespace {

struct ClientNames
{
    MavixClient client;
    const char *raw;
    const char *label;
};

// Rows must follow the enum's declaration order, as namesOf() uses the enumerator as the index:
// safariExt is 4 and reads the fifth row, "safari-ext". A client added in only one place would
// shift or overrun the lookup.
constexpr ClientNames clientNames[] = {
    {MavixClient::web, "web", "Mavix web app"},
    {MavixClient::mac, "mac", "Mavix desktop app"},
    {MavixClient::iphone, "iphone", "Mavix for iPhone"},
    {MavixClient::ipad, "ipad", "Mavix for iPad"},
    {MavixClient::safariExt, "safari-ext", "Safari extension"},
    {MavixClient::chromeExt, "chrome-ext", "Chrome extension"},
    {MavixClient::firefoxExt, "firefox-ext", "Firefox extension"},
    {MavixClient::shortcut, "shortcut", "Apple Shortcut"},
    {MavixClient::api, "api", "API"},
    {MavixClient::import, "import", "Import"},
};

const ClientNames &namesOf(MavixClient client)
{
    return clientNames[static_cast<int>(client)];
}

} // namespace

QString rawValue(MavixClient client)
{
    return QString::fromLatin1(namesOf(client).raw);
}

QString label(MavixClient client)
{
    return QString::fromUtf8(namesOf(client).label);
}

std::optional<MavixClient> mavixClientFromRaw(QStringView raw)
{
    for (const ClientNames &names : clientNames) {
        if (raw == QLatin1String(names.raw))
            return names.client;
    }
    return std::nullopt;
}

const QList<MavixClient> &allMavixClients()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<MavixClient> all = [] {
        QList<MavixClient> clients;
        for (const ClientNames &names : clientNames)
            clients.append(names.client);
        return clients;
    }();
    return all;
}

} // namespace mavix
