/*
 * Decodes the library-wide insights field by field, writes them back under the same wire keys, and
 * turns the entity map into the tabs of the names section. The reader gives a bad part its
 * default, so one faulty part leaves the others intact. The tab code works on the decoded entities
 * alone: it first places the known types, joining keys that belong to one tab, and then lists the
 * rest. The fixed table of known tabs is the only thing kept between calls.
 */
#include "insightsmain.h"

#include "core/graphemes.h"
#include "core/unicodetext.h"
#include "records/insightsnumbers.h"
#include "records/insightsreader.h"

#include <QSet>

#include <algorithm>

namespace mavix {

namespace {

// A fixed tab title with the entity keys that feed it, the preferred key first.
struct KnownTab
{
    QString title;
    QStringList keys;
};

// The order of the table is the order of the tabs. It is built on the first call and shared
// afterwards, so callers get a const reference.
const QList<KnownTab> &knownTabs()
{
    static const QList<KnownTab> tabs = {
        {QStringLiteral("Companies"), {QStringLiteral("companies")}},
        {QStringLiteral("Technologies"), {QStringLiteral("technologies"), QStringLiteral("tech")}},
        {QStringLiteral("People"), {QStringLiteral("people")}},
        {QStringLiteral("Products"), {QStringLiteral("products")}},
        {QStringLiteral("Places"), {QStringLiteral("places")}},
    };
    return tabs;
}

// Sums the counts of canonically equal names, keeping each name as first spelled and at its
// first position, then orders by count (largest first) and name (code points), stably.
QList<NameCount> mergeNames(const QList<NameCount> &names)
{
    QList<NameCount> merged;
    // Runs parallel to merged: the entry at an index here is the canonical form of the name at the
    // same index there. Both must be appended to together, and sorting merged ends the match.
    QList<QString> canonicalNames;
    for (const NameCount &entry : names) {
        const QString canonical = UnicodeText::canonical(entry.name);
        // A linear search, so the work grows with the square of the number of distinct names.
        const qsizetype index = canonicalNames.indexOf(canonical);
        if (index < 0) {
            merged.append(entry);
            canonicalNames.append(canonical);
        } else {
            // Adds without wrapping round, since two huge counts from the wire could overflow a
            // qint64.
            merged[index].n = InsightsNumbers::saturatingAdd(merged[index].n, entry.n);
        }
    }
    std::stable_sort(merged.begin(), merged.end(), [](const NameCount &a, const NameCount &b) {
        if (a.n != b.n)
            return a.n > b.n;
        return UnicodeText::canonicallyLess(a.name, b.name);
    });
    return merged;
}

// Raises the first user-perceived character and leaves the rest alone: "events" becomes "Events".
// A grapheme is taken rather than one QChar so that a surrogate pair or a letter with a combining
// mark is not split.
QString capitalised(const QString &key)
{
    const QString first = leftGraphemes(key, 1);
    // The rest is cut by the length of the original first character, as upper-casing can change
    // the length ("ß" becomes "SS").
    return first.toUpper() + key.mid(first.size());
}

} // namespace

QList<EntityTab> InsightsMain::entityTabs() const
{
    QList<EntityTab> tabs;
    QSet<QString> claimed;
    for (const KnownTab &known : knownTabs()) {
        QStringList present;
        for (const QString &key : known.keys) {
            // Claimed keys are skipped in the second pass; without this "tech" would show both
            // under Technologies and as a tab of its own.
            claimed.insert(key);
            // value() gives an empty list for an absent key, so a missing type and an empty one
            // are treated alike.
            if (!entities.value(key).isEmpty())
                present.append(key);
        }
        if (present.isEmpty())
            continue;
        QList<NameCount> items;
        // A single source keeps the order and the entries it was received with; only joined lists
        // are summed and sorted.
        if (present.size() == 1) {
            items = entities.value(present.first());
        } else {
            // Joined in table order, so the spelling from "technologies" wins over the one from
            // "tech". With Rust 4 in the first and Rust 3, Go 9 in the second, the merge gives Go
            // 9, Rust 7.
            for (const QString &key : present)
                items += entities.value(key);
            items = mergeNames(items);
        }
        // The key is the first one that has names, so the tab titled Technologies has the key
        // "tech" when only that list is filled.
        tabs.append({present.first(), known.title, items});
    }

    QStringList otherKeys;
    for (auto it = entities.begin(); it != entities.end(); ++it) {
        if (!claimed.contains(it.key()) && !it.value().isEmpty())
            otherKeys.append(it.key());
    }
    // QMap iterates in UTF-16 unit order, which differs from code-point order once surrogate pairs
    // occur, hence the separate sort.
    std::sort(otherKeys.begin(), otherKeys.end(), &UnicodeText::canonicallyLess);
    for (const QString &key : otherKeys)
        tabs.append({key, capitalised(key), entities.value(key)});
    return tabs;
}

InsightsMain InsightsMain::decode(const QJsonValue &value, const QString &path)
{
    const InsightsReader reader(value, path);
    InsightsMain main;
    main.computedAt = reader.text(u"computedAt");
    // Same fallback as the member's own default, so an answer without a mode reads as hidden and
    // not as an empty text.
    main.mode = reader.text(u"mode", QStringLiteral("hidden"));
    main.hiddenCount = reader.count(u"hiddenCount");
    main.totals = reader.record<Totals>(u"totals", {});
    main.years = reader.lossyList<YearSummary>(u"years");
    main.months = reader.lossyList<MonthCount>(u"months");
    // Count maps and the grid are read in one piece: a fault inside costs the whole field, which
    // becomes empty, whereas a list loses just the bad element.
    main.days = reader.tolerant<QMap<QString, qint64>>(u"days", {}, &InsightsReader::countMap);
    main.grid = reader.tolerant<QList<QList<qint64>>>(u"grid", {}, &InsightsReader::countGrid);
    main.streak = reader.record<Span>(u"streak", {});
    main.gap = reader.record<Gap>(u"gap", {});
    main.busiest = reader.lossyList<Busiest>(u"busiest");
    main.kinds = reader.lossyList<NameCount>(u"kinds");
    main.areas = reader.lossyList<Area>(u"areas");
    main.rising = reader.lossyList<Trend>(u"rising");
    main.fading = reader.lossyList<Trend>(u"fading");
    main.newcomers = reader.lossyList<Newcomer>(u"newcomers");
    main.quiet = reader.lossyList<Quiet>(u"quiet");
    main.intents = reader.lossyList<IntentCount>(u"intents");
    main.depth = reader.record<Depth>(u"depth", {});
    main.langs = reader.lossyList<NameCount>(u"langs");
    main.sites = reader.lossyList<SiteCount>(u"sites");
    main.discovered
        = reader.tolerant<QMap<QString, qint64>>(u"discovered", {}, &InsightsReader::countMap);
    main.newSources = reader.lossyList<SiteCount>(u"newSources");
    main.channels = reader.lossyList<NameCount>(u"channels");
    // Stays unset when absent, which keeps "no messages block" apart from a block whose counts are
    // all 0.
    main.messages = reader.optionalRecord<Messages>(u"messages");
    main.entities = reader.lossyMapOfLossyLists<NameCount>(
        u"entities", QStringLiteral("Array<Lossy<NameCount>>"));
    main.firstEver = reader.optionalRecord<InsightCard>(u"firstEver");
    main.oldestAlive = reader.optionalRecord<InsightCard>(u"oldestAlive");
    main.rediscover = reader.lossyList<InsightCard>(u"rediscover");
    return main;
}

QJsonObject InsightsMain::toJson() const
{
    // The map of lists is built by hand, one array per entity type; a type with an empty list is
    // written too.
    QJsonObject entityObject;
    for (auto it = entities.begin(); it != entities.end(); ++it)
        entityObject.insert(it.key(), InsightsJson::records(it.value()));

    QJsonObject object {
        {QStringLiteral("computedAt"), computedAt},
        {QStringLiteral("mode"), mode},
        {QStringLiteral("hiddenCount"), hiddenCount},
        {QStringLiteral("totals"), totals.toJson()},
        {QStringLiteral("years"), InsightsJson::records(years)},
        {QStringLiteral("months"), InsightsJson::records(months)},
        {QStringLiteral("days"), InsightsJson::countMap(days)},
        {QStringLiteral("grid"), InsightsJson::countGrid(grid)},
        {QStringLiteral("streak"), streak.toJson()},
        {QStringLiteral("gap"), gap.toJson()},
        {QStringLiteral("busiest"), InsightsJson::records(busiest)},
        {QStringLiteral("kinds"), InsightsJson::records(kinds)},
        {QStringLiteral("areas"), InsightsJson::records(areas)},
        {QStringLiteral("rising"), InsightsJson::records(rising)},
        {QStringLiteral("fading"), InsightsJson::records(fading)},
        {QStringLiteral("newcomers"), InsightsJson::records(newcomers)},
        {QStringLiteral("quiet"), InsightsJson::records(quiet)},
        {QStringLiteral("intents"), InsightsJson::records(intents)},
        {QStringLiteral("depth"), depth.toJson()},
        {QStringLiteral("langs"), InsightsJson::records(langs)},
        {QStringLiteral("sites"), InsightsJson::records(sites)},
        {QStringLiteral("discovered"), InsightsJson::countMap(discovered)},
        {QStringLiteral("newSources"), InsightsJson::records(newSources)},
        {QStringLiteral("channels"), InsightsJson::records(channels)},
        {QStringLiteral("entities"), entityObject},
        {QStringLiteral("rediscover"), InsightsJson::records(rediscover)},
    };
    // The three optional records are left out when unset, not written as null.
    if (messages)
        object.insert(QStringLiteral("messages"), messages->toJson());
    if (firstEver)
        object.insert(QStringLiteral("firstEver"), firstEver->toJson());
    if (oldestAlive)
        object.insert(QStringLiteral("oldestAlive"), oldestAlive->toJson());
    return object;
}

} // namespace mavix
