#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace mavix {

// The signed-in user, as GET "/api/me" answers.
struct Me
{
    QString accountId;
    QString libraryId;
    QString email;

    // Strict: "account_id", "library_id" and "email" are required texts.
    static Me fromJson(const QJsonValue &json, const QString &path = {});
    QJsonObject toJson() const;

    bool operator==(const Me &other) const = default;
};

} // namespace mavix
