#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace sample {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// One request as the service's logic sees it: the raw target split into decoded path segments
// and query items. Built on the HTTP threads, handled on the store's thread.
struct Request
{
    QByteArray method;
    QByteArray target; // raw path and query, as sent
    QStringList segments; // the path's segments, each percent-decoded
    QMap<QString, QString> query; // first value of each name, percent-decoded
    HeaderList headers;
    QByteArray body;

    // Splits and decodes the target. Throws RequestError for a path with a "." or ".." segment.
    static Request parse(QByteArray method, QByteArray target, HeaderList headers, QByteArray body);

    // The first value of a header, names compared without regard to case.
    std::optional<QByteArray> header(QByteArrayView name) const;
    std::optional<QString> queryValue(const QString &name) const;
    // The value of one cookie of the "Cookie" header.
    std::optional<QByteArray> cookie(QByteArrayView name) const;
};

// One answer.
struct Reply
{
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    HeaderList headers;

    static Reply json(const QJsonValue &value, int status = 200);
    // {"error": message}
    static Reply error(int status, const QString &message);
    static Reply empty(int status = 204);
    static Reply html(const QString &page, int status = 200);

    void addHeader(const QByteArray &name, const QByteArray &value)
    {
        headers.append({name, value});
    }
};

// A request the service refuses; its message goes back as {"error": message}.
class RequestError : public std::runtime_error
{
public:
    RequestError(int status, const QString &message);

    int status() const { return m_status; }
    QString message() const { return m_message; }

private:
    int m_status;
    QString m_message;
};

// Reads a JSON object body. Every accessor throws RequestError 400 naming the key when the value
// is missing (where required) or of the wrong type; the value itself is never echoed.
class BodyReader
{
public:
    // Throws RequestError 400 unless the body is one JSON object.
    explicit BodyReader(const QByteArray &body);

    const QJsonObject &object() const { return m_object; }
    bool has(const QString &key) const;

    QString text(const QString &key) const;
    std::optional<QString> optionalText(const QString &key) const; // missing or null: none
    bool flag(const QString &key) const;
    QStringList texts(const QString &key) const;
    // A text that must not be empty after trimming and may hold at most maxLength characters.
    QString filledText(const QString &key, qsizetype maxLength) const;

private:
    [[noreturn]] static void wrongType(const QString &key, const char *expected);
    QJsonObject m_object;
};

// Text made safe to place inside HTML, as element content or a quoted attribute.
QString htmlEscaped(const QString &text);

} // namespace sample
