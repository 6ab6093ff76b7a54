/*
 * Builds what a row shows from its browse record, so the drawing code gets finished texts, a badge
 * and chips. Both from overloads fill the undated parts through one helper, then add a label for
 * the stamp that dateStamp picks. They differ in how that label is made: from a given time and
 * calendar, or through the caller's ShortLabelCache.
 */
#include "library/itemrowcontent.h"

#include "records/calendar.h"
#include "records/displaytexts.h"
#include "records/mavixdate.h"
#include "records/rowgroup.h"
#include "records/shortlabelcache.h"

namespace mavix {

std::optional<ItemRowContent::Chip> ItemRowContent::intentChip() const
{
    // The order of tags decides: plain a, intent b, intent c gives b. A row without an intent tag
    // gives none.
    for (const Chip &chip : tags) {
        if (chip.intent)
            return chip;
    }
    return std::nullopt;
}

std::optional<ItemRowContent::Chip> ItemRowContent::plainChip() const
{
    for (const Chip &chip : tags) {
        if (!chip.intent)
            return chip;
    }
    return std::nullopt;
}

std::optional<ItemRowContent::Badge> ItemRowContent::badgeFor(const QString &status)
{
    // Statuses match exactly, case included, and one not listed here gets no badge.
    if (status == QLatin1String("dead"))
        return Badge {QStringLiteral("Dead link"), BadgeTone::Warning};
    if (status == QLatin1String("partial") || status == QLatin1String("failed"))
        return Badge {QStringLiteral("Partly read"), BadgeTone::Warning};
    if (status == QLatin1String("saved"))
        return Badge {QStringLiteral("Queued"), BadgeTone::Plain};
    if (status == QLatin1String("reading") || status == QLatin1String("enriching"))
        return Badge {QStringLiteral("Reading…"), BadgeTone::Plain};
    return std::nullopt;
}

std::optional<QString> ItemRowContent::dateStamp(const BrowseRow &row, Style style,
                                                 std::optional<ListSort> sort)
{
    // Phone rows drop the sort before rowDate sees it, so a caller's sort can't change their date.
    return rowDate(row, style == Style::Compact ? sort : std::nullopt);
}

namespace {

// Everything a row shows but its date.
ItemRowContent undatedContent(const BrowseRow &row)
{
    ItemRowContent content;
    content.title = row.displayTitle();
    // Presence decides, not length: a gist that is present but empty still hides the description.
    content.secondText = row.gist ? *row.gist : row.description.value_or(QString());
    content.read = row.readAt.has_value();
    // The "?" stands in just when both site key and title are absent; a title that is present but
    // empty gives an empty key.
    content.tileKey = row.siteKey ? *row.siteKey : row.title.value_or(QStringLiteral("?"));
    content.tileIcon = row.iconUrl;
    content.badge = ItemRowContent::badgeFor(row.status);
    for (const RowTag &tag : row.rowTags()) {
        ItemRowContent::Chip chip {tag.name, tag.intent, std::nullopt};
        if (tag.intent)
            chip.tone = listTone(tag.name);
        content.tags.append(chip);
    }
    return content;
}

} // namespace

ItemRowContent ItemRowContent::from(const BrowseRow &row, Style style, std::optional<ListSort> sort,
                                    const QDateTime &now, const Calendar &calendar)
{
    ItemRowContent content = undatedContent(row);
    content.date = MavixDate::shortLabel(dateStamp(row, style, sort), false, now, calendar);
    return content;
}

ItemRowContent ItemRowContent::from(const BrowseRow &row, Style style, std::optional<ListSort> sort,
                                    ShortLabelCache &labels, qint64 nowMSecs)
{
    ItemRowContent content = undatedContent(row);
    content.date = labels.label(dateStamp(row, style, sort), nowMSecs);
    return content;
}

} // namespace mavix
