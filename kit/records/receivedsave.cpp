/*
 * Reads one arrival record from JSON, writes it back, hashes it and words its origin line. The
 * client and surface texts are kept as they arrived and interpreted only when line() runs, so a
 * value this code does not know survives decoding and writing. line() settles imports first, then
 * joins what is known of device, client and surface, and falls back to a fixed text if that leaves
 * nothing.
 */
#include "receivedsave.h"

#include "records/jsonreader.h"
#include "records/mavixclient.h"
#include "records/savesurface.h"

#include <QHashFunctions>
#include <QStringList>

namespace mavix {

namespace {

bool isFilled(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

// The client's part of the line; none when it adds nothing.
std::optional<QString> clientPart(const ReceivedSave &save, bool anyPartBefore)
{
    const std::optional<MavixClient> kind
        = save.client ? mavixClientFromRaw(*save.client) : std::nullopt;
    // The web label stands in only when no device was found: device "Laptop" with client "web"
    // gives just "Laptop", while client "web" alone gives the web label.
    if (kind == MavixClient::web)
        return anyPartBefore ? std::nullopt : std::optional(label(MavixClient::web));
    if (kind == MavixClient::api)
        return isFilled(save.clientName) ? save.clientName : std::optional(label(*kind));
    // No kind means the client is missing or its text is unknown. The raw text is not used in
    // either case; only a filled client name can speak for it.
    if (!kind)
        return isFilled(save.clientName) ? save.clientName : std::nullopt;
    // The remaining known clients use their fixed label, even if a client name was sent.
    return label(*kind);
}

} // namespace

ReceivedSave ReceivedSave::decode(const QJsonValue &json, const QString &path)
{
    const JsonReader reader(json, path);
    ReceivedSave save;
    save.id = reader.string(u"id");
    save.source = reader.optionalString(u"source");
    save.device = reader.optionalString(u"device");
    save.deviceName = reader.optionalString(u"device_name");
    save.client = reader.optionalString(u"client");
    save.clientName = reader.optionalString(u"client_name");
    save.surface = reader.optionalString(u"surface");
    save.importLabel = reader.optionalString(u"import_label");
    save.importFolderPath = reader.optionalString(u"import_folder_path");
    save.receivedAt = reader.string(u"received_at");
    return save;
}

QJsonObject ReceivedSave::toJson() const
{
    QJsonObject object {{QStringLiteral("id"), id}};
    const std::pair<const char *, const std::optional<QString> *> optionals[] = {
        {"source", &source},
        {"device", &device},
        {"device_name", &deviceName},
        {"client", &client},
        {"client_name", &clientName},
        {"surface", &surface},
        {"import_label", &importLabel},
        {"import_folder_path", &importFolderPath},
    };
    // Absent fields are left out rather than written as null; a present but empty text is still
    // written, so the two stay distinct.
    for (const auto &[key, value] : optionals) {
        if (*value)
            object.insert(QLatin1String(key), **value);
    }
    object.insert(QStringLiteral("received_at"), receivedAt);
    return object;
}

QString ReceivedSave::line() const
{
    // Either field alone marks an import, and device, client and surface are then ignored.
    // Comparing an absent optional with a text is simply false, so no check for presence is
    // needed. Label "old.html" with folder "Work/Docs" gives "Imported from old.html · folder Work
    // / Docs".
    if (client == QLatin1String("import") || source == QLatin1String("import")) {
        QString text
            = QLatin1String("Imported from ") + importLabel.value_or(QStringLiteral("a file"));
        if (isFilled(importFolderPath))
            text += QStringLiteral(" · folder ")
                + QString(*importFolderPath).replace(u'/', QLatin1String(" / "));
        return text;
    }

    QStringList parts;
    // An empty device hides the device name.
    if (const std::optional<QString> where = device ? device : deviceName; isFilled(where))
        parts.append(*where);
    if (const std::optional<QString> part = clientPart(*this, !parts.isEmpty()))
        parts.append(*part);
    // An unknown surface adds no part, and neither does the app surface, which is known but has no
    // label.
    if (const std::optional<SaveSurface> kind
        = surface ? saveSurfaceFromRaw(*surface) : std::nullopt) {
        if (const std::optional<QString> surfaceLabel = label(*kind))
            parts.append(*surfaceLabel);
    }
    if (!parts.isEmpty())
        return parts.join(QStringLiteral(" · "));
    return source == QLatin1String("shortcut") ? QStringLiteral("Apple Shortcut")
                                               : QStringLiteral("Mavix");
}

size_t qHash(const ReceivedSave &save, size_t seed)
{
    seed = qHashMulti(seed, save.id, save.receivedAt);
    // The leading true or false keeps an absent text apart from a present empty one, as equality
    // does.
    for (const auto *text :
         {&save.source, &save.device, &save.deviceName, &save.client, &save.clientName,
          &save.surface, &save.importLabel, &save.importFolderPath})
        seed = text->has_value() ? qHashMulti(seed, true, **text) : ::qHash(false, seed);
    return seed;
}

} // namespace mavix
