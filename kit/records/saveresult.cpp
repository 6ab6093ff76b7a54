/*
 * Converts the outcome of a save from JSON and back, using the same two keys both ways, with
 * neither field treated as optional.
 */
#include "saveresult.h"

#include "records/jsonreader.h"

namespace mavix {

SaveResult SaveResult::decode(const QJsonValue &value, const QString &path)
{
    const JsonReader json(value, path);
    SaveResult result;
    result.itemId = json.string(u"item_id");
    result.isNew = json.boolean(u"new");
    return result;
}

QJsonObject SaveResult::toJson() const
{
    return {{QLatin1String("item_id"), itemId}, {QLatin1String("new"), isNew}};
}

} // namespace mavix
