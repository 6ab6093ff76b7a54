#pragma once

#include <QHash>
#include <QMutex>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

namespace mavix {

// The user's preferences between launches ("mavix.mode", "mavix.sort.<view>",
// "mavix.checkoutPending", ...). Keys are used exactly as given. Nothing here throws: a value
// that cannot be read, or is of another type than asked for, reads as absent.
//
// Implementations store plain values (text, yes/no, numbers). The typed readers also accept the
// text form a settings file gives back after a restart ("true", "42"), so a value reads the same
// whether it was just written or came back from disk. Lists of text are stored as JSON array
// text, because a settings file loses the difference between an empty list and none, and
// between a one-element list and a text.
class Settings
{
public:
    virtual ~Settings() = default;

    // The stored value; an invalid QVariant when the key is absent.
    virtual QVariant value(const QString &key) const = 0;
    // Storing an invalid QVariant removes the key.
    virtual void setValue(const QString &key, const QVariant &value) = 0;
    virtual void remove(const QString &key) = 0;

    bool contains(const QString &key) const { return value(key).isValid(); }

    std::optional<QString> string(const QString &key) const;
    std::optional<bool> boolean(const QString &key) const;
    std::optional<qint64> integer(const QString &key) const;
    std::optional<double> number(const QString &key) const;
    std::optional<QStringList> stringList(const QString &key) const;

    void setString(const QString &key, const QString &text) { setValue(key, text); }
    void setBoolean(const QString &key, bool flag) { setValue(key, flag); }
    void setInteger(const QString &key, qint64 number) { setValue(key, number); }
    void setNumber(const QString &key, double number) { setValue(key, number); }
    void setStringList(const QString &key, const QStringList &list);
};

// The settings file of this user: QSettings in INI form, by default
// ~/.config/mavix/mavix.conf (XDG_CONFIG_HOME respected). Used from one thread.
class FileSettings final : public Settings
{
public:
    FileSettings();
    // A settings file at an explicit path (tests, or a second program reading the same file).
    explicit FileSettings(const QString &filePath);

    QVariant value(const QString &key) const override;
    void setValue(const QString &key, const QVariant &value) override;
    void remove(const QString &key) override;

    // Writes pending changes to disk now (QSettings also does this on its own, and at exit).
    void sync();
    QString fileName() const;

private:
    std::unique_ptr<QSettings> m_settings;
};

// Settings that live only in memory, for tests and for programs that must not touch the user's
// preferences. Safe to share between threads.
class MemorySettings final : public Settings
{
public:
    MemorySettings() = default;

    QVariant value(const QString &key) const override;
    void setValue(const QString &key, const QVariant &value) override;
    void remove(const QString &key) override;

private:
    QHash<QString, QVariant> m_values;
    mutable QMutex m_lock;
};

} // namespace mavix
