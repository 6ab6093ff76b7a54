#pragma once

#include <QHashFunctions>
#include <QString>
#include <QTypeInfo>

#include <concepts>

namespace mavix {

// A time stamp as the service writes it ("2021-07-30T01:35:30.606Z"), held as a number when
// the text has that form (UTC, "Z", with or without three fractional digits) and as the text
// otherwise. Each row of a long list carries such stamps, and as a QString each is a 24-byte
// header plus an 80-byte allocation; as a number it is 16 bytes and no allocation. toString()
// gives back exactly the text it was made from, so what is written is what was read.
class MomentText
{
public:
    MomentText() = default;
    MomentText(const QString &text);
    // Anything else a QString is made from (a literal, a QLatin1StringView).
    template<typename Text>
    requires(
        std::constructible_from<
            QString,
            Text> && !std::same_as<std::decay_t<Text>, QString> && !std::same_as<std::decay_t<Text>, MomentText>)
        MomentText(Text &&text)
        : MomentText(QString(std::forward<Text>(text)))
    {
    }
    MomentText(const MomentText &other);
    MomentText(MomentText &&other) noexcept;
    MomentText &operator=(const MomentText &other);
    MomentText &operator=(MomentText &&other) noexcept;
    ~MomentText();

    QString toString() const;
    operator QString() const { return toString(); }
    bool isNull() const { return m_form == Form::null; }
    bool isEmpty() const
    {
        return m_form == Form::null || (m_form == Form::text && m_text->isEmpty());
    }

    friend bool operator==(const MomentText &a, const MomentText &b);
    friend bool operator==(const MomentText &a, const QString &b) { return a == MomentText(b); }
    template<typename Text>
    requires(
        std::constructible_from<
            QString,
            const Text
                &> && !std::same_as<Text, QString> && !std::same_as<Text, MomentText>) friend bool
    operator==(const MomentText &a, const Text &b)
    {
        return a == QString(b);
    }

    // Agrees with ==: equal texts hash alike.
    size_t hash(size_t seed) const;

private:
    enum class Form : quint8 {
        null, // no text
        seconds, // "yyyy-MM-ddTHH:mm:ssZ"
        milliseconds, // "yyyy-MM-ddTHH:mm:ss.zzzZ"
        text, // any other text, held in m_text
    };

    void take(MomentText &other) noexcept;
    void release() noexcept;

    union
    {
        qint64 m_msecs = 0; // since 1970-01-01T00:00:00Z, for seconds and milliseconds
        QString *m_text; // owned, for text
    };
    Form m_form = Form::null;
};

inline size_t qHash(const MomentText &moment, size_t seed = 0)
{
    return moment.hash(seed);
}

} // namespace mavix

// Holds a number or a pointer to a text of its own, never a pointer into itself.
Q_DECLARE_TYPEINFO(mavix::MomentText, Q_RELOCATABLE_TYPE);
