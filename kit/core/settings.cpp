/*
 * Reads and writes preferences through one untyped store interface. The typed readers each fetch a
 * QVariant through the virtual value(), look at its stored type first, and convert only the types
 * they accept, giving nullopt for the rest. Two stores stand behind that interface: one passes
 * calls on to QSettings, the other keeps a hash behind a mutex. In both, writing an invalid
 * QVariant ends as a removal.
 */
#include "settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>

#include <cmath>
#include <limits>

namespace mavix {

namespace {

bool isIntegerType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// A double as qint64 only when nothing is lost: 3.0 gives 3, while 3.5, NaN and infinity give
// none. The range check must come before the cast, which is undefined for values that do not fit.
// The lower bound, -2^63, is itself accepted.
std::optional<qint64> wholeNumber(double number)
{
    // 2^63 is exactly representable; anything at or past it does not fit.
    if (!std::isfinite(number) || std::trunc(number) != number || number < -9223372036854775808.0
        || number >= 9223372036854775808.0)
        return std::nullopt;
    return static_cast<qint64>(number);
}

} // namespace

std::optional<QString> Settings::string(const QString &key) const
{
    const QVariant stored = value(key);
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    return stored.toString();
}

std::optional<bool> Settings::boolean(const QString &key) const
{
    const QVariant stored = value(key);
    if (stored.typeId() == QMetaType::Bool)
        return stored.toBool();
    // Only the exact lower-case words count. "True", "1" and the number 1 all read as absent.
    if (stored.typeId() == QMetaType::QString) {
        const QString text = stored.toString();
        if (text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("false"))
            return false;
    }
    return std::nullopt;
}

std::optional<qint64> Settings::integer(const QString &key) const
{
    const QVariant stored = value(key);
    const int type = stored.typeId();
    // Unsigned types are handled before the signed path, where a value above the qint64 maximum
    // would turn negative. Here it reads as absent instead. UShort always fits and takes the
    // signed path below.
    if (type == QMetaType::ULongLong || type == QMetaType::ULong || type == QMetaType::UInt) {
        const qulonglong unsignedValue = stored.toULongLong();
        if (unsignedValue > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(unsignedValue);
    }
    if (isIntegerType(type))
        return stored.toLongLong();
    if (type == QMetaType::Double || type == QMetaType::Float)
        return wholeNumber(stored.toDouble());
    // Text must be a whole decimal integer: "42" gives 42, but "4.0" reads as absent although a
    // stored double 4.0 reads as 4.
    if (type == QMetaType::QString) {
        bool ok = false;
        const qint64 parsed = stored.toString().toLongLong(&ok);
        if (ok)
            return parsed;
    }
    return std::nullopt;
}

std::optional<double> Settings::number(const QString &key) const
{
    const QVariant stored = value(key);
    const int type = stored.typeId();
    double result = 0;
    if (isIntegerType(type) || type == QMetaType::Double || type == QMetaType::Float) {
        result = stored.toDouble();
    } else if (type == QMetaType::QString) {
        bool ok = false;
        result = stored.toString().toDouble(&ok);
        if (!ok)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (!std::isfinite(result))
        return std::nullopt;
    return result;
}

std::optional<QStringList> Settings::stringList(const QString &key) const
{
    const QVariant stored = value(key);
    // QSettings returns an INI value with unquoted commas as a QStringList, so such a list is
    // taken as it is, without JSON parsing.
    if (stored.typeId() == QMetaType::QStringList)
        return stored.toStringList();
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    // Malformed JSON gives a null document, which is not an array and so reads as absent. "[]" is
    // an array and gives an empty list, distinct from nullopt.
    const QJsonDocument document = QJsonDocument::fromJson(stored.toString().toUtf8());
    if (!document.isArray())
        return std::nullopt;
    QStringList list;
    for (const QJsonValue &element : document.array()) {
        // One element that is not text rejects the whole list: ["a", 1] gives nullopt, not a
        // shortened list.
        if (!element.isString())
            return std::nullopt;
        list.append(element.toString());
    }
    return list;
}

// Writes the form that stringList() parses: a and b become ["a","b"], and an empty list becomes
// "[]", so the key still exists.
void Settings::setStringList(const QString &key, const QStringList &list)
{
    const QJsonDocument document(QJsonArray::fromStringList(list));
    setValue(key, QString::fromUtf8(document.toJson(QJsonDocument::Compact)));
}

FileSettings::FileSettings()
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                             QStringLiteral("mavix"), QStringLiteral("mavix")))
{
}

FileSettings::FileSettings(const QString &filePath)
    : m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

QVariant FileSettings::value(const QString &key) const
{
    return m_settings->value(key);
}

void FileSettings::setValue(const QString &key, const QVariant &value)
{
    // Goes through remove() so that its check for an empty key applies here too.
    if (!value.isValid())
        return remove(key);
    m_settings->setValue(key, value);
}

void FileSettings::remove(const QString &key)
{
    // QSettings reads an empty key as "every key".
    if (!key.isEmpty())
        m_settings->remove(key);
}

void FileSettings::sync()
{
    m_settings->sync();
}

QString FileSettings::fileName() const
{
    return m_settings->fileName();
}

QVariant MemorySettings::value(const QString &key) const
{
    QMutexLocker locker(&m_lock);
    return m_values.value(key);
}

void MemorySettings::setValue(const QString &key, const QVariant &value)
{
    QMutexLocker locker(&m_lock);
    // Changes the hash directly instead of calling remove(), which would lock m_lock a second
    // time; a QMutex is not recursive, so that would deadlock.
    if (value.isValid())
        m_values.insert(key, value);
    else
        m_values.remove(key);
}

void MemorySettings::remove(const QString &key)
{
    QMutexLocker locker(&m_lock);
    m_values.remove(key);
}

} // namespace mavix
