/*
 * Gathers stream bytes in one buffer and slices length-prefixed messages off it, and frames
 * outgoing messages the same way. A caller alternates append() with repeated next() calls; next()
 * only moves m_offset forward, and the following append() discards what lies before it.
 */
#include "web/nativemessagereader.h"

#include <cstring>

namespace mavix {

namespace {

std::uint32_t readLength(const char *bytes)
{
    std::uint32_t length = 0;
    // The header may start at any offset in the buffer, so it is copied out rather than read
    // through a possibly misaligned pointer.
    std::memcpy(&length, bytes, sizeof length);
    return length;
}

} // namespace

void NativeMessageReader::append(QByteArrayView bytes)
{
    dropConsumed();
    m_buffer.append(bytes);
}

NativeMessageReader::Result NativeMessageReader::next()
{
    const qsizetype available = m_buffer.size() - m_offset;
    if (available < headerSize)
        return {};
    const std::uint32_t length = readLength(m_buffer.constData() + m_offset);
    if (length > maxMessageSize)
        return {Status::oversized, {}, length};
    // With 7 bytes held and a length of 5, only 3 body bytes are in: m_offset stays put and the
    // header is read again next time.
    if (available - headerSize < qsizetype(length))
        return {};
    Result result {Status::message, m_buffer.mid(m_offset + headerSize, length), 0};
    m_offset += headerSize + length;
    return result;
}

void NativeMessageReader::dropConsumed()
{
    // Handed-out bytes are dropped only when more arrive, so a burst of small messages is not
    // copied once per message.
    if (m_offset == 0)
        return;
    m_buffer.remove(0, m_offset);
    m_offset = 0;
}

QByteArray encodeNativeMessage(QByteArrayView message)
{
    const auto length = std::uint32_t(message.size());
    QByteArray frame(NativeMessageReader::headerSize + message.size(), Qt::Uninitialized);
    std::memcpy(frame.data(), &length, sizeof length);
    if (!message.isEmpty())
        std::memcpy(frame.data() + NativeMessageReader::headerSize, message.data(), message.size());
    return frame;
}

} // namespace mavix
