// Links from outside: "mavix" links that other programs and the browser open, and the
// service's own web links. Whatever a link holds, no id it yields is "." or "..", and a link
// read back from the link it writes is the same link.
#include "core/pathescaping.h"
#include "fuzzcheck.h"
#include "records/deeplink.h"

using namespace mavix;

namespace {

const QUrl webOrigin(QStringLiteral("https://mavix.app"));

void requireSafeView(const ViewID &view)
{
    fuzz::require(!isDotSegment(view.id()), "a view id from a link is no dot segment");
    for (const QString &piece : view.path().split(QLatin1Char('/')))
        fuzz::require(!isDotSegment(piece), "a folder path from a link holds no dot segment");
}

void check(const QUrl &url)
{
    const std::optional<DeepLink> link = DeepLink::fromURL(url, webOrigin);
    if (!link)
        return;
    if (const auto *item = link->as<DeepLink::Item>())
        fuzz::require(!isDotSegment(item->id), "an item id from a link is no dot segment");
    if (const auto *search = link->as<DeepLink::Search>(); search && search->scope)
        requireSafeView(*search->scope);
    if (const auto *place = link->as<Place>(); place && place->viewID())
        requireSafeView(*place->viewID());

    const std::optional<DeepLink> again = DeepLink::fromURL(link->url(), webOrigin);
    fuzz::require(again.has_value(), "a written link reads again");
    fuzz::require(*again == *link, "a written link reads as the same link");
    const auto fromText = DeepLink::fromURL(QUrl(link->urlText()), webOrigin);
    fuzz::require(fromText && *fromText == *link, "a link's text reads as the same link");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text = fuzz::bytes(data, size);
    check(QUrl(QString::fromUtf8(text)));
    check(QUrl::fromEncoded(text, QUrl::StrictMode));
    return 0;
}
