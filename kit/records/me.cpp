#include "me.h"

#include "records/jsonreader.h"

namespace mavix {

Me Me::fromJson(const QJsonValue &json, const QString &path)
{
    const JsonReader reader(json, path);
    return Me {reader.string(u"account_id"), reader.string(u"library_id"), reader.string(u"email")};
}

QJsonObject Me::toJson() const
{
    return QJsonObject {{QStringLiteral("account_id"), accountId},
                        {QStringLiteral("library_id"), libraryId},
                        {QStringLiteral("email"), email}};
}

} // namespace mavix
