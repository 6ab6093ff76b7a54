/*
 * Records which account the cached library belongs to and empties the cache when that account
 * changes.
 */
#include "cacheowner.h"

#include "records/jsonreader.h"

namespace mavix {

CacheOwner CacheOwner::of(const QUrl &origin, const QString &email)
{
    return CacheOwner {origin.toString(QUrl::FullyEncoded), email};
}

std::optional<CacheOwner> CacheOwner::read(const Cache &cache)
{
    return cache.read(key, [](const QJsonValue &json) { return decode(json); });
}

bool CacheOwner::claim(const Cache &cache) const
{
    // A missing or unreadable record also counts as another owner, since an empty optional differs
    // from any value. Clearing must come before the write, or it would remove the new record too.
    const bool another = read(cache) != *this;
    if (another)
        cache.clearAll();
    cache.write(toJson(), key);
    return another;
}

CacheOwner CacheOwner::decode(const QJsonValue &value, const QString &path)
{
    const JsonReader json(value, path);
    return CacheOwner {json.string(u"origin"), json.string(u"email")};
}

QJsonObject CacheOwner::toJson() const
{
    return {{QLatin1String("origin"), origin}, {QLatin1String("email"), email}};
}

} // namespace mavix
