#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace mavix {

// One device of the account as the service lists it.
struct DeviceSummary
{
    QString id;
    QString name;
    std::optional<QString> autoName = std::nullopt;
    std::optional<QString> platform = std::nullopt; // "macos", "ipados", "ios", "chrome", ...
    std::optional<QString> model = std::nullopt;
    std::optional<QString> os = std::nullopt;
    std::optional<QStringList> clients = std::nullopt; // raw values of MavixClient, or others
    std::optional<QString> lastSeenAt = std::nullopt; // the service's date text
    std::optional<bool> current = std::nullopt;

    // Strict: "id" and "name" are required texts; the rest may be missing or null.
    static DeviceSummary decode(const QJsonValue &json, const QString &path = {});
    // Every field under its wire key; absent optionals are left out.
    QJsonObject toJson() const;

    // The name of the symbol that stands for the device in lists, by exact platform word.
    QString symbol() const;

    bool operator==(const DeviceSummary &other) const = default;
};

size_t qHash(const DeviceSummary &device, size_t seed = 0);

// The answer of the device list.
struct DevicesResponse
{
    QList<DeviceSummary> devices;

    static DevicesResponse decode(const QJsonValue &json, const QString &path = {});
};

// The answer of a verification: the device the sign-in was filed under, and the account's
// devices.
struct VerifyResponse
{
    struct D
    {
        QString id;
        QString name;
        std::optional<bool> needsName = std::nullopt;
    };

    std::optional<D> device = std::nullopt;
    std::optional<QList<DeviceSummary>> devices = std::nullopt;

    static VerifyResponse decode(const QJsonValue &json, const QString &path = {});
};

// The outcome of a sign-in that the service filed under a device.
struct SignInDevice
{
    DeviceSummary device;
    bool needsName = false; // ask the person to name (or merge) this device
    QList<DeviceSummary> others; // merge targets

    // Built from a verification answer that names a device; none without one.
    static std::optional<SignInDevice> from(const VerifyResponse &response);

    QString id() const { return device.id; }
    bool operator==(const SignInDevice &other) const = default;
};

} // namespace mavix
