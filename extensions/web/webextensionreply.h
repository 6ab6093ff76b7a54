#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace mavix {

// The replies the host sends back to the browser extension, and their encoding.
struct WebExtensionReply
{
    // The most bytes of one message a browser takes from its native host.
    static constexpr qsizetype maxSize = 1024 * 1024;

    static inline const QString signedOutText = QStringLiteral("Sign in in the Mavix app first.");
    static inline const QString nothingToSaveText = QStringLiteral("Nothing to save on this page.");
    static inline const QString unknownMessageText = QStringLiteral("Unknown message");
    static inline const QString messageTooLargeText = QStringLiteral("The message is too large.");
    static inline const QString replyTooLargeText
        = QStringLiteral("The service's answer is too large to pass on.");

    // {"error": text}
    static QJsonObject error(const QString &text);
    // {"error": text, "signedOut": true}; the text says why when the keyring is to blame.
    static QJsonObject signedOut(const QString &text = signedOutText);

    // The reply as compact UTF-8 JSON of at most maxSize bytes. An "error" text that would make
    // it longer (the service's own text can be of any length) is cut, at a whole character, and
    // ends in "…"; any other reply that is too long becomes the error replyTooLargeText.
    static QByteArray encode(const QJsonObject &reply);
};

} // namespace mavix
