/*
 * Turns the counts in the insights records into percentages, chart rows, card pages and short
 * lines of text. Results are built as new values, and the inputs are left as they are. Fixed
 * tables held in function-local statics supply the chart order and display names, and keys outside
 * a table fall back to a default or to the key itself. Percentages and hours share one rounding
 * function, and years are compared as text in code-point order.
 */
#include "insightsmath.h"

#include "core/graphemes.h"
#include "records/insightsnumbers.h"

#include <algorithm>

namespace mavix::InsightsMath {

using InsightsNumbers::roundHalfUp;
using InsightsNumbers::saturatingAdd;

const QStringList &kindSlots()
{
    static const QStringList kinds = {
        QStringLiteral("articles"), QStringLiteral("apps"),   QStringLiteral("code"),
        QStringLiteral("products"), QStringLiteral("docs"),   QStringLiteral("shops"),
        QStringLiteral("videos"),   QStringLiteral("places"),
    };
    return kinds;
}

// The table is wider than kindSlots(): papers, recipes, books and audio have names here although
// foldKinds() counts them as "other".
QString kindName(const QString &kind)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("articles"), QStringLiteral("Articles")},
        {QStringLiteral("apps"), QStringLiteral("Apps")},
        {QStringLiteral("code"), QStringLiteral("Code")},
        {QStringLiteral("products"), QStringLiteral("Products")},
        {QStringLiteral("docs"), QStringLiteral("Docs")},
        {QStringLiteral("shops"), QStringLiteral("Shops")},
        {QStringLiteral("videos"), QStringLiteral("Videos")},
        {QStringLiteral("places"), QStringLiteral("Places")},
        {QStringLiteral("papers"), QStringLiteral("Papers")},
        {QStringLiteral("recipes"), QStringLiteral("Recipes")},
        {QStringLiteral("books"), QStringLiteral("Books")},
        {QStringLiteral("audio"), QStringLiteral("Audio")},
        {QStringLiteral("other"), QStringLiteral("Other")},
    };
    return names.value(kind, QStringLiteral("Other"));
}

QList<KindCount> foldKinds(const QList<KindCount> &kinds)
{
    const QString other = QStringLiteral("other");
    QHash<QString, qint64> sums;
    for (const KindCount &entry : kinds) {
        // Entries of the same slot add up, so papers 3 and books 2 give "other" 5. A kind that
        // already is "other" lands there too.
        const QString &slot = kindSlots().contains(entry.kind) ? entry.kind : other;
        sums[slot] = saturatingAdd(sums.value(slot), entry.n);
    }
    QList<KindCount> folded;
    // Walks the slot list rather than the hash, whose iteration order is unspecified, so the chart
    // order holds.
    for (const QString &slot : kindSlots() + QStringList {other}) {
        const qint64 sum = sums.value(slot);
        if (sum != 0)
            folded.append({slot, sum});
    }
    return folded;
}

QList<InsightsMain::YearSummary> kindsByYear(const QList<InsightsMain::YearSummary> &years)
{
    QList<InsightsMain::YearSummary> kept;
    std::copy_if(years.begin(), years.end(), std::back_inserter(kept),
                 [](const InsightsMain::YearSummary &year) { return year.n > 2; });
    return kept;
}

qint64 percent(qint64 part, qint64 whole)
{
    if (whole <= 0)
        return 0;
    // Multiplies as double because part * 100 could overflow a qint64. 1 of 8 is 12.5 and gives
    // 13. The result is not capped: a part larger than the whole gives more than 100.
    return roundHalfUp(double(part) * 100.0 / double(whole));
}

qint64 deadShare(const InsightsMain::Totals &totals)
{
    return percent(totals.dead, totals.items);
}

// first is the count that gets the full size: with first 200, a count of 50 gives 12 + 10 * 50 /
// 200 = 14.5. A first below 1 is taken as 1, which avoids dividing by zero. Nothing is clamped, so
// an n above first goes past 22.
double cloudSize(qint64 n, qint64 first)
{
    const double largest = first >= 1 ? double(first) : 1.0;
    return 12.0 + 10.0 * double(n) / largest;
}

// Works on a copy in which only total and picks change; the list of years stays complete. The
// total is rebuilt from the per-year counts. Comparing years as text matches their order in time
// as long as they have the same number of digits.
std::optional<InsightsDay> pastYearsOnly(const std::optional<InsightsDay> &day,
                                         const QString &thisYear)
{
    if (!day)
        return std::nullopt;
    InsightsDay past = *day;
    past.total = 0;
    for (const YearN &year : day->years) {
        if (UnicodeText::canonicallyLess(year.y, thisYear))
            past.total = saturatingAdd(past.total, year.n);
    }
    past.picks.clear();
    for (const InsightCard &card : day->picks) {
        // A date such as "2023-05-01" is cut to its year. A card without a date gives an empty
        // text, which sorts before any year, so the card is kept.
        const QString savedYear = leftGraphemes(card.at.value_or(QString()), 4);
        if (UnicodeText::canonicallyLess(savedYear, thisYear))
            past.picks.append(card);
    }
    return past;
}

QList<InsightCard> rediscoverPage(const QList<InsightCard> &cards, qint64 shuffle)
{
    const qint64 count = cards.size();
    if (count == 0)
        return {};
    // (shuffle × 3) mod count without overflow, and never negative: C++'s % keeps the sign of
    // a negative shuffle, which would index before the list.
    qint64 start = ((shuffle % count) * 3) % count;
    // With 10 cards, shuffle 4 starts at 12 mod 10 = 2 and shows cards 2, 3 and 4. Shuffle -1
    // gives -3, moved up to 7, and shows 7, 8 and 9.
    if (start < 0)
        start += count;
    QList<InsightCard> page;
    // Bounded by count as well, so a list of one or two cards does not show the same card twice on
    // a page.
    for (qint64 i = 0; i < std::min<qint64>(3, count); ++i)
        page.append(cards.at((start + i) % count));
    return page;
}

QList<RotRow> rotRows(const QList<InsightsMain::YearSummary> &years)
{
    QList<RotRow> rows;
    for (const InsightsMain::YearSummary &year : years) {
        if (year.n <= 4)
            continue;
        const qint64 share
            = year.n < 1 ? 0 : roundHalfUp(double(year.dead) * 100.0 / double(year.n));
        // QString::number writes bare digits here, unlike the locale-grouped numbers in the
        // channel and language lines.
        const QString tip = year.y + QStringLiteral(": ") + QString::number(year.dead)
            + QStringLiteral(" of ") + QString::number(year.n) + QStringLiteral(" gone");
        // The row keeps both the real share and a bar length of at least 1: with 1 of 300 gone,
        // the share rounds to 0 while the bar is 1.
        rows.append({year.y, share, std::max<qint64>(share, 1), tip});
    }
    return rows;
}

// The keys zoo, tech, art, companies come out as companies, tech, art, zoo. Looping over the known
// list, not the given one, fixes the order of the known tabs and drops their duplicates;
// duplicates among the other keys stay.
QStringList entityTabs(const QStringList &keys)
{
    static const QStringList known
        = {QStringLiteral("companies"), QStringLiteral("tech"), QStringLiteral("people"),
           QStringLiteral("products"), QStringLiteral("places")};
    QStringList ordered;
    for (const QString &key : known) {
        if (keys.contains(key))
            ordered.append(key);
    }
    QStringList others;
    std::copy_if(keys.begin(), keys.end(), std::back_inserter(others),
                 [](const QString &key) { return !known.contains(key); });
    // Stable, so keys that are canonically equal keep the order they were given in.
    std::stable_sort(others.begin(), others.end(), &UnicodeText::canonicallyLess);
    return ordered + others;
}

QString hours(qint64 minutes)
{
    const QLocale locale;
    // The switch at 90 means "1 h" never appears: 89 gives "89 min", 90 is 1.5 hours and gives "2
    // h", and 150 gives "3 h".
    if (minutes < 90)
        return locale.toString(minutes) + QStringLiteral(" min");
    return locale.toString(roundHalfUp(double(minutes) / 60.0)) + QStringLiteral(" h");
}

const QHash<QString, QString> &channelNames()
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("safari"), QStringLiteral("Safari")},
        {QStringLiteral("messages"), QStringLiteral("Messages")},
        {QStringLiteral("whatsapp"), QStringLiteral("WhatsApp")},
        {QStringLiteral("chrome"), QStringLiteral("Chrome")},
        {QStringLiteral("arc"), QStringLiteral("Arc")},
        {QStringLiteral("firefox"), QStringLiteral("Firefox")},
        {QStringLiteral("web"), QStringLiteral("This website")},
        {QStringLiteral("api"), QStringLiteral("API")},
        {QStringLiteral("shortcut"), QStringLiteral("iPhone Shortcut")},
        {QStringLiteral("share_ext"), QStringLiteral("Share sheet")},
        {QStringLiteral("import"), QStringLiteral("Imports")},
        {QStringLiteral("csv"), QStringLiteral("CSV")},
        {QStringLiteral("url"), QStringLiteral("Link lists")},
        {QStringLiteral("generic"), QStringLiteral("Files")},
    };
    return names;
}

namespace {

const QString separator = QStringLiteral(" · ");

} // namespace

QString channelLine(const QList<NameCount> &channels)
{
    const QLocale locale;
    QStringList parts;
    // The lookup's default is the channel's own name, so a channel outside the table is shown
    // under its raw key. The given order is kept.
    for (const NameCount &channel : channels)
        parts.append(channelNames().value(channel.name, channel.name) + QLatin1Char(' ')
                     + locale.toString(channel.n));
    return parts.join(separator);
}

std::optional<QString> languageLine(const QList<NameCount> &languages)
{
    if (languages.size() < 2)
        return std::nullopt;
    const QLocale locale;
    QStringList parts;
    // Names are upper-cased for display, "en" to "EN", and stay in the order given; nothing is
    // sorted by count here.
    for (const NameCount &language : languages)
        parts.append(language.name.toUpper() + QLatin1Char(' ') + locale.toString(language.n));
    return parts.join(separator);
}

// Compares counts only, so it is also true when both are 0; a caller that needs messages to exist
// must check items itself.
bool messagesAreAllSelf(const InsightsMain::Messages &messages)
{
    return messages.selfNotes == messages.items;
}

} // namespace mavix::InsightsMath
