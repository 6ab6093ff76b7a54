#include "instanceframe.h"

#include <QtEndian>

namespace mavix {

namespace {

constexpr qsizetype headerSize = 4;

} // namespace

QByteArray InstanceFrame::encode(const QString &message)
{
    const QByteArray text = message.toUtf8();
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
    if (length > quint64(maxMessageBytes)) {
        frame.status = Status::oversized;
        return frame;
    }
    if (received.size() - headerSize < qsizetype(length))
        return frame;
    frame.status = Status::complete;
    frame.message = QString::fromUtf8(received.sliced(headerSize, length));
    frame.size = headerSize + length;
    return frame;
}

} // namespace mavix
