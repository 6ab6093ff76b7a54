#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace mavix {

// One arrival of an item: where a save of it came from.
struct ReceivedSave
{
    QString id;
    std::optional<QString> source = std::nullopt; // "import", "shortcut", ...
    std::optional<QString> device = std::nullopt;
    std::optional<QString> deviceName = std::nullopt;
    std::optional<QString> client = std::nullopt; // raw value of MavixClient, or another text
    std::optional<QString> clientName = std::nullopt;
    std::optional<QString> surface = std::nullopt; // raw value of SaveSurface, or another text
    std::optional<QString> importLabel = std::nullopt;
    std::optional<QString> importFolderPath = std::nullopt;
    QString receivedAt; // the service's date text

    // Strict: "id" and "received_at" are required texts; the rest may be missing or null.
    static ReceivedSave decode(const QJsonValue &json, const QString &path = {});
    QJsonObject toJson() const;

    // One line on the save's origin: "Imported from L · folder A / B", or the device, client
    // and surface joined by " · ", or "Apple Shortcut" / "Mavix" when nothing is known.
    QString line() const;

    bool operator==(const ReceivedSave &other) const = default;
};

size_t qHash(const ReceivedSave &save, size_t seed = 0);

} // namespace mavix
