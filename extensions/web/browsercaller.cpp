/*
 * Judges from the command line which extension started the process, and maps its browser family to
 * the client kind and context of its saves. The first argument picks the branch: text with the
 * Chromium prefix is held against the Chromium list alone, and a refusal there is final.
 */
#include "web/browsercaller.h"

namespace mavix {

namespace {

const QLatin1String chromiumOriginPrefix("chrome-extension://");

// The id of an origin "chrome-extension://<id>/"; none for any other text.
std::optional<QString> chromiumExtensionId(const QString &origin)
{
    if (!origin.startsWith(chromiumOriginPrefix) || !origin.endsWith(QLatin1Char('/')))
        return std::nullopt;
    const QString id
        = origin.mid(chromiumOriginPrefix.size(), origin.size() - chromiumOriginPrefix.size() - 1);
    // The bare prefix ends in a slash too, so it passes the check above and is refused here for
    // its empty id.
    if (id.isEmpty() || id.contains(QLatin1Char('/')))
        return std::nullopt;
    return id;
}

} // namespace

MavixClient BrowserCaller::client() const
{
    return family == BrowserFamily::chromium ? MavixClient::chromeExt : MavixClient::firefoxExt;
}

QString BrowserCaller::context() const
{
    return family == BrowserFamily::chromium ? QStringLiteral("chrome") : QStringLiteral("firefox");
}

std::optional<BrowserCaller> identifyCaller(const QStringList &arguments,
                                            const AllowedExtensions &allowed)
{
    if (arguments.isEmpty())
        return std::nullopt;
    if (arguments.first().startsWith(chromiumOriginPrefix)) {
        const std::optional<QString> id = chromiumExtensionId(arguments.first());
        if (id && allowed.chromium.contains(*id))
            return BrowserCaller {BrowserFamily::chromium, *id};
        return std::nullopt;
    }
    if (arguments.size() >= 2 && !arguments.at(1).isEmpty()
        && allowed.firefox.contains(arguments.at(1)))
        return BrowserCaller {BrowserFamily::firefox, arguments.at(1)};
    return std::nullopt;
}

} // namespace mavix
