#pragma once

// Small helpers shared by the record tests: building JSON objects from text and catching the
// decoding error a record throws.

#include "records/jsonreader.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <optional>

namespace mavix::test {

inline QJsonObject object(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// The base object with every key of patch set over it and the keys in remove taken out.
inline QJsonObject patched(QJsonObject base, const QByteArray &patch,
                           const QStringList &remove = {})
{
    const QJsonObject changes = object(patch);
    for (auto it = changes.begin(); it != changes.end(); ++it)
        base.insert(it.key(), it.value());
    for (const QString &key : remove)
        base.remove(key);
    return base;
}

// The key path of the DecodingError that decode throws, or none when it decodes.
template<typename Decode>
std::optional<QString> failingPath(Decode decode)
{
    try {
        decode();
    } catch (const DecodingError &error) {
        return error.path();
    }
    return std::nullopt;
}

} // namespace mavix::test
