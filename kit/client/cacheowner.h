#pragma once

#include "client/cache.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace mavix {

// Whose library the offline copy in the cache folder is: the account that signed in with this
// e-mail address at this service. It is kept as one more entry of the cache, so whatever empties
// the cache (a sign-out, a 401 met by any program) forgets the owner with it.
//
// Addresses are compared exactly as they were sent: an address that differs only in case may
// be another account at a service that tells such addresses apart, and showing one account's
// library to another costs more than loading it again.
struct CacheOwner
{
    static inline const QString key = QStringLiteral("owner");

    QString origin;
    QString email;

    // The owner for an address sent to the service at this origin.
    static CacheOwner of(const QUrl &origin, const QString &email);

    // The recorded owner; none when nothing readable is recorded.
    static std::optional<CacheOwner> read(const Cache &cache);

    // Makes the cache this owner's: a copy recorded as someone else's, or as nobody's, is
    // emptied first. True when it was emptied.
    bool claim(const Cache &cache) const;

    static CacheOwner decode(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;

    bool operator==(const CacheOwner &) const = default;
};

} // namespace mavix
