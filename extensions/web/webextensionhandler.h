#pragma once

#include "web/browsercaller.h"

#include "client/saverequest.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace mavix {

class APIClient;

// Answers the browser extension's messages: "status" tells whether a session is present, "save"
// saves the page the user is on. Every message gets exactly one reply object and every failure
// becomes a reply; nothing is kept between messages.
//
// A message is a JSON object with a "type"; one whose "type" is missing may carry the real
// message under "message". A save is filed under the browser that started the host (its client
// kind and context), never under one the message names.
class WebExtensionHandler
{
public:
    explicit WebExtensionHandler(BrowserCaller caller);

    const BrowserCaller &caller() const { return m_caller; }

    // The message a frame carries: its JSON object, or the object under "message" when the outer
    // one has no "type" (one level only). A frame that is not a JSON object gives an empty
    // message, which is answered "Unknown message".
    static QJsonObject findMessage(const QByteArray &frame);

    // The reply to one message, using the client for the session and the save. The session is
    // read with the client's keyring limit; a keyring that does not answer in time gets an
    // error reply, never "signed out".
    QCoro::Task<QJsonObject> handle(QJsonObject message, std::shared_ptr<APIClient> client) const;

    // The save a "payload" object asks for; none without a usable "url".
    std::optional<SaveRequest> saveRequest(const QJsonObject &payload) const;

    // The value under key when it is a string, trimmed of white space and line breaks at both
    // ends (it may end up empty); none for a missing value or one of another type.
    static std::optional<QString> trimmedString(const QString &key, const QJsonObject &object);

    // Page metadata as texts: strings unchanged, null left out, numbers as their shortest
    // decimal text, Booleans as "true" or "false", lists and objects as compact JSON. Anything
    // but an object gives an empty map.
    static QMap<QString, QString> metaStrings(const QJsonValue &meta);

private:
    QCoro::Task<QJsonObject> save(QJsonValue payload, std::shared_ptr<APIClient> client) const;

    BrowserCaller m_caller;
};

} // namespace mavix
