#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace mavix {

// One quick suggestion while typing (an element of GET /api/suggest's "results").
struct Suggestion
{
    QString id;
    std::optional<QString> iconUrl;
    std::optional<QString> title;
    std::optional<QString> siteKey;
    std::optional<QString> canonicalUrl;

    static Suggestion decode(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;
    bool operator==(const Suggestion &) const = default;
};

size_t qHash(const Suggestion &suggestion, size_t seed = 0);

} // namespace mavix
