/*
 * Finds the address of the user's session bus without starting one, and decodes secret bytes
 * strictly. Both report failure as none instead of a guess or a partly decoded text.
 */
#include "secretservicebus.h"

#include <QStringDecoder>

#include <sys/stat.h>
#include <unistd.h>

namespace mavix {

std::optional<QString> sessionBusAddress()
{
    if (const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
        !address.isEmpty())
        return address;
    const QByteArray runtimeDir = qgetenv("XDG_RUNTIME_DIR");
    if (runtimeDir.isEmpty())
        return std::nullopt;
    const QByteArray socket = runtimeDir + "/bus";
    struct stat info
    {
    };
    // stat() follows symbolic links, so type and owner are those of the link's target.
    if (::stat(socket.constData(), &info) != 0 || !S_ISSOCK(info.st_mode)
        || info.st_uid != ::getuid())
        return std::nullopt;
    return QStringLiteral("unix:path=") + QString::fromLocal8Bit(socket);
}

std::optional<QString> secretText(QByteArrayView bytes)
{
    // Stateless makes a sequence cut off at the end an error instead of keeping it for a next
    // chunk.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless
                               | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    // The decoding runs while the result is converted to QString, so the error state counts only
    // after that.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace mavix
