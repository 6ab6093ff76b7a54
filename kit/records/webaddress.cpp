/*
 * Accepts a text as a browser address only if it passes every check; the optional overload treats
 * an absent text as no address.
 */
#include "webaddress.h"

namespace mavix {

std::optional<QUrl> webAddress(const QString &text)
{
    if (!text.startsWith(QLatin1String("http://")) && !text.startsWith(QLatin1String("https://")))
        return std::nullopt;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

std::optional<QUrl> webAddress(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return webAddress(*text);
}

} // namespace mavix
