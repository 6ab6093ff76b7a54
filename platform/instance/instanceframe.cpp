/*
 * Packs a message and its activation token into one length-prefixed frame, and unpacks a frame
 * from bytes received so far. Both directions share the field names and the value check, so a
 * value that encode() would leave out is also dropped on reading. read() keeps no state: while a
 * frame is incomplete, the caller calls it again with more bytes.
 */
#include "instanceframe.h"

#include <QList>
#include <QtEndian>

#include <algorithm>

namespace mavix {

namespace {

const QByteArray xdgTokenField = QByteArrayLiteral("xdg-activation-token");
const QByteArray startupIdField = QByteArrayLiteral("startup-id");
const QByteArray timestampField = QByteArrayLiteral("timestamp");

// Accepts bytes 0x21 to 0x7e, so a space fails, as does every byte of a non-ASCII character. A NUL
// fails too, which would otherwise end the field early.
bool isTokenValue(QByteArrayView value)
{
    if (value.isEmpty() || value.size() > InstanceFrame::maxTokenLength)
        return false;
    return std::all_of(value.begin(), value.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

QByteArray tokenFields(const ActivationToken &token)
{
    QByteArray fields;
    const auto add = [&fields](const QByteArray &key, const QByteArray &value) {
        if (isTokenValue(value))
            fields += '\0' + key + '=' + value;
    };
    add(xdgTokenField, token.xdgActivationToken.toUtf8());
    add(startupIdField, token.startupId.toUtf8());
    if (token.timestamp)
        add(timestampField, QByteArray::number(*token.timestamp));
    return fields;
}

ActivationToken tokenOf(const QList<QByteArrayView> &fields)
{
    ActivationToken token;
    for (const QByteArrayView field : fields) {
        // Splits at the first equals sign, so the value may hold more of them: "startup-id=a=b"
        // gives "a=b". If a key comes twice, the last usable value wins.
        const qsizetype equals = field.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArrayView key = field.first(equals);
        const QByteArrayView value = field.sliced(equals + 1);
        if (!isTokenValue(value))
            continue;
        if (key == xdgTokenField) {
            token.xdgActivationToken = QString::fromLatin1(value);
        } else if (key == startupIdField) {
            token.startupId = QString::fromLatin1(value);
        } else if (key == timestampField) {
            bool ok = false;
            // A number that does not parse or does not fit leaves the timestamp as it was.
            const uint time = value.toUInt(&ok);
            if (ok)
                token.timestamp = time;
        }
    }
    return token;
}

} // namespace

QByteArray InstanceFrame::encode(const QString &message, const ActivationToken &token)
{
    const QByteArray text = message.toUtf8() + tokenFields(token);
    // The header is left uninitialized because the next line fills all four bytes. The length
    // counts the token fields too: "hi" without a token becomes 00 00 00 02 68 69.
    QByteArray out(headerSize, Qt::Uninitialized);
    qToBigEndian<quint32>(static_cast<quint32>(text.size()), out.data());
    return out + text;
}

InstanceFrame InstanceFrame::read(QByteArrayView received, qsizetype maxMessageBytes)
{
    InstanceFrame frame;
    if (received.size() < headerSize)
        return frame;
    const quint32 length = qFromBigEndian<quint32>(received.data());
    // Checked before waiting for the body, so four bytes are enough to reject a frame. The limit
    // covers message and token fields together.
    if (length > quint64(maxMessageBytes)) {
        frame.status = Status::oversized;
        return frame;
    }
    if (received.size() - headerSize < qsizetype(length))
        return frame;
    frame.status = Status::complete;
    const QByteArrayView payload = received.sliced(headerSize, length);
    QList<QByteArrayView> parts;
    // "hi\0startup-id=x" splits into "hi" and "startup-id=x". Even an empty payload yields one
    // part, so takeFirst() below has something to take.
    for (qsizetype from = 0;;) {
        const qsizetype nul = payload.indexOf('\0', from);
        parts << payload.sliced(from, (nul < 0 ? payload.size() : nul) - from);
        if (nul < 0)
            break;
        from = nul + 1;
    }
    frame.message = QString::fromUtf8(parts.takeFirst());
    frame.token = tokenOf(parts);
    // Bytes after the frame are not looked at; size tells the caller where they begin.
    frame.size = headerSize + length;
    return frame;
}

} // namespace mavix
