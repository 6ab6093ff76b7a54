#pragma once

#include "records/mavixclient.h"
#include "records/savesurface.h"

#include <QJsonObject>
#include <QMap>
#include <QString>

#include <optional>

namespace mavix {

// One save as the service takes it at "/v1/saves". Build it with designated initialisers:
//   SaveRequest {.url = link, .context = "app", .source = "app", .client = MavixClient::mac}
struct SaveRequest
{
    // The largest JSON size, in bytes, of the meta a body carries.
    static constexpr qsizetype maxMetaBytes = 4096;
    // The longest context sent, in user-perceived characters.
    static constexpr qsizetype maxContextLength = 40;

    std::optional<QString> url = std::nullopt;
    std::optional<QString> text = std::nullopt;
    std::optional<QString> note = std::nullopt;
    std::optional<QString> title = std::nullopt;
    std::optional<QString> description = std::nullopt;
    std::optional<QString> selectedText = std::nullopt;
    QString context = {};
    QMap<QString, QString> meta = {};
    QString source = {};
    std::optional<QString> clientName = std::nullopt; // sent only when client is none
    std::optional<QString> clientVersion = std::nullopt;
    std::optional<MavixClient> client = std::nullopt;
    std::optional<SaveSurface> surface = std::nullopt;

    // The request body: "source", "context" (cut to 40 characters), the texts that are present
    // and not empty, "meta" when anything is left of it, "surface" and the client.
    QJsonObject body() const;
    // The meta that body() sends: empty values dropped, then the longest value cut (or dropped)
    // until its JSON measures at most maxMetaBytes.
    QMap<QString, QString> trimmedMeta() const;

    bool operator==(const SaveRequest &other) const = default;
};

// The size of meta's compact JSON as the service measures it: UTF-8, with every "/" counted as
// the two bytes of an escaped slash.
qsizetype metaJsonSize(const QMap<QString, QString> &meta);

} // namespace mavix
