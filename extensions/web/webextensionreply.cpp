#include "webextensionreply.h"

#include <QJsonDocument>

namespace mavix {

namespace {

const QString errorKey = QStringLiteral("error");

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The first count UTF-16 units of text, one fewer when the last would split a surrogate pair.
QString prefixOfWholeCharacters(const QString &text, qsizetype count)
{
    if (count > 0 && count < text.size() && text.at(count - 1).isHighSurrogate())
        --count;
    return text.left(count);
}

// The reply with its error text cut to the longest prefix that keeps the encoding within
// maxSize; none when not even an empty prefix fits.
std::optional<QByteArray> withShortenedError(QJsonObject reply, const QString &text)
{
    const auto encodeWithPrefix = [&](qsizetype count) {
        reply.insert(errorKey, prefixOfWholeCharacters(text, count) + QChar(0x2026));
        return compact(reply);
    };
    if (encodeWithPrefix(0).size() > WebExtensionReply::maxSize)
        return std::nullopt;
    // Each UTF-16 unit adds at least one byte, so the answer lies below maxSize units.
    qsizetype fits = 0;
    qsizetype tooLong = qMin(text.size(), WebExtensionReply::maxSize);
    while (tooLong - fits > 1) {
        const qsizetype middle = fits + (tooLong - fits) / 2;
        if (encodeWithPrefix(middle).size() <= WebExtensionReply::maxSize)
            fits = middle;
        else
            tooLong = middle;
    }
    return encodeWithPrefix(fits);
}

} // namespace

QJsonObject WebExtensionReply::error(const QString &text)
{
    return QJsonObject {{errorKey, text}};
}

QJsonObject WebExtensionReply::signedOut()
{
    return QJsonObject {{errorKey, signedOutText}, {QStringLiteral("signedOut"), true}};
}

QByteArray WebExtensionReply::encode(const QJsonObject &reply)
{
    const QByteArray json = compact(reply);
    if (json.size() <= maxSize)
        return json;
    if (const QJsonValue text = reply.value(errorKey); text.isString()) {
        if (auto shortened = withShortenedError(reply, text.toString()))
            return *shortened;
    }
    return compact(error(replyTooLargeText));
}

} // namespace mavix
