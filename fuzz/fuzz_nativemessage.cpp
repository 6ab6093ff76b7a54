// What a browser writes to mavix-web-host: a stream of length-prefixed messages, read in chunks
// of any size, and each whole message read as the extension's JSON. The first byte picks the
// size of the chunks the stream arrives in (0: all at once); the rest is the stream.
//
// The reader hands out exactly the messages a plain reading of the whole stream finds, however
// the stream is cut; a declared length over the limit stops it for good; a message reads back
// from the frame it writes. A save asked for in a message keeps the caller's client and context,
// a usable address and trimmed texts, and sends meta that stays under the service's limit.
#include "fuzzcheck.h"
#include "web/nativemessagereader.h"
#include "web/webextensionhandler.h"
#include "web/webextensionreply.h"

#include <QJsonDocument>
#include <QList>

#include <cstring>

using namespace mavix;
using Status = NativeMessageReader::Status;

namespace {

// How the stream ends: after whole messages, inside one, or at a length over the limit.
struct Reading
{
    QList<QByteArray> messages;
    Status end = Status::needMore;
    bool partial = false; // with needMore: bytes of an unfinished message are left
    std::uint32_t declaredLength = 0; // with oversized
};

// The stream read in one go, by the format alone.
Reading readWhole(QByteArrayView stream)
{
    Reading reading;
    while (stream.size() >= NativeMessageReader::headerSize) {
        std::uint32_t length = 0;
        std::memcpy(&length, stream.data(), sizeof length);
        if (length > NativeMessageReader::maxMessageSize) {
            reading.end = Status::oversized;
            reading.declaredLength = length;
            return reading;
        }
        if (stream.size() - NativeMessageReader::headerSize < qsizetype(length))
            break;
        reading.messages.append(
            stream.sliced(NativeMessageReader::headerSize, length).toByteArray());
        stream = stream.sliced(NativeMessageReader::headerSize + length);
    }
    reading.partial = !stream.isEmpty();
    return reading;
}

// The stream fed to the reader in chunks of chunkSize bytes, every whole message taken as soon
// as it is in, as the host does.
Reading readInChunks(QByteArrayView stream, qsizetype chunkSize)
{
    NativeMessageReader reader;
    Reading reading;
    for (qsizetype at = 0; at < stream.size(); at += chunkSize) {
        reader.append(stream.sliced(at, qMin(chunkSize, stream.size() - at)));
        NativeMessageReader::Result next = reader.next();
        for (; next.status == Status::message; next = reader.next())
            reading.messages.append(next.message);
        if (next.status == Status::oversized) {
            reading.end = Status::oversized;
            reading.declaredLength = next.declaredLength;
            // The stream cannot be trusted past a refused length, whatever follows.
            reader.append(stream.sliced(at));
            const NativeMessageReader::Result again = reader.next();
            fuzz::require(again.status == Status::oversized
                              && again.declaredLength == next.declaredLength,
                          "a refused length stays refused");
            return reading;
        }
    }
    reading.partial = reader.hasPartialMessage();
    return reading;
}

// The stream's messages, once the framing has been checked.
QList<QByteArray> checkFraming(QByteArrayView stream, qsizetype chunkSize)
{
    const Reading whole = readWhole(stream);
    const Reading chunked = readInChunks(stream, chunkSize);
    fuzz::require(chunked.messages == whole.messages, "the chunks give the stream's messages");
    fuzz::require(chunked.end == whole.end && chunked.partial == whole.partial
                      && chunked.declaredLength == whole.declaredLength,
                  "the chunks end the stream as it ends");
    if (whole.end == Status::oversized)
        fuzz::require(whole.declaredLength > NativeMessageReader::maxMessageSize,
                      "only a length over the limit is refused");

    for (const QByteArray &message : whole.messages) {
        NativeMessageReader reader;
        reader.append(encodeNativeMessage(message));
        const NativeMessageReader::Result again = reader.next();
        fuzz::require(again.status == Status::message && again.message == message
                          && !reader.hasPartialMessage(),
                      "a message reads back from the frame it writes");
    }
    return whole.messages;
}

bool isTrimmed(const QString &text)
{
    return text.trimmed() == text;
}

void checkSaveRequest(const WebExtensionHandler &handler, const QJsonObject &payload)
{
    const std::optional<SaveRequest> request = handler.saveRequest(payload);
    if (!request)
        return;
    fuzz::require(request->url && !request->url->isEmpty() && isTrimmed(*request->url),
                  "a save has a trimmed address");
    for (const std::optional<QString> &text :
         {request->note, request->title, request->description, request->selectedText})
        fuzz::require(!text || isTrimmed(*text), "a save's texts are trimmed");
    fuzz::require(request->client == handler.caller().client()
                      && request->context == handler.caller().context(),
                  "a save is filed under the browser that started the host");

    const QMap<QString, QString> sentMeta = request->trimmedMeta();
    fuzz::require(metaJsonSize(sentMeta) <= SaveRequest::maxMetaBytes,
                  "the meta sent stays under the limit");
    for (auto it = sentMeta.cbegin(); it != sentMeta.cend(); ++it)
        fuzz::require(!it.value().isEmpty() && request->meta.value(it.key()).startsWith(it.value()),
                      "the meta sent is the page's, cut at the end");
    const QJsonObject body = request->body();
    fuzz::require(body.value(QStringLiteral("url")).toString() == *request->url,
                  "the body carries the address");
}

void checkMessage(const WebExtensionHandler &handler, const QByteArray &frame)
{
    const QJsonObject message = WebExtensionHandler::findMessage(frame);
    if (message.value(QStringLiteral("type")) == QJsonValue(QStringLiteral("save"))) {
        const QJsonValue payload = message.value(QStringLiteral("payload"));
        if (payload.isObject())
            checkSaveRequest(handler, payload.toObject());
    }

    // Any text may come back in an error reply (the service's own text); it stays readable JSON.
    const QString text = QString::fromUtf8(frame);
    const QByteArray reply = WebExtensionReply::encode(WebExtensionReply::error(text));
    fuzz::require(reply.size() <= WebExtensionReply::maxSize, "a reply fits what a browser takes");
    const QJsonDocument replyDocument = QJsonDocument::fromJson(reply);
    fuzz::require(replyDocument.isObject()
                      && replyDocument.object().value(QStringLiteral("error")).toString() == text,
                  "an error reply reads back with its text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray stream = fuzz::bytes(data + 1, size - 1);
    const qsizetype chunkSize = data[0] == 0 ? qMax<qsizetype>(1, stream.size()) : data[0];
    const QList<QByteArray> messages = checkFraming(stream, chunkSize);

    const WebExtensionHandler handler(
        BrowserCaller {BrowserFamily::firefox, QStringLiteral("web-host@mavix.invalid")});
    for (const QByteArray &frame : messages)
        checkMessage(handler, frame);
    return 0;
}
