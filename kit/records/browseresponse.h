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
    QJsonObject toJson() const;
};

} // namespace mavix
