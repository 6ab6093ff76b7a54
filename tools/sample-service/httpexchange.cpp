/*
 * Turns the raw parts of an HTTP message into a Request, builds the Reply that goes back and reads
 * JSON bodies. Request::parse() comes first and fills the decoded segments and query; headers and
 * cookies stay as sent and are searched when asked for. Replies come from static makers that set
 * status, content type and body together. Input that cannot be accepted leaves as a RequestError,
 * which carries the status and message of the answer.
 */
#include "httpexchange.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace sample {

namespace {

QString decoded(const QByteArray &raw)
{
    // Only %XX sequences are decoded, so "a%20b" gives "a b" while "a+b" keeps its plus sign.
    return QString::fromUtf8(QByteArray::fromPercentEncoding(raw));
}

} // namespace

Request Request::parse(QByteArray method, QByteArray target, HeaderList headers, QByteArray body)
{
    Request request;
    request.method = std::move(method);
    request.target = std::move(target);
    request.headers = std::move(headers);
    request.body = std::move(body);

    // Only the first "?" splits the target: "/a?b=c?d" gives the path "/a" and the query item b =
    // "c?d".
    const qsizetype question = request.target.indexOf('?');
    const QByteArray path = question < 0 ? request.target : request.target.left(question);
    const QByteArray query = question < 0 ? QByteArray() : request.target.mid(question + 1);

    // Splitting before decoding keeps an encoded slash inside its segment: "/items/a%2Fb" gives
    // "items" and "a/b". Empty pieces are dropped, so "//items/" reads like "/items".
    for (const QByteArray &raw : path.split('/')) {
        if (raw.isEmpty())
            continue;
        const QString segment = decoded(raw);
        // Judged after decoding: "%2E%2E" names the parent as much as ".." does.
        if (segment == QLatin1String(".") || segment == QLatin1String(".."))
            throw RequestError(400,
                               QStringLiteral("A path cannot hold a \".\" or \"..\" segment."));
        request.segments.append(segment);
    }
    for (const QByteArray &item : query.split('&')) {
        if (item.isEmpty())
            continue;
        // An item without "=" is kept with a null text as its value, so queryValue() still finds
        // the name. "a=1=2" splits at the first sign and gives "1=2".
        const qsizetype equals = item.indexOf('=');
        const QString name = decoded(equals < 0 ? item : item.left(equals));
        const QString value = equals < 0 ? QString() : decoded(item.mid(equals + 1));
        // insert() would replace an earlier value, so this check is what lets the first one win:
        // "a=1&a=2" gives "1".
        if (!request.query.contains(name))
            request.query.insert(name, value);
    }
    return request;
}

std::optional<QByteArray> Request::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

std::optional<QString> Request::queryValue(const QString &name) const
{
    const auto found = query.constFind(name);
    if (found == query.constEnd())
        return std::nullopt;
    return *found;
}

std::optional<QByteArray> Request::cookie(QByteArrayView name) const
{
    // Only the first Cookie header is searched, as header() stops at its first match.
    const std::optional<QByteArray> cookies = header("Cookie");
    if (!cookies)
        return std::nullopt;
    for (const QByteArray &piece : cookies->split(';')) {
        const QByteArray pair = piece.trimmed();
        const qsizetype equals = pair.indexOf('=');
        // A piece without a name or without "=" is passed over. Cookie names are compared with
        // regard to case, unlike header names, and the value keeps any further "=" signs.
        if (equals > 0 && QByteArrayView(pair).first(equals) == name)
            return pair.mid(equals + 1);
    }
    return std::nullopt;
}

Reply Reply::json(const QJsonValue &value, int status)
{
    Reply reply;
    reply.status = status;
    // A value that is neither an array nor an object goes out as {}, because toObject() gives an
    // empty object for it.
    if (value.isArray())
        reply.body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else
        reply.body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    return reply;
}

Reply Reply::error(int status, const QString &message)
{
    return json(QJsonObject {{QStringLiteral("error"), message}}, status);
}

Reply Reply::empty(int status)
{
    Reply reply;
    reply.status = status;
    // The empty content type tells the server's send() to set no body.
    reply.contentType.clear();
    return reply;
}

Reply Reply::html(const QString &page, int status)
{
    Reply reply;
    reply.status = status;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = page.toUtf8();
    // The pages hold no script: nothing but their own styles and forms may run.
    reply.addHeader("Content-Security-Policy",
                    "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'");
    return reply;
}

RequestError::RequestError(int status, const QString &message)
    : std::runtime_error(message.toStdString())
    , m_status(status)
    , m_message(message)
{
}

BodyReader::BodyReader(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // A top-level array parses without an error, so isObject() has to be asked as well. An empty
    // body is a parse error and is refused here too.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw RequestError(400, QStringLiteral("The request body must be a JSON object."));
    m_object = document.object();
}

bool BodyReader::has(const QString &key) const
{
    return m_object.contains(key);
}

void BodyReader::wrongType(const QString &key, const char *expected)
{
    throw RequestError(400, QStringLiteral("\"%1\" must be %2.").arg(key, QLatin1String(expected)));
}

QString BodyReader::text(const QString &key) const
{
    // A missing key gives an undefined value, which is no string either, so one check refuses both
    // cases.
    const QJsonValue value = m_object.value(key);
    if (!value.isString())
        wrongType(key, "a text");
    return value.toString();
}

std::optional<QString> BodyReader::optionalText(const QString &key) const
{
    const QJsonValue value = m_object.value(key);
    // A missing key and an explicit null look the same to the caller; has() tells them apart.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        wrongType(key, "a text or null");
    return value.toString();
}

bool BodyReader::flag(const QString &key) const
{
    const QJsonValue value = m_object.value(key);
    if (!value.isBool())
        wrongType(key, "true or false");
    return value.toBool();
}

QStringList BodyReader::texts(const QString &key) const
{
    const QJsonValue value = m_object.value(key);
    if (!value.isArray())
        wrongType(key, "a list of texts");
    QStringList result;
    for (const QJsonValue &element : value.toArray()) {
        if (!element.isString())
            wrongType(key, "a list of texts");
        result.append(element.toString());
    }
    return result;
}

QString BodyReader::filledText(const QString &key, qsizetype maxLength) const
{
    // The limit applies after trimming and counts UTF-16 units, so outer spaces are free and most
    // emoji count as two or more.
    const QString value = text(key).trimmed();
    if (value.isEmpty())
        throw RequestError(400, QStringLiteral("\"%1\" cannot be empty.").arg(key));
    if (value.size() > maxLength)
        throw RequestError(
            400, QStringLiteral("\"%1\" is longer than %2 characters.").arg(key).arg(maxLength));
    return value;
}

QString htmlEscaped(const QString &text)
{
    QString escaped = text.toHtmlEscaped();
    // toHtmlEscaped() leaves the single quote alone. It is replaced afterwards, because the "&" of
    // "&#39;" would otherwise be escaped again.
    escaped.replace(QLatin1Char('\''), QLatin1String("&#39;"));
    return escaped;
}

} // namespace sample
