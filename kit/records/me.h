#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace mavix {

// The signed-in user (GET /api/me).
struct Me
{
    QString accountId;
    QString libraryId;
    QString email;

    static Me decode(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;

    bool operator==(const Me &) const = default;
};

} // namespace mavix
