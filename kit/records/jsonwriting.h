#pragma once

#include "records/optionaltext.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace mavix {

// Helpers for the records' encoders: an absent optional is left out, never written as null.
template<typename T>
void putOptional(QJsonObject &object, QLatin1String key, const std::optional<T> &value)
{
    if (value)
        object.insert(key, QJsonValue(*value));
}

inline void putOptional(QJsonObject &object, QLatin1String key, const OptionalText &value)
{
    if (value)
        object.insert(key, QJsonValue(*value));
}

// Encodes every record of a list with its own toJson().
template<typename Record>
QJsonArray toJsonArray(const QList<Record> &records)
{
    QJsonArray array;
    for (const Record &record : records)
        array.append(record.toJson());
    return array;
}

} // namespace mavix
