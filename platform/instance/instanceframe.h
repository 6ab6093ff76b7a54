#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace mavix {

// The one message a later start hands the running instance: a 32-bit big-endian length and
// that many bytes of UTF-8. Reading is separate from the socket so that it can be checked on
// any bytes.
struct InstanceFrame
{
    enum class Status {
        incomplete, // more bytes are needed
        oversized, // the length names more than the limit: drop the connection
        complete,
    };

    Status status = Status::incomplete;
    QString message; // for a complete frame
    qsizetype size = 0; // bytes the complete frame takes, header included

    static QByteArray encode(const QString &message);
    // The frame at the start of the bytes received so far. Invalid UTF-8 reads as replacement
    // characters, never as an error.
    static InstanceFrame read(QByteArrayView received, qsizetype maxMessageBytes);
};

} // namespace mavix
