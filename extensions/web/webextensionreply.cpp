#include "web/webextensionreply.h"

#include <QJsonDocument>

namespace mavix {

namespace {

const QString errorKey = QStringLiteral("error");

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The bytes one character takes inside a JSON string: escapes for quotes, backslashes and
// control characters, UTF-8 for the rest.
qsizetype jsonSize(char32_t character)
{
    if (character == '"' || character == '\\' || character == '\b' || character == '\f'
        || character == '\n' || character == '\r' || character == '\t')
        return 2;
    if (character < 0x20)
        return 6; // \u00XX
    if (character < 0x80)
        return 1;
    if (character < 0x800)
        return 2;
    return character < 0x10000 ? 3 : 4;
}

// How many UTF-16 units of text, cut only between whole characters, take at most budget bytes
// inside a JSON string.
qsizetype unitsWithin(const QString &text, qsizetype budget)
{
    qsizetype units = 0;
    while (units < text.size()) {
        const bool pair = text.at(units).isHighSurrogate() && units + 1 < text.size()
            && text.at(units + 1).isLowSurrogate();
        const char32_t character = pair ? QChar::surrogateToUcs4(text.at(units), text.at(units + 1))
                                        : char32_t(text.at(units).unicode());
        budget -= jsonSize(character);
        if (budget < 0)
            break;
        units += pair ? 2 : 1;
    }
    return units;
}

// The reply with its error text cut to a prefix that keeps the encoding within maxSize; none
// when not even an empty prefix fits.
std::optional<QByteArray> withShortenedError(QJsonObject reply, const QString &text)
{
    const auto encodeWithPrefix = [&](qsizetype units) {
        reply.insert(errorKey, text.left(units) + QChar(0x2026));
        return compact(reply);
    };
    const QByteArray shortest = encodeWithPrefix(0);
    if (shortest.size() > WebExtensionReply::maxSize)
        return std::nullopt;
    // The measure follows the usual JSON escapes; should the writer escape more, the budget
    // shrinks by the excess and the text is cut again.
    qsizetype budget = WebExtensionReply::maxSize - shortest.size();
    for (;;) {
        const QByteArray json = encodeWithPrefix(unitsWithin(text, budget));
        const qsizetype excess = json.size() - WebExtensionReply::maxSize;
        if (excess <= 0)
            return json;
        budget -= excess;
    }
}

} // namespace

QJsonObject WebExtensionReply::error(const QString &text)
{
    return QJsonObject {{errorKey, text}};
}

QJsonObject WebExtensionReply::signedOut(const QString &text)
{
    return QJsonObject {{errorKey, text}, {QStringLiteral("signedOut"), true}};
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
