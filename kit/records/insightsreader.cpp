/*
 * Binds the field rules of InsightsReader to concrete types: each scalar getter passes a throwing
 * decoder to tolerant or optional, which turn a failure into a fallback and one issue. The static
 * whole-value decoders throw instead, so they can serve as the decode argument of those same
 * templates. InsightsJson holds the matching encoders for lists, maps and grids.
 */
#include "insightsreader.h"

namespace mavix {

InsightsReader::InsightsReader(const QJsonValue &value, const QString &path)
    : m_reader(value, path)
{
}

QString InsightsReader::pathOf(QStringView key) const
{
    return m_reader.pathOf(key);
}

// Index 1 under "today.picks" gives "today.picks.1"; positions start at 0.
QString InsightsReader::positionPath(const QString &path, qsizetype index)
{
    return JsonReader::joinPath(path, QString::number(index));
}

qint64 InsightsReader::count(QStringView key) const
{
    return tolerant<qint64>(key, 0, &wholeNumber);
}

QString InsightsReader::text(QStringView key, const QString &fallback) const
{
    return tolerant<QString>(key, fallback, &JsonReader::toString);
}

bool InsightsReader::flag(QStringView key) const
{
    return tolerant<bool>(key, false, &JsonReader::toBoolean);
}

// Unlike count, keeps a missing or malformed number apart from a real 0 by returning nullopt.
std::optional<qint64> InsightsReader::optionalCount(QStringView key) const
{
    return optional<qint64>(key, &wholeNumber);
}

std::optional<QString> InsightsReader::optionalText(QStringView key) const
{
    return optional<QString>(key, &JsonReader::toString);
}

std::optional<bool> InsightsReader::optionalFlag(QStringView key) const
{
    return optional<bool>(key, &JsonReader::toBoolean);
}

qint64 InsightsReader::wholeNumber(const QJsonValue &value, const QString &path)
{
    return JsonReader::toInteger(value, path);
}

// One value that is no whole number fails the whole map: {"a": 1, "b": "x"} throws, and the entry
// for "a" is lost with it.
QMap<QString, qint64> InsightsReader::countMap(const QJsonValue &value, const QString &path)
{
    const JsonReader reader(value, path);
    QMap<QString, qint64> counts;
    for (auto it = reader.object().begin(); it != reader.object().end(); ++it)
        counts.insert(it.key(), reader.integer(it.key()));
    return counts;
}

QList<qint64> InsightsReader::countList(const QJsonValue &value, const QString &path)
{
    if (!value.isArray())
        throw DecodingError(path, QStringLiteral("expected an array"));
    return JsonReader::decodeArray(value.toArray(), path, &JsonReader::toInteger);
}

// Decodes each row with countList, so a single bad cell fails the whole grid. Row lengths are not
// compared: [[1], [2, 3]] decodes, and a caller that indexes columns must check each row.
QList<QList<qint64>> InsightsReader::countGrid(const QJsonValue &value, const QString &path)
{
    if (!value.isArray())
        throw DecodingError(path, QStringLiteral("expected an array"));
    return JsonReader::decodeArray(value.toArray(), path, &countList);
}

QStringList InsightsReader::textList(const QJsonValue &value, const QString &path)
{
    if (!value.isArray())
        throw DecodingError(path, QStringLiteral("expected an array"));
    return JsonReader::decodeArray(value.toArray(), path, &JsonReader::toString);
}

namespace InsightsJson {

QJsonArray countList(const QList<qint64> &counts)
{
    QJsonArray array;
    for (qint64 n : counts)
        array.append(n);
    return array;
}

QJsonObject countMap(const QMap<QString, qint64> &counts)
{
    QJsonObject object;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

QJsonArray countGrid(const QList<QList<qint64>> &grid)
{
    QJsonArray rows;
    for (const QList<qint64> &row : grid)
        rows.append(countList(row));
    return rows;
}

} // namespace InsightsJson

} // namespace mavix
