// The update feed, read from any bytes an https server sends: a feed is read with a version
// and an https page with a host, or refused with a reason; what reads writes back to the same
// feed.
#include "fuzzcheck.h"
#include "updates/updatefeed.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace mavix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString problem;
    const std::optional<UpdateFeed> feed = UpdateFeed::read(fuzz::bytes(data, size), &problem);
    if (!feed) {
        fuzz::require(!problem.isEmpty(), "a refused feed says why");
        return 0;
    }
    fuzz::require(!feed->version.isNull(), "a feed names a version");
    fuzz::require(feed->page.scheme() == QLatin1String("https") && !feed->page.host().isEmpty(),
                  "a feed's page is an https address with a host");

    // The same address, compared as it is sent: QUrl keeps a "#" inside a fragment as written
    // but reads it back percent-encoded, which its operator== tells apart.
    const QString page = feed->page.toString(QUrl::FullyEncoded);
    const QJsonObject written {{QStringLiteral("version"), feed->version.toString()},
                               {QStringLiteral("page"), page}};
    const std::optional<UpdateFeed> again = UpdateFeed::read(QJsonDocument(written).toJson());
    fuzz::require(again && again->version == feed->version
                      && again->page.toString(QUrl::FullyEncoded) == page,
                  "a feed reads back from what it writes");
    return 0;
}
