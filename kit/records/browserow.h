#pragma once

#include "records/momenttext.h"
#include "records/optionaltext.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QTypeInfo>
#include <QUrl>

#include <optional>

namespace mavix {

struct ItemDetail;

// One tag of a row as the list shows it: the name after the tag's prefix, and whether the
// prefix was "intent" (the tags that put items on lists).
struct RowTag
{
    QString name;
    bool intent = false;

    bool operator==(const RowTag &) const = default;
};

// One library item as a line of a list (GET /api/browse). Strict except for the kind and the
// viewed flag, which never fail a row. kindId, kindKnown and viewed are the fields that edits
// change; every other field is what the service sent.
struct BrowseRow
{
    QString id;
    OptionalText iconUrl;
    QString kind;
    OptionalText canonicalUrl;
    QString state; // "active", "archived", "trashed"
    MomentText firstSavedAt;
    MomentText lastSavedAt;
    OptionalText originalAddedAt;
    qint64 saveCount = 0;
    OptionalText readAt;
    QString contentRating;
    OptionalText title;
    OptionalText description;
    OptionalText gist;
    QString status;
    OptionalText pageType;
    OptionalText siteKey;
    OptionalText rawUrl;
    OptionalText tags; // "topic:Cooking|intent:Later|news"
    OptionalText kindId; // a sidebar kind id; "none" means no kind
    bool kindKnown = false; // the answer said something (a text or null) about the kind
    std::optional<bool> viewed;

    // Throws DecodingError naming the first strict field that fails. The row comes with its
    // texts shared (shareTexts()).
    static BrowseRow decode(const QJsonValue &value, const QString &path = {});
    // The cache form: snake-case keys, absent optionals left out, kind_known always written.
    QJsonObject toJson() const;

    // The tags text split at "|", empty pieces dropped, pieces not trimmed.
    QStringList tagList() const;
    // Each tag's name after its first ":"; the "intent" tags first, then the others, both in
    // tag order.
    QList<RowTag> rowTags() const;
    // The title (even when empty), else the canonical address as stored, else "Untitled".
    QString displayTitle() const;
    // The first of rawUrl and canonicalUrl that is a web address with the scheme written
    // exactly "http" or "https".
    std::optional<QUrl> openURL() const;
    BrowseRow withReadAt(const std::optional<QString> &readAt) const;
    BrowseRow withState(const QString &state) const;
    // The row with what a newer full record of the same item says about the fields both carry
    // (title, texts, addresses, state, read date, kind, status, dates). The tags, the sidebar
    // kind id, the raw address and the viewed flag stay: the record does not carry them.
    BrowseRow withDetail(const ItemDetail &detail) const;

    // Lets the row hold one copy of what it repeats, without changing any value: the texts that
    // many rows repeat (kind, state, rating, status, page type, kind id, site, icon, tags) become
    // the process's shared copy (sharedText()), and the raw address and the last save date, when
    // equal to the canonical address and the first save date, share those. A long list then
    // keeps each such text once.
    void shareTexts();

    bool operator==(const BrowseRow &) const = default;
};

size_t qHash(const BrowseRow &row, size_t seed = 0);

} // namespace mavix

// Every member is a QString, an OptionalText, a MomentText, a number or a flag, none of which
// points into itself, so lists of rows (pages of thousands) may grow by moving memory instead of
// moving each row.
Q_DECLARE_TYPEINFO(mavix::BrowseRow, Q_RELOCATABLE_TYPE);
