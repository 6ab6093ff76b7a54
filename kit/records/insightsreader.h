#pragma once

#include "records/insightsissues.h"
#include "records/jsonreader.h"

#include <QMap>
#include <QStringList>

#include <optional>

namespace mavix {

// Reads one JSON object of an insights answer under the four field rules:
// - required: missing, null or the wrong type throws DecodingError (the record fails);
// - tolerant: missing or null gives the default silently; a value that fails to decode gives the
//   default and one "<path> has the wrong type" issue;
// - lossy list: like tolerant for the list itself (default empty); an element that fails is
//   dropped with one "dropped malformed <Type> at <path>" issue, the others keep their order;
// - lossy map of lossy lists: like tolerant for the map; a value that is no list drops its entry,
//   and the elements of kept lists are lossy.
// A nested value is decoded whole: when anything inside it fails, the holding field or element
// takes the loss, and the issue names the holder, not the inner cause.
//
// Paths join wire keys with "." and name a list element by its position ("today.picks.1").
// Whole numbers are judged by JsonReader::isWholeNumber: finite, integral, inside 64 bits
// (1.0 counts as 1; 1.5, 1e19, "1" and true do not).
class InsightsReader
{
public:
    // Throws DecodingError when value is no JSON object (null included).
    InsightsReader(const QJsonValue &value, const QString &path);

    const QString &path() const { return m_reader.path(); }
    QString pathOf(QStringView key) const;
    static QString positionPath(const QString &path, qsizetype index);

    // Required.
    QString requiredText(QStringView key) const { return m_reader.string(key); }

    // Tolerant scalars.
    qint64 count(QStringView key) const;
    QString text(QStringView key, const QString &fallback = {}) const;
    bool flag(QStringView key) const;
    std::optional<qint64> optionalCount(QStringView key) const;
    std::optional<QString> optionalText(QStringView key) const;
    std::optional<bool> optionalFlag(QStringView key) const;

    // Tolerant values decoded whole by decode(value, path), which throws DecodingError.
    template<typename T, typename Decode>
    T tolerant(QStringView key, T fallback, Decode decode) const
    {
        const QJsonValue value = m_reader.object().value(key);
        if (value.isUndefined() || value.isNull())
            return fallback;
        const QString valuePath = pathOf(key);
        try {
            return decode(value, valuePath);
        } catch (const DecodingError &) {
            InsightsIssues::reportIssue(InsightsIssues::wrongType(valuePath));
            return fallback;
        }
    }
    template<typename T, typename Decode>
    std::optional<T> optional(QStringView key, Decode decode) const
    {
        return tolerant<std::optional<T>>(
            key, std::nullopt,
            [&](const QJsonValue &value, const QString &path) -> std::optional<T> {
                return decode(value, path);
            });
    }
    // Records: T::decode(value, path).
    template<typename T>
    T record(QStringView key, T fallback) const
    {
        return tolerant<T>(key, std::move(fallback), &T::decode);
    }
    template<typename T>
    std::optional<T> optionalRecord(QStringView key) const
    {
        return optional<T>(key, &T::decode);
    }

    // Lossy list of records T, dropped elements named T::typeName.
    template<typename T>
    QList<T> lossyList(QStringView key) const
    {
        const QJsonValue value = m_reader.object().value(key);
        if (value.isUndefined() || value.isNull())
            return {};
        if (!value.isArray()) {
            InsightsIssues::reportIssue(InsightsIssues::wrongType(pathOf(key)));
            return {};
        }
        return lossyElements<T>(value.toArray(), pathOf(key));
    }

    // Lossy map of lossy lists of records T; an entry whose value is no list is dropped with
    // an issue naming valueTypeName.
    template<typename T>
    QMap<QString, QList<T>> lossyMapOfLossyLists(QStringView key,
                                                 const QString &valueTypeName) const
    {
        const QJsonValue value = m_reader.object().value(key);
        if (value.isUndefined() || value.isNull())
            return {};
        const QString mapPath = pathOf(key);
        if (!value.isObject()) {
            InsightsIssues::reportIssue(InsightsIssues::wrongType(mapPath));
            return {};
        }
        QMap<QString, QList<T>> result;
        const QJsonObject entries = value.toObject();
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            const QString entryPath = JsonReader::joinPath(mapPath, it.key());
            if (!it.value().isArray()) {
                InsightsIssues::reportIssue(
                    InsightsIssues::droppedElement(valueTypeName, entryPath));
                continue;
            }
            result.insert(it.key(), lossyElements<T>(it.value().toArray(), entryPath));
        }
        return result;
    }

    template<typename T>
    static QList<T> lossyElements(const QJsonArray &elements, const QString &listPath)
    {
        QList<T> result;
        result.reserve(elements.size());
        for (qsizetype i = 0; i < elements.size(); ++i) {
            const QString elementPath = positionPath(listPath, i);
            try {
                result.append(T::decode(elements.at(i), elementPath));
            } catch (const DecodingError &) {
                InsightsIssues::reportIssue(
                    InsightsIssues::droppedElement(QString::fromLatin1(T::typeName), elementPath));
            }
        }
        return result;
    }

    // Whole-value decoders: throw DecodingError for anything but the exact shape.
    static qint64 wholeNumber(const QJsonValue &value, const QString &path);
    static QMap<QString, qint64> countMap(const QJsonValue &value, const QString &path);
    static QList<qint64> countList(const QJsonValue &value, const QString &path);
    static QList<QList<qint64>> countGrid(const QJsonValue &value, const QString &path);
    static QStringList textList(const QJsonValue &value, const QString &path);

private:
    JsonReader m_reader;
};

// Encoding helpers shared by the records.
namespace InsightsJson {
QJsonArray countList(const QList<qint64> &counts);
QJsonObject countMap(const QMap<QString, qint64> &counts);
QJsonArray countGrid(const QList<QList<qint64>> &grid);
template<typename T>
QJsonArray records(const QList<T> &list)
{
    QJsonArray array;
    for (const T &element : list)
        array.append(element.toJson());
    return array;
}
template<typename T>
void insertIfPresent(QJsonObject &object, const QString &key, const std::optional<T> &value)
{
    if (value)
        object.insert(key, QJsonValue(*value));
}
} // namespace InsightsJson

} // namespace mavix
