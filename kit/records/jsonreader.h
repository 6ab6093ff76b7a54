#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>

namespace mavix {

// A service answer or stored file that does not have the expected shape. The message names the
// key path ("items[2].title") and what was wrong, never the value itself.
class DecodingError : public std::runtime_error
{
public:
    DecodingError(const QString &path, const QString &problem);

    QString path() const { return m_path; }
    QString problem() const { return m_problem; }

private:
    QString m_path;
    QString m_problem;
};

// Strict reading of one JSON object. Required getters throw DecodingError for a missing key, a
// null or a wrong type; optional getters give nullopt for a missing key or null and still throw
// for a wrong type. Whole numbers must be finite, integral and fit in 64 bits (QJsonValue keeps
// every number as a double, so 1 and 1.0 are the same whole number).
class JsonReader
{
public:
    // Throws DecodingError when value is not an object. path is "" for the document root.
    explicit JsonReader(const QJsonValue &value, QString path = {});

    const QJsonObject &object() const { return m_object; }
    const QString &path() const { return m_path; }
    QString pathOf(QStringView key) const;
    bool has(QStringView key) const { return m_object.contains(key); }
    bool isNullOrMissing(QStringView key) const;

    QString string(QStringView key) const;
    std::optional<QString> optionalString(QStringView key) const;
    qint64 integer(QStringView key) const;
    std::optional<qint64> optionalInteger(QStringView key) const;
    int int32(QStringView key) const;
    std::optional<int> optionalInt32(QStringView key) const;
    double number(QStringView key) const;
    std::optional<double> optionalNumber(QStringView key) const;
    bool boolean(QStringView key) const;
    std::optional<bool> optionalBoolean(QStringView key) const;
    JsonReader object(QStringView key) const;
    std::optional<JsonReader> optionalObject(QStringView key) const;
    QJsonArray array(QStringView key) const;
    std::optional<QJsonArray> optionalArray(QStringView key) const;

    // Decodes every element of an array with decode(value, elementPath).
    template<typename Decode>
    auto list(QStringView key, Decode decode) const
    {
        return decodeArray(array(key), pathOf(key), decode);
    }
    template<typename Decode>
    auto optionalList(QStringView key, Decode decode) const
    {
        using T = decltype(decode(QJsonValue(), QString()));
        std::optional<QList<T>> result;
        if (auto values = optionalArray(key))
            result = decodeArray(*values, pathOf(key), decode);
        return result;
    }
    template<typename Decode>
    static auto decodeArray(const QJsonArray &values, const QString &path, Decode decode)
    {
        using T = decltype(decode(QJsonValue(), QString()));
        QList<T> result;
        result.reserve(values.size());
        for (qsizetype i = 0; i < values.size(); ++i)
            result.append(decode(values.at(i), elementPath(path, i)));
        return result;
    }

    static QString elementPath(const QString &path, qsizetype index);
    static QString joinPath(const QString &path, QStringView key);

    // Value-level readers, for array elements and other values that are not under a key.
    static QString toString(const QJsonValue &value, const QString &path);
    static qint64 toInteger(const QJsonValue &value, const QString &path);
    static double toNumber(const QJsonValue &value, const QString &path);
    static bool toBoolean(const QJsonValue &value, const QString &path);
    static QJsonArray toArray(const QJsonValue &value, const QString &path);
    // True when value is a number that is finite, integral and inside the 64-bit range.
    static bool isWholeNumber(const QJsonValue &value);

private:
    QJsonValue required(QStringView key) const;

    QJsonObject m_object;
    QString m_path;
};

// Parses a whole document; a body that is not JSON throws DecodingError at path "".
QJsonValue parseJson(const QByteArray &body);

} // namespace mavix
