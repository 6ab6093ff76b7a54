#pragma once

#include "appcore/itemref.h"
#include "records/browserow.h"
#include "records/listsort.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace mavix {

struct Calendar;
class ShortLabelCache;

// What an item row shows, worked out from its record once: the texts, the tile, the reading
// badge, the tag chips and the date. Every text is shown as plain text.
struct ItemRowContent
{
    enum class Style { Compact, Phone };
    enum class BadgeTone { Plain, Warning };

    struct Badge
    {
        QString text;
        BadgeTone tone = BadgeTone::Plain;
        friend bool operator==(const Badge &, const Badge &) = default;
    };

    // A tag as a row shows it; an intent tag carries the tone word of its colour.
    struct Chip
    {
        QString name;
        bool intent = false;
        std::optional<QString> tone;
        friend bool operator==(const Chip &, const Chip &) = default;
    };

    QString title; // the title (even empty), else the canonical address, else "Untitled"
    QString secondText; // the gist when present, else the description; may be empty
    bool read = false;
    QString tileKey; // the site key, else the title, else "?"
    std::optional<QString> tileIcon;
    std::optional<Badge> badge;
    QList<Chip> tags; // every tag, intent tags first
    QString date; // empty when the chosen stamp does not read

    // The compact row's two chips: the first intent tag and the first other tag.
    std::optional<Chip> intentChip() const;
    std::optional<Chip> plainChip() const;

    static ItemRowContent from(const BrowseRow &row, Style style, std::optional<ListSort> sort,
                               const QDateTime &now, const Calendar &calendar);
    // The same with the date label from labels made today (now in milliseconds since 1970).
    static ItemRowContent from(const BrowseRow &row, Style style, std::optional<ListSort> sort,
                               ShortLabelCache &labels, qint64 nowMSecs);
    // The reading badge of a status; none for statuses that need no word.
    static std::optional<Badge> badgeFor(const QString &status);
    // The stamp a row shows: compact rows follow the sort, phone rows the saved-at-source date.
    static std::optional<QString> dateStamp(const BrowseRow &row, Style style,
                                            std::optional<ListSort> sort);

    friend bool operator==(const ItemRowContent &, const ItemRowContent &) = default;
};

} // namespace mavix
