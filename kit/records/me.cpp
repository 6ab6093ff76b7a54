/*
 * Maps the account record to and from JSON; decode() and toJson() spell the same three keys
 * separately, so a key changed in one must change in both.
 */
#include "me.h"

#include "records/jsonreader.h"

namespace mavix {

Me Me::decode(const QJsonValue &value, const QString &path)
{
    const JsonReader json(value, path);
    Me me;
    me.accountId = json.string(u"account_id");
    me.libraryId = json.string(u"library_id");
    me.email = json.string(u"email");
    return me;
}

QJsonObject Me::toJson() const
{
    return {{QLatin1String("account_id"), accountId},
            {QLatin1String("library_id"), libraryId},
            {QLatin1String("email"), email}};
}

} // namespace mavix
