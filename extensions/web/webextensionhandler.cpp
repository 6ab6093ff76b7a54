#include "web/webextensionhandler.h"

#include "web/webextensionreply.h"

#include "client/apiclient.h"
#include "client/keyringtext.h"
#include "client/keyringtimeout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include <cmath>

namespace mavix {

namespace {

const QString typeKey = QStringLiteral("type");

// A whole number that a double holds exactly is written without a fraction or exponent.
QString shortestDecimal(double number)
{
    constexpr double exactIntegerLimit = 9007199254740992.0; // 2^53
    if (std::trunc(number) == number && std::fabs(number) <= exactIntegerLimit)
        return QString::number(qint64(number));
    return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

std::optional<QString> metaText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return shortestDecimal(value.toDouble());
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return std::nullopt;
}

// The "version" string of the payload's "client" object, untrimmed.
std::optional<QString> clientVersion(const QJsonValue &client)
{
    const QJsonValue version = client.toObject().value(QStringLiteral("version"));
    if (!client.isObject() || !version.isString())
        return std::nullopt;
    return version.toString();
}

// Whether a session is stored, read on the keyring thread within the client's keyring limit so
// that a hanging keyring daemon cannot hold the host; none when the keyring did not answer in
// time, which says nothing about the session.
QCoro::Task<std::optional<bool>> storedSession(std::shared_ptr<APIClient> client)
{
    try {
        co_return co_await client->signedIn();
    } catch (const KeyringTimeout &) {
        co_return std::nullopt;
    }
}

QJsonObject keyringSilent()
{
    return WebExtensionReply::error(KeyringTimeout::message);
}

// The reply to a save without a session: why, when no keyring answers or it is locked.
QCoro::Task<QJsonObject> signedOutReply(std::shared_ptr<APIClient> client)
{
    std::optional<QString> refusal;
    try {
        refusal = KeyringText::forOtherPrograms(co_await client->canStoreSession());
    } catch (const KeyringTimeout &) {
        // Says nothing about the keyring's state: the plain sign-in text stands.
    }
    co_return refusal ? WebExtensionReply::signedOut(*refusal) : WebExtensionReply::signedOut();
}

} // namespace

WebExtensionHandler::WebExtensionHandler(BrowserCaller caller)
    : m_caller(std::move(caller))
{
}

QJsonObject WebExtensionHandler::findMessage(const QByteArray &frame)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(frame, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    const QJsonObject outer = document.object();
    const QJsonValue inner = outer.value(QStringLiteral("message"));
    if (!outer.contains(typeKey) && inner.isObject())
        return inner.toObject();
    return outer;
}

QCoro::Task<QJsonObject> WebExtensionHandler::handle(QJsonObject message,
                                                     std::shared_ptr<APIClient> client) const
{
    const QJsonValue type = message.value(typeKey);
    if (type == QJsonValue(QStringLiteral("status"))) {
        const std::optional<bool> signedIn = co_await storedSession(std::move(client));
        if (!signedIn)
            co_return keyringSilent();
        co_return QJsonObject {{QStringLiteral("signedIn"), *signedIn}};
    }
    if (type == QJsonValue(QStringLiteral("save")))
        co_return co_await save(message.value(QStringLiteral("payload")), std::move(client));
    co_return WebExtensionReply::error(WebExtensionReply::unknownMessageText);
}

QCoro::Task<QJsonObject> WebExtensionHandler::save(QJsonValue payload,
                                                   std::shared_ptr<APIClient> client) const
{
    // Signed out comes first: without a session nothing of the page is looked at.
    const std::optional<bool> signedIn = co_await storedSession(client);
    if (!signedIn)
        co_return keyringSilent();
    if (!*signedIn)
        co_return co_await signedOutReply(client);
    std::optional<SaveRequest> request;
    if (payload.isObject())
        request = saveRequest(payload.toObject());
    if (!request)
        co_return WebExtensionReply::error(WebExtensionReply::nothingToSaveText);

    QJsonObject reply;
    try {
        const SaveResult result = co_await client->save(std::move(*request));
        reply = QJsonObject {{QStringLiteral("ok"), true},
                             {QStringLiteral("item_id"), result.itemId},
                             {QStringLiteral("new"), result.isNew}};
    } catch (const APIError &error) {
        // A 401 has already removed the shared session and emptied the cache.
        reply = error.isSignedOut() ? WebExtensionReply::signedOut()
                                    : WebExtensionReply::error(error.message());
    } catch (const std::exception &error) {
        // A network failure, a time-out or an answer that is not a save result.
        reply = WebExtensionReply::error(QString::fromUtf8(error.what()));
    }
    co_return reply;
}

std::optional<SaveRequest> WebExtensionHandler::saveRequest(const QJsonObject &payload) const
{
    const std::optional<QString> url = trimmedString(QStringLiteral("url"), payload);
    if (!url || url->isEmpty())
        return std::nullopt;

    const std::optional<QString> surfaceText = trimmedString(QStringLiteral("surface"), payload);
    const std::optional<SaveSurface> surface
        = surfaceText ? saveSurfaceFromRaw(*surfaceText) : std::nullopt;

    SaveRequest request;
    request.url = url;
    request.note = trimmedString(QStringLiteral("note"), payload);
    request.title = trimmedString(QStringLiteral("title"), payload);
    request.description = trimmedString(QStringLiteral("description"), payload);
    request.selectedText = trimmedString(QStringLiteral("selected_text"), payload);
    request.context = m_caller.context();
    request.meta = metaStrings(payload.value(QStringLiteral("meta")));
    request.source = QStringLiteral("app");
    request.clientVersion = clientVersion(payload.value(QStringLiteral("client")));
    request.client = m_caller.client();
    request.surface = surface.value_or(SaveSurface::popup);
    return request;
}

std::optional<QString> WebExtensionHandler::trimmedString(const QString &key,
                                                          const QJsonObject &object)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    // QString::trimmed() strips Unicode white space and line breaks (QChar::isSpace).
    return value.toString().trimmed();
}

QMap<QString, QString> WebExtensionHandler::metaStrings(const QJsonValue &meta)
{
    QMap<QString, QString> texts;
    const QJsonObject object = meta.toObject();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (std::optional<QString> text = metaText(it.value()))
            texts.insert(it.key(), *text);
    }
    return texts;
}

} // namespace mavix
