#pragma once

#include "records/mavixclient.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace mavix {

// What this machine says about itself when it signs in. The platform stays the word the
// service knows for this client ("macos"); the free-text fields describe the Linux machine:
// its name, its hardware model and its system.
struct DeviceInfo
{
    QString autoName;
    QString platform;
    std::optional<QString> model = std::nullopt;
    std::optional<QString> os = std::nullopt;

    // Where the description comes from; tests point the files elsewhere.
    struct System
    {
        QString hostName; // the kernel's host name
        QString machineInfoFile = QStringLiteral("/etc/machine-info"); // PRETTY_HOSTNAME
        QString dmiDir = QStringLiteral("/sys/class/dmi/id"); // sys_vendor, product_name
        QString deviceTreeModelFile = QStringLiteral("/sys/firmware/devicetree/base/model");
        QStringList osReleaseFiles
            = {QStringLiteral("/etc/os-release"), QStringLiteral("/usr/lib/os-release")};
        // This machine, with the host name the system reports.
        static System thisMachine();
    };

    // The name used when the machine reports none.
    static inline const QString fallbackName = QStringLiteral("Linux computer");

    // autoName: the pretty host name, else the host name, else fallbackName. platform: "macos".
    // model: modelIdentifier(). os: the distribution's name and its version cut to
    // major.minor ("Debian GNU/Linux 12", "Ubuntu 24.04"), or "Linux" when nothing says more.
    static DeviceInfo current(const System &system = System::thisMachine());
    // The hardware model: the firmware's vendor and product ("LENOVO 20XW0055GE"), else the
    // device tree's model (single-board computers); empty when neither is known.
    static QString modelIdentifier(const System &system = System::thisMachine());

    // The "device" object of a verification body. "id", "model", "os" and "client_version" are
    // sent only when present (an empty text is sent).
    QJsonObject signInBody(const std::optional<QString> &id, MavixClient client,
                           const std::optional<QString> &clientVersion) const;

    bool operator==(const DeviceInfo &other) const = default;
};

} // namespace mavix
