#pragma once

#include "core/activationtoken.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace mavix {

// The one message a later start hands the running instance: a 32-bit big-endian length and
// that many bytes of UTF-8. Reading is separate from the socket so that it can be checked on
// any bytes.
//
// The message may be followed by the start's activation token, as fields that each begin with
// a NUL byte (which no link or request holds): "\0xdg-activation-token=…", "\0startup-id=…",
// "\0timestamp=…". A frame without them reads as before; unknown fields are skipped, and a
// value that is not printable ASCII of at most maxTokenLength characters is dropped.
struct InstanceFrame
{
    enum class Status {
        incomplete, // more bytes are needed
        oversized, // the length names more than the limit: drop the connection
        complete,
    };

    Status status = Status::incomplete;
    QString message; // for a complete frame
    ActivationToken token; // for a complete frame; empty when it carried none
    qsizetype size = 0; // bytes the complete frame takes, header included

    static constexpr qsizetype headerSize = 4; // the length before the message
    static constexpr qsizetype maxTokenLength = 1024;

    // Fields of the token that are too long or not printable ASCII are left out.
    static QByteArray encode(const QString &message, const ActivationToken &token = {});
    // The frame at the start of the bytes received so far. Invalid UTF-8 reads as replacement
    // characters, never as an error.
    static InstanceFrame read(QByteArrayView received, qsizetype maxMessageBytes);
};

} // namespace mavix
