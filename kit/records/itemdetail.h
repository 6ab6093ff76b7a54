#pragma once

#include "records/receivedsave.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace mavix {

// One note of the user on an item.
struct Note
{
    QString id;
    QString body;
    QString createdAt;

    static Note decode(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;
    bool operator==(const Note &) const = default;
};

// One of the user's folders that holds an item.
struct ItemFolder
{
    QString id;
    QString name;

    static ItemFolder decode(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;
    bool operator==(const ItemFolder &) const = default;
};

// One tag of an item; the tags whose dimension is "topic" are the item's topics.
struct ItemTag
{
    QString id;
    QString path; // levels separated by "/"
    QString source;
    std::optional<QString> dimension;

    static ItemTag decode(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;
    bool operator==(const ItemTag &) const = default;
};

// The full record of one item (GET /api/items/<id>). Strict throughout. state, readAt and
// folders are the fields edits change. The three *Json fields hold JSON arrays of strings as
// text; they are kept as they came and read on every access.
struct ItemDetail
{
    QString id;
    std::optional<QString> iconUrl;
    std::optional<QString> imageUrl;
    QString kind;
    std::optional<QString> canonicalUrl;
    QString state;
    QString contentRating;
    std::optional<QString> firstSavedAt;
    QString lastSavedAt;
    std::optional<QString> originalAddedAt;
    qint64 saveCount = 0;
    std::optional<QString> readAt;
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<QString> gist;
    std::optional<QString> summary;
    std::optional<QString> lang;
    std::optional<bool> refreshing;
    std::optional<QString> isNotJson;
    std::optional<QString> keyPointsJson;
    std::optional<QString> recallPhrasesJson;
    std::optional<QString> pageType;
    QString status;
    std::optional<QString> statusReason;
    std::optional<QString> siteKey;
    QList<Note> notes;
    QList<ItemTag> tags;
    std::optional<QList<ItemFolder>> folders; // absent when the answer does not tell
    std::optional<QList<ReceivedSave>> receivedSaves; // the saves that brought the item in

    static ItemDetail decode(const QJsonValue &value, const QString &path = {});
    QJsonObject toJson() const;

    // The decoded JSON-string fields; a text that is not a JSON array of strings reads as an
    // empty list.
    QStringList keyPoints() const;
    QStringList recallPhrases() const;
    QStringList isNot() const;
    // The canonical address when its scheme is written exactly "http" or "https".
    std::optional<QUrl> openURL() const;
    // The service is still reading the item: status "saved", "reading" or "enriching", or
    // refreshing is true.
    bool isWorking() const;
};

size_t qHash(const Note &note, size_t seed = 0);
size_t qHash(const ItemFolder &folder, size_t seed = 0);
size_t qHash(const ItemTag &tag, size_t seed = 0);

} // namespace mavix
