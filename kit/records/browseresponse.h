#pragma once

#include "records/browserow.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include <optional>

namespace mavix {

// One page of a library list. One malformed row fails the whole page.
struct BrowseResponse
{
    QList<BrowseRow> items;
    std::optional<qint64> total; // the whole list's size; the service may leave it out
    qint64 offset = 0;
    qint64 limit = 0;

    static BrowseResponse decode(const QJsonValue &value, const QString &path = {});
    // A whole answer body: read straight from the bytes when the page has the common shape,
    // decoded strictly otherwise (throws DecodingError naming the problem).
    static BrowseResponse decodeBody(const QByteArray &body);
    QJsonObject toJson() const;
};

} // namespace mavix
