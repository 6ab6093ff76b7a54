#pragma once

#include <QHashFunctions>
#include <QString>
#include <QTypeInfo>

#include <concepts>
#include <optional>

namespace mavix {

// A text that may be absent, in the room of one QString: std::optional<QString> adds a flag
// and padding (32 bytes where a QString takes 24), which a list of thousands of records with a
// dozen such texts each pays for every row. Absent is the null QString; a present text is
// never null, so a present empty text stays apart from an absent one.
//
// It reads and compares like std::optional<QString> and converts to and from it.
class OptionalText
{
public:
    OptionalText() = default;
    OptionalText(std::nullopt_t) { }
    OptionalText(const QString &text)
        : m_text(present(text))
    {
    }
    OptionalText(QString &&text)
        : m_text(present(std::move(text)))
    {
    }
    OptionalText(const std::optional<QString> &text)
        : m_text(text ? present(*text) : QString())
    {
    }
    OptionalText(std::optional<QString> &&text)
        : m_text(text ? present(std::move(*text)) : QString())
    {
    }
    // Anything else a QString is made from (a literal, a QLatin1StringView).
    template<typename Text>
    requires(
        std::constructible_from<
            QString,
            Text> && !std::same_as<std::decay_t<Text>, QString> && !std::same_as<std::decay_t<Text>, OptionalText>)
        OptionalText(Text &&text)
        : m_text(present(QString(std::forward<Text>(text))))
    {
    }

    bool has_value() const { return !m_text.isNull(); }
    explicit operator bool() const { return has_value(); }
    const QString &operator*() const { return m_text; }
    const QString *operator->() const { return &m_text; }
    const QString &value() const
    {
        if (!has_value())
            throw std::bad_optional_access();
        return m_text;
    }
    QString value_or(const QString &fallback) const { return has_value() ? m_text : fallback; }
    void reset() { m_text = QString(); }

    operator std::optional<QString>() const
    {
        return has_value() ? std::optional<QString>(m_text) : std::nullopt;
    }

    // Absent equals only absent; QString alone would take a null text for an empty one.
    friend bool operator==(const OptionalText &a, const OptionalText &b)
    {
        return a.has_value() == b.has_value() && a.m_text == b.m_text;
    }
    friend bool operator==(const OptionalText &a, std::nullopt_t) { return !a.has_value(); }
    friend bool operator==(const OptionalText &a, const QString &b)
    {
        return a.has_value() && a.m_text == b;
    }
    friend bool operator==(const OptionalText &a, const std::optional<QString> &b)
    {
        return a.has_value() == b.has_value() && (!b || a.m_text == *b);
    }
    template<typename Text>
    requires(
        std::constructible_from<QString, const Text &> && !std::same_as<Text, QString>) friend bool
    operator==(const OptionalText &a, const Text &b)
    {
        return a == QString(b);
    }

private:
    // A null QString would read as absent: a present one is made a non-null empty text.
    static QString present(QString text)
    {
        if (text.isNull())
            return QString(QLatin1StringView(""));
        return text;
    }

    QString m_text;
};

// Hashes as std::optional<QString> does in hashField(): absent apart from every present text.
inline size_t qHash(const OptionalText &text, size_t seed = 0)
{
    return text ? qHashMulti(seed, true, *text) : qHashMulti(seed, false);
}

} // namespace mavix

// Holds one QString, which points at shared data and never into itself.
Q_DECLARE_TYPEINFO(mavix::OptionalText, Q_RELOCATABLE_TYPE);
