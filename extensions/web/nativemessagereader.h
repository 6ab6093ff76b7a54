#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

namespace mavix {

// Cuts the byte stream a browser writes to its native-messaging host into messages. Each message
// is a 32-bit unsigned length in this machine's byte order followed by that many bytes (UTF-8
// JSON, not judged here). The reader works on bytes alone, so it can be fed from any source.
//
// A declared length above maxMessageSize is refused as soon as its four bytes are in, before any
// room is made for the message: the stream cannot be trusted past it.
class NativeMessageReader
{
public:
    static constexpr std::uint32_t maxMessageSize = 4 * 1024 * 1024;
    static constexpr qsizetype headerSize = 4;

    enum class Status {
        message, // one whole message was taken off the stream
        needMore, // no whole message yet
        oversized, // the next message declares more than maxMessageSize; reading must stop
    };

    struct Result
    {
        Status status = Status::needMore;
        QByteArray message; // with Status::message
        std::uint32_t declaredLength = 0; // with Status::oversized
    };

    // Adds bytes read from the stream.
    void append(QByteArrayView bytes);
    // Takes the next whole message off the stream, in order. Once it reports `oversized` it
    // keeps doing so.
    Result next();
    // True while bytes of an unfinished message are held: the stream ending now would cut a
    // message short.
    bool hasPartialMessage() const { return m_offset < m_buffer.size(); }

private:
    void dropConsumed();

    QByteArray m_buffer;
    qsizetype m_offset = 0; // bytes of m_buffer already handed out
};

// One message as the browser expects it: its length in this machine's byte order, then the bytes.
QByteArray encodeNativeMessage(QByteArrayView message);

} // namespace mavix
