#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace mavix {

// The outcome of a save (POST /v1/saves): the item that holds it, and whether it is new.
struct SaveResult
{
    QString itemId;
    bool isNew = false; // wire key "new"

    static SaveResult decode(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;

    bool operator==(const SaveResult &) const = default;
};

} // namespace mavix
