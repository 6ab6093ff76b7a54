/*
 * Turns JSON values into C++ values, or throws a DecodingError that says where the shape was
 * wrong. A JsonReader takes only an object, keeps it together with its key path, and its getters
 * test the value under a key before converting it. On a mismatch the scalar getters pass the value
 * to the static value-level readers, which throw through wrongType(). Readers for nested objects
 * carry the longer path, so an error deep inside still names its full position. parseJson() yields
 * the root value that such a reader can start from.
 */
#include "jsonreader.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>
#include <limits>

namespace mavix {

namespace {

// Words for the "found" half of wrongType()'s message. Undefined leaves the switch and shares the
// final return with any type value not listed.
QString typeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("missing");
}

// Missing and null get their own wording, since "expected a string, found null" would blur the two
// cases. A number at "items[2].title" gives "items[2].title expected a string, found a number". It
// never returns, so callers can read the value right after their type check.
[[noreturn]] void wrongType(const QString &path, const char *expected, const QJsonValue &value)
{
    if (value.isUndefined())
        throw DecodingError(path, QStringLiteral("is missing"));
    if (value.isNull())
        throw DecodingError(path, QStringLiteral("is null"));
    throw DecodingError(
        path,
        QStringLiteral("expected %1, found %2").arg(QLatin1String(expected), typeName(value)));
}

} // namespace

// An empty path leaves the bare problem as the message, without a leading space. The base class is
// built before the members, so its text has to come from the parameters and not from m_path or
// m_problem.
DecodingError::DecodingError(const QString &path, const QString &problem)
    : std::runtime_error(
        (path.isEmpty() ? problem : path + QLatin1Char(' ') + problem).toStdString())
    , m_path(path)
    , m_problem(problem)
{
}

JsonReader::JsonReader(const QJsonValue &value, QString path)
    : m_path(std::move(path))
{
    // The parameter was moved from in the initializer list, so from here on only m_path holds the
    // path.
    if (!value.isObject())
        wrongType(m_path, "an object", value);
    m_object = value.toObject();
}

QString JsonReader::joinPath(const QString &path, QStringView key)
{
    // "" and "items" give "items"; "items[2]" and "title" give "items[2].title".
    return path.isEmpty() ? key.toString() : path + QLatin1Char('.') + key.toString();
}

QString JsonReader::elementPath(const QString &path, qsizetype index)
{
    // The index counts from zero. An element of a root array, whose path is "", reads "[2]".
    return path + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
}

QString JsonReader::pathOf(QStringView key) const
{
    return joinPath(m_path, key);
}

bool JsonReader::isNullOrMissing(QStringView key) const
{
    const QJsonValue value = m_object.value(key);
    return value.isUndefined() || value.isNull();
}

QJsonValue JsonReader::required(QStringView key) const
{
    // A missing key comes back as Undefined and does not throw here. The optional getters turn
    // that into nullopt, the others into an "is missing" error.
    return m_object.value(key);
}

bool JsonReader::isWholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return false;
    // The casts to qint64 in this file rely on this test, because converting a double outside the
    // target range is undefined behaviour. The lower bound is included, as -2^63 is the smallest
    // qint64. 3.0 passes and 3.5 does not.
    const double d = value.toDouble();
    // 2^63 is exactly representable; anything at or past it does not fit in qint64.
    return std::isfinite(d) && std::trunc(d) == d && d >= -9223372036854775808.0
        && d < 9223372036854775808.0;
}

QString JsonReader::toString(const QJsonValue &value, const QString &path)
{
    if (!value.isString())
        wrongType(path, "a string", value);
    return value.toString();
}

qint64 JsonReader::toInteger(const QJsonValue &value, const QString &path)
{
    // Two checks give two messages: the string "7" is "expected a whole number, found a string",
    // while 7.5 or 1e30 "is not a whole number".
    if (!value.isDouble())
        wrongType(path, "a whole number", value);
    if (!isWholeNumber(value))
        throw DecodingError(path, QStringLiteral("is not a whole number"));
    return static_cast<qint64>(value.toDouble());
}

double JsonReader::toNumber(const QJsonValue &value, const QString &path)
{
    if (!value.isDouble())
        wrongType(path, "a number", value);
    return value.toDouble();
}

bool JsonReader::toBoolean(const QJsonValue &value, const QString &path)
{
    if (!value.isBool())
        wrongType(path, "a boolean", value);
    return value.toBool();
}

QJsonArray JsonReader::toArray(const QJsonValue &value, const QString &path)
{
    if (!value.isArray())
        wrongType(path, "an array", value);
    return value.toArray();
}

// The getters below look the key up once and build the key path only on the way to an error:
// decoding a page of rows reads thousands of keys, and the paths would cost more than the rest.

QString JsonReader::string(QStringView key) const
{
    const QJsonValue value = required(key);
    if (value.isString())
        return value.toString();
    // Reached only when the value is not a string, so this call throws; the return merely
    // satisfies the signature. The other scalar getters end the same way.
    return toString(value, pathOf(key));
}

std::optional<QString> JsonReader::optionalString(QStringView key) const
{
    const QJsonValue value = required(key);
    if (value.isString())
        return value.toString();
    // Only null and a missing key count as absent. A value of another type, such as 5, goes on to
    // the throwing reader.
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    return toString(value, pathOf(key));
}

qint64 JsonReader::integer(QStringView key) const
{
    const QJsonValue value = required(key);
    if (isWholeNumber(value))
        return static_cast<qint64>(value.toDouble());
    // The test above has failed, so toInteger() repeats it only to choose the fitting error.
    return toInteger(value, pathOf(key));
}

std::optional<qint64> JsonReader::optionalInteger(QStringView key) const
{
    const QJsonValue value = required(key);
    if (isWholeNumber(value))
        return static_cast<qint64>(value.toDouble());
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    return toInteger(value, pathOf(key));
}

int JsonReader::int32(QStringView key) const
{
    const qint64 value = integer(key);
    // The range is checked while the value is still 64 bits wide, before the narrowing cast.
    // 3000000000 passes integer() but throws "is out of range" here.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw DecodingError(pathOf(key), QStringLiteral("is out of range"));
    return static_cast<int>(value);
}

std::optional<int> JsonReader::optionalInt32(QStringView key) const
{
    if (isNullOrMissing(key))
        return std::nullopt;
    return int32(key);
}

double JsonReader::number(QStringView key) const
{
    const QJsonValue value = required(key);
    if (value.isDouble())
        return value.toDouble();
    return toNumber(value, pathOf(key));
}

std::optional<double> JsonReader::optionalNumber(QStringView key) const
{
    const QJsonValue value = required(key);
    if (value.isDouble())
        return value.toDouble();
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    return toNumber(value, pathOf(key));
}

bool JsonReader::boolean(QStringView key) const
{
    const QJsonValue value = required(key);
    if (value.isBool())
        return value.toBool();
    return toBoolean(value, pathOf(key));
}

std::optional<bool> JsonReader::optionalBoolean(QStringView key) const
{
    const QJsonValue value = required(key);
    if (value.isBool())
        return value.toBool();
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    return toBoolean(value, pathOf(key));
}

JsonReader JsonReader::object(QStringView key) const
{
    // The constructor does the type check, so a missing key or a null throws there. The path is
    // built even on success, because the nested reader keeps it for its own errors.
    return JsonReader(required(key), pathOf(key));
}

std::optional<JsonReader> JsonReader::optionalObject(QStringView key) const
{
    if (isNullOrMissing(key))
        return std::nullopt;
    return object(key);
}

QJsonArray JsonReader::array(QStringView key) const
{
    const QJsonValue value = required(key);
    // Only the container is checked here. Elements are checked when list() runs its decode
    // function over them.
    if (!value.isArray())
        wrongType(pathOf(key), "an array", value);
    return value.toArray();
}

std::optional<QJsonArray> JsonReader::optionalArray(QStringView key) const
{
    if (isNullOrMissing(key))
        return std::nullopt;
    return array(key);
}

QJsonValue parseJson(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // The path is empty because no key has been reached yet, so the message starts directly with
    // "is not valid JSON".
    if (error.error != QJsonParseError::NoError)
        throw DecodingError(QString(),
                            QStringLiteral("is not valid JSON (%1 at offset %2)")
                                .arg(error.errorString())
                                .arg(error.offset));
    // An array root is returned as it is. Passing it to a JsonReader throws "expected an object,
    // found an array".
    if (document.isArray())
        return document.array();
    return document.object();
}

} // namespace mavix
