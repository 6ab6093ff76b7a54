/*
 * Computes statistics over the saved items and answers them as JSON, either for the whole library
 * or for one year. Both routes start from facts(), which lists the items oldest first, and run
 * that list through small counting helpers, several of which depend on this order. insights()
 * first lets the context's state refuse the request, answer early or cut the list at an older
 * build time. year() ignores that state and counts in UTC.
 */
#include "insightsroutes.h"

#include <QJsonArray>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace sample {

namespace {

using Fact = InsightsRoutes::Fact;
using Topic = InsightsRoutes::Topic;
using Counts = QMap<QString, qint64>;

constexpr int topCount = 12;

QString dayText(const QDate &date)
{
    return date.toString(Qt::ISODate);
}

// The gist, site and kind are left out when empty, so a reader must treat "g", "s" and "k" as
// optional; the other four keys are present on every card.
QJsonObject card(const Fact &fact)
{
    QJsonObject card {{QStringLiteral("id"), fact.id},
                      {QStringLiteral("t"), fact.title},
                      {QStringLiteral("at"), isoText(fact.first)},
                      {QStringLiteral("dead"), fact.dead ? 1 : 0}};
    if (!fact.gist.isEmpty())
        card.insert(QStringLiteral("g"), fact.gist);
    if (!fact.site.isEmpty())
        card.insert(QStringLiteral("s"), fact.site);
    if (!fact.kind.isEmpty())
        card.insert(QStringLiteral("k"), fact.kind);
    return card;
}

// Counts as {"name", "n"} pairs, largest first, then by name; at most limit of them.
QJsonArray nameCounts(const Counts &counts, qsizetype limit = topCount)
{
    QList<QPair<QString, qint64>> pairs;
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        // Items without a language, for example, are counted under an empty name. Leaving it out
        // means the listed counts can add up to less than the total.
        if (!it.key().isEmpty())
            pairs.append({it.key(), it.value()});
    }
    // The map hands over the pairs in name order, and a stable sort keeps that order among equals:
    // a 2, b 2, c 5 becomes c, a, b.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    QJsonArray array;
    for (const auto &[name, n] : pairs.first(std::min(pairs.size(), limit)))
        array.append(QJsonObject {{QStringLiteral("name"), name}, {QStringLiteral("n"), n}});
    return array;
}

QJsonObject countMap(const Counts &counts)
{
    QJsonObject object;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

// Items per topic id, each topic counting the items of its sub-topics too.
Counts topicCounts(const QList<Fact> &facts, const QList<Topic> &topics)
{
    // Only one step up is recorded and followed, so an item counts for its topic and that topic's
    // parent, but not for a grandparent.
    QHash<QString, QString> parentOf;
    for (const Topic &topic : topics)
        parentOf.insert(topic.id, topic.parentId);
    Counts counts;
    for (const Fact &fact : facts) {
        // The set makes an item count once per topic. An item tagged with two sub-topics of the
        // same area adds one to each sub-topic and one, not two, to the area.
        QSet<QString> reached;
        for (const QString &id : fact.topics) {
            reached.insert(id);
            if (!parentOf.value(id).isEmpty())
                reached.insert(parentOf.value(id));
        }
        for (const QString &id : reached)
            ++counts[id];
    }
    return counts;
}

QJsonObject topicCount(const Topic &topic, qint64 n)
{
    return {{QStringLiteral("id"), topic.id},
            {QStringLiteral("name"), topic.name},
            {QStringLiteral("n"), n}};
}

QJsonArray siteCounts(const QList<Fact> &facts, qsizetype limit)
{
    Counts counts;
    QMap<QString, QDateTime> since;
    for (const Fact &fact : facts) {
        if (fact.site.isEmpty())
            continue;
        ++counts[fact.site];
        // The facts run oldest first, so the first one met for a site gives its earliest date.
        // That date is relative to the list passed in: for year() it is the site's first save
        // within that year.
        if (!since.contains(fact.site))
            since.insert(fact.site, fact.first);
    }
    QJsonArray sites;
    for (const QJsonValue &entry : nameCounts(counts, limit)) {
        QJsonObject site = entry.toObject();
        site.insert(QStringLiteral("since"), dayText(since.value(site[u"name"].toString()).date()));
        sites.append(site);
    }
    return sites;
}

QMap<QDate, qint64> perDay(const QList<Fact> &facts)
{
    // Days without a save get no entry; streakOf() and gapOf() recognise them by the distance
    // between neighbouring keys.
    QMap<QDate, qint64> days;
    for (const Fact &fact : facts)
        ++days[fact.first.date()];
    return days;
}

QJsonObject streakOf(const QMap<QDate, qint64> &days)
{
    qint64 best = 0, run = 0;
    QDate bestFrom, bestTo, runFrom, previous;
    for (auto it = days.begin(); it != days.end(); ++it) {
        // The first day has no valid previous day and starts a run of 1. Saves on the 1st, 2nd,
        // 3rd, 5th and 6th give runs of 1, 2, 3, 1, 2, so the answer is 3, from the 1st to the
        // 3rd.
        run = previous.isValid() && previous.daysTo(it.key()) == 1 ? run + 1 : 1;
        if (run == 1)
            runFrom = it.key();
        // Strictly greater, so the earliest of several equally long streaks is kept.
        if (run > best) {
            best = run;
            bestFrom = runFrom;
            bestTo = it.key();
        }
        previous = it.key();
    }
    // Without any days the length is 0 and both dates are invalid, which dayText() writes as empty
    // texts.
    return {{QStringLiteral("len"), best},
            {QStringLiteral("from"), dayText(bestFrom)},
            {QStringLiteral("to"), dayText(bestTo)}};
}

QJsonObject gapOf(const QMap<QDate, qint64> &days)
{
    qint64 longest = 0;
    QDate from, to, previous;
    for (auto it = days.begin(); it != days.end(); ++it) {
        // Counts the empty days between two saves: the 3rd and the 7th are 4 days apart, which
        // leaves 3. Neighbouring days give 0 and never pass the test, so the dates stay empty when
        // there is no gap.
        if (previous.isValid() && previous.daysTo(it.key()) - 1 > longest) {
            longest = previous.daysTo(it.key()) - 1;
            // The ends are the days with saves on either side, not the first and last empty day.
            // The time since the latest save is not looked at.
            from = previous;
            to = it.key();
        }
        previous = it.key();
    }
    return {{QStringLiteral("days"), longest},
            {QStringLiteral("from"), dayText(from)},
            {QStringLiteral("to"), dayText(to)}};
}

QJsonObject busiestDay(const QDate &day, qint64 n, const QList<Fact> &facts,
                       const QList<Topic> &topics)
{
    // Counts the topics exactly as tagged, without adding to their parents as topicCounts() does,
    // so an area is named only if items carry it directly.
    Counts onDay;
    for (const Fact &fact : facts) {
        if (fact.first.date() == day)
            for (const QString &id : fact.topics)
                ++onDay[id];
    }
    QJsonObject busiest {{QStringLiteral("d"), dayText(day)}, {QStringLiteral("n"), n}};
    // On a tie the first entry wins, which is the smallest topic id because the map is sorted by
    // id. The result is end() when none of that day's items has a topic.
    const auto top = std::max_element(onDay.begin(), onDay.end());
    if (top != onDay.end()) {
        const auto named = std::find_if(topics.begin(), topics.end(),
                                        [&](const Topic &topic) { return topic.id == top.key(); });
        // An id that is not in the topic list has no name to show, so "about" is left out.
        if (named != topics.end())
            busiest.insert(
                QStringLiteral("about"),
                QJsonObject {{QStringLiteral("topic"), named->name}, {QStringLiteral("n"), *top}});
    }
    return busiest;
}

QList<QPair<QDate, qint64>> busiestDays(const QMap<QDate, qint64> &days, qsizetype limit)
{
    QList<QPair<QDate, qint64>> list;
    for (auto it = days.begin(); it != days.end(); ++it)
        list.append({it.key(), it.value()});
    // Days with equal counts stay in date order, so the earlier day comes first and survives the
    // cut.
    std::stable_sort(list.begin(), list.end(),
                     [](const auto &a, const auto &b) { return a.second > b.second; });
    return list.first(std::min(list.size(), limit));
}

QString channelOf(const QString &client)
{
    static const QHash<QString, QString> names {
        {QStringLiteral("mac"), QStringLiteral("Desktop app")},
        {QStringLiteral("iphone"), QStringLiteral("iPhone")},
        {QStringLiteral("ipad"), QStringLiteral("iPad")},
        {QStringLiteral("web"), QStringLiteral("Web")},
        {QStringLiteral("chrome-ext"), QStringLiteral("Browser extension")},
        {QStringLiteral("firefox-ext"), QStringLiteral("Browser extension")},
        {QStringLiteral("safari-ext"), QStringLiteral("Browser extension")},
        {QStringLiteral("shortcut"), QStringLiteral("Shortcuts")},
        {QStringLiteral("import"), QStringLiteral("Imports")},
    };
    // The three browser extensions share one name and are counted together. An unknown or empty
    // client falls under "Other".
    return names.value(client, QStringLiteral("Other"));
}

// Here `now` is the moment the insights were built, which insights() may set in the past. The
// one-year, two-year and six-month limits below are measured from it, not from the clock.
QJsonObject mainInsights(const QList<Fact> &facts, const QList<Topic> &topics,
                         const QJsonObject &extras, const QDateTime &now, qint64 hiddenCount)
{
    const QMap<QDate, qint64> days = perDay(facts);
    Counts kinds, langs, months, intents, waiting, channels, discovered;
    QMap<QString, QMap<QString, qint64>> yearKinds;
    Counts years, yearDead;
    QSet<QString> sitesSeen;
    QList<QList<qint64>> grid(7, QList<qint64>(24, 0));
    qint64 active = 0, archived = 0, dead = 0, read = 0;
    for (const Fact &fact : facts) {
        const QString y = QString::number(fact.first.date().year());
        ++years[y];
        yearDead[y] += fact.dead ? 1 : 0;
        if (!fact.kind.isEmpty()) {
            ++kinds[fact.kind];
            ++yearKinds[y][fact.kind];
        }
        ++langs[fact.lang];
        ++months[fact.first.toString(QStringLiteral("yyyy-MM"))];
        ++channels[channelOf(fact.client)];
        // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so row 0 is Monday. A save on Sunday
        // at 23:10 lands in grid[6][23].
        ++grid[fact.first.date().dayOfWeek() - 1][fact.first.time().hour()];
        for (const QString &intent : fact.intents) {
            ++intents[intent];
            waiting[intent] += fact.read ? 0 : 1;
        }
        // Each site is counted once, in the year of its earliest save, which is the first one met
        // in this order.
        if (!fact.site.isEmpty() && !sitesSeen.contains(fact.site)) {
            sitesSeen.insert(fact.site);
            ++discovered[y];
        }
        // The comparisons add 1 or 0. An item in any other state still counts in the total but in
        // neither of these two.
        active += fact.state == QLatin1String("active");
        archived += fact.state == QLatin1String("archived");
        dead += fact.dead;
        read += fact.read;
    }

    const Counts perTopic = topicCounts(facts, topics);
    QJsonArray areas, rising, fading, newcomers, quiet;
    const QDateTime yearAgo = now.addYears(-1), twoYearsAgo = now.addYears(-2);
    for (const Topic &topic : topics) {
        // A top-level topic becomes an area and goes no further, so the four trend lists hold
        // sub-topics only. An area is listed even with a count of 0, while its kids need at least
        // one item.
        if (topic.parentId.isEmpty()) {
            QJsonArray kids;
            for (const Topic &kid : topics) {
                if (kid.parentId == topic.id && perTopic.value(kid.id) > 0)
                    kids.append(topicCount(kid, perTopic.value(kid.id)));
            }
            QJsonObject area = topicCount(topic, perTopic.value(topic.id));
            area.insert(QStringLiteral("kids"), kids);
            areas.append(area);
            continue;
        }
        qint64 last12 = 0, prev12 = 0;
        QDateTime first, last;
        for (const Fact &fact : facts) {
            if (!fact.topics.contains(topic.id))
                continue;
            // The two windows meet without overlapping: a save exactly one year old counts in
            // prev12, and one exactly two years old or older counts in neither.
            last12 += fact.first > yearAgo;
            prev12 += fact.first <= yearAgo && fact.first > twoYearsAgo;
            // The first match is kept and the last one overwritten, which gives the earliest and
            // latest save only because the facts are sorted by date.
            first = first.isValid() ? first : fact.first;
            last = fact.first;
        }
        const QJsonObject trend {{QStringLiteral("id"), topic.id},
                                 {QStringLiteral("name"), topic.name},
                                 {QStringLiteral("last12"), last12},
                                 {QStringLiteral("prev12"), prev12}};
        // Equal counts, including 0 and 0, put the topic in neither list.
        if (last12 > prev12)
            rising.append(trend);
        else if (prev12 > last12)
            fading.append(trend);
        // The lists are not exclusive. A topic saved only 8 and 7 months ago has last12 = 2 and
        // prev12 = 0, so it is rising, a newcomer and, by the six-month limit below, also quiet.
        if (first.isValid() && first > yearAgo)
            newcomers.append(QJsonObject {{QStringLiteral("id"), topic.id},
                                          {QStringLiteral("name"), topic.name},
                                          {QStringLiteral("n"), perTopic.value(topic.id)},
                                          {QStringLiteral("first"), dayText(first.date())}});
        // A topic without any saves has no valid last date and is not listed as quiet.
        if (last.isValid() && last < now.addMonths(-6))
            quiet.append(QJsonObject {{QStringLiteral("id"), topic.id},
                                      {QStringLiteral("name"), topic.name},
                                      {QStringLiteral("n"), perTopic.value(topic.id)},
                                      {QStringLiteral("last"), dayText(last.date())}});
    }

    QJsonArray yearList, monthList, busiest, intentList, rediscover, newSources;
    for (auto it = years.begin(); it != years.end(); ++it) {
        Counts byKind;
        // A year whose items all lack a kind has no entry yet; the lookup adds an empty one, and
        // its "kinds" goes out as {}.
        for (auto kind = yearKinds[it.key()].begin(); kind != yearKinds[it.key()].end(); ++kind)
            byKind.insert(kind.key(), kind.value());
        yearList.append(QJsonObject {{QStringLiteral("y"), it.key()},
                                     {QStringLiteral("n"), it.value()},
                                     {QStringLiteral("dead"), yearDead.value(it.key())},
                                     {QStringLiteral("kinds"), countMap(byKind)}});
    }
    for (auto it = months.begin(); it != months.end(); ++it)
        monthList.append(
            QJsonObject {{QStringLiteral("m"), it.key()}, {QStringLiteral("n"), it.value()}});
    for (const auto &[day, n] : busiestDays(days, 5))
        busiest.append(busiestDay(day, n, facts, topics));
    for (auto it = intents.begin(); it != intents.end(); ++it)
        intentList.append(QJsonObject {{QStringLiteral("name"), it.key()},
                                       {QStringLiteral("n"), it.value()},
                                       {QStringLiteral("waiting"), waiting.value(it.key())}});
    // The limit is far above topCount because the date test comes after the cut: with only the top
    // twelve, a new site with few saves would be lost before being looked at.
    for (const QJsonValue &site : siteCounts(facts, 1000)) {
        // "since" holds only a day, so whole days are compared. A site first saved on the very day
        // one year ago no longer counts as new.
        if (QDate::fromString(site[u"since"].toString(), Qt::ISODate) > yearAgo.date())
            newSources.append(site);
    }
    // A dozen older saves, a different dozen each day.
    QList<Fact> older;
    for (const Fact &fact : facts) {
        if (fact.first < yearAgo && !fact.dead)
            older.append(fact);
    }
    // The start moves by 7 each day and each pick by 13. With 50 older saves on day 10 of the year
    // the indexes are 20, 33, 46, 9 and so on. An empty list never enters the loop, which keeps
    // the remainder from dividing by zero.
    for (qsizetype i = 0; i < std::min<qsizetype>(older.size(), 12); ++i)
        rediscover.append(card(older[(now.date().dayOfYear() * 7 + i * 13) % older.size()]));

    QJsonObject depth = extras.value(u"depth").toObject();
    // The check keeps the index valid: 10 facts give facts[3], and with none the key is not set
    // here.
    if (!facts.isEmpty())
        depth.insert(QStringLiteral("longest"), card(facts[facts.size() / 3]));
    QJsonObject gridObject;
    QJsonArray gridArray;
    for (const QList<qint64> &row : grid) {
        QJsonArray cells;
        for (qint64 cell : row)
            cells.append(cell);
        gridArray.append(cells);
    }
    Counts dayCounts;
    for (auto it = days.begin(); it != days.end(); ++it)
        dayCounts.insert(dayText(it.key()), it.value());

    // "topics" in the totals counts the ids that at least one item reaches, areas included.
    // "sites" in the totals counts every site, while the list of sites further down stops at
    // topCount.
    QJsonObject main {
        {QStringLiteral("computedAt"), isoText(now)},
        {QStringLiteral("mode"), QStringLiteral("hidden")},
        {QStringLiteral("hiddenCount"), hiddenCount},
        {QStringLiteral("totals"),
         QJsonObject {{QStringLiteral("items"), qint64(facts.size())},
                      {QStringLiteral("active"), active},
                      {QStringLiteral("archived"), archived},
                      {QStringLiteral("dead"), dead},
                      {QStringLiteral("sites"), qint64(sitesSeen.size())},
                      {QStringLiteral("topics"), qint64(perTopic.size())},
                      {QStringLiteral("approxDates"), 0},
                      {QStringLiteral("read"), read}}},
        {QStringLiteral("years"), yearList},
        {QStringLiteral("months"), monthList},
        {QStringLiteral("days"), countMap(dayCounts)},
        {QStringLiteral("grid"), gridArray},
        {QStringLiteral("streak"), streakOf(days)},
        {QStringLiteral("gap"), gapOf(days)},
        {QStringLiteral("busiest"), busiest},
        {QStringLiteral("kinds"), nameCounts(kinds)},
        {QStringLiteral("areas"), areas},
        {QStringLiteral("rising"), rising},
        {QStringLiteral("fading"), fading},
        {QStringLiteral("newcomers"), newcomers},
        {QStringLiteral("quiet"), quiet},
        {QStringLiteral("intents"), intentList},
        {QStringLiteral("depth"), depth},
        {QStringLiteral("langs"), nameCounts(langs)},
        {QStringLiteral("sites"), siteCounts(facts, topCount)},
        {QStringLiteral("discovered"), countMap(discovered)},
        {QStringLiteral("newSources"), newSources},
        {QStringLiteral("channels"), nameCounts(channels)},
        {QStringLiteral("messages"), extras.value(u"messages")},
        {QStringLiteral("entities"), extras.value(u"entities")},
        {QStringLiteral("rediscover"), rediscover},
    };
    if (!facts.isEmpty()) {
        main.insert(QStringLiteral("firstEver"), card(facts.first()));
        // The first fact that is not dead is the oldest one, and it may be the same item as
        // "firstEver". When all are dead the key is left out.
        const auto alive
            = std::find_if(facts.begin(), facts.end(), [](const Fact &f) { return !f.dead; });
        if (alive != facts.end())
            main.insert(QStringLiteral("oldestAlive"), card(*alive));
    }
    return main;
}

QJsonObject onThisDay(const QList<Fact> &facts, const QString &mmdd)
{
    Counts perYear;
    QJsonArray picks;
    qint64 total = 0;
    // Walking backwards puts the newest saves first, so the picks are the six latest, while the
    // total and the years count every match.
    for (auto fact = facts.rbegin(); fact != facts.rend(); ++fact) {
        if (fact->first.toString(QStringLiteral("MMdd")) != mmdd)
            continue;
        ++total;
        ++perYear[QString::number(fact->first.date().year())];
        if (picks.size() < 6)
            picks.append(card(*fact));
    }
    QJsonArray years;
    // The map is sorted by year, so stepping back from the end lists the newest year first. The
    // step comes before the read because end() holds no entry.
    for (auto it = perYear.end(); it != perYear.begin();) {
        --it;
        years.append(
            QJsonObject {{QStringLiteral("y"), it.key()}, {QStringLiteral("n"), it.value()}});
    }
    return {{QStringLiteral("mmdd"), mmdd},
            {QStringLiteral("total"), total},
            {QStringLiteral("years"), years},
            {QStringLiteral("picks"), picks}};
}

QTimeZone zoneOf(const Request &request)
{
    const QByteArray id = request.queryValue(QStringLiteral("tz")).value_or(QString()).toUtf8();
    // A missing or unknown zone falls back to UTC instead of refusing the request. The check comes
    // first because an unknown id would give an invalid zone.
    if (!id.isEmpty() && QTimeZone::isTimeZoneIdAvailable(id))
        return QTimeZone(id);
    return QTimeZone::utc();
}

} // namespace

// "failing" and "pending" end insights() before anything is counted. "changed" has no branch of
// its own there: it only makes the answer lag behind like the other states past "normal".
const QStringList &InsightsRoutes::states()
{
    static const QStringList names {QStringLiteral("normal"),  QStringLiteral("pending"),
                                    QStringLiteral("changed"), QStringLiteral("refreshing"),
                                    QStringLiteral("capped"),  QStringLiteral("failing")};
    return names;
}

Reply InsightsRoutes::insights(const Request &request) const
{
    const QString day = request.queryValue(QStringLiteral("day")).value_or(QString());
    // The day is not checked against its month: "0230" passes and simply matches no save. This
    // test comes before the state is read, so a malformed day gets 400 even while "failing" is
    // set.
    static const QRegularExpression dayPattern(
        QStringLiteral("^(0[1-9]|1[0-2])(0[1-9]|[12][0-9]|3[01])$"));
    if (!dayPattern.match(day).hasMatch())
        throw RequestError(400, QStringLiteral("\"day\" must be a month and day written MMdd."));
    const QString &state = m_context.insightsState;
    if (state == u"failing")
        throw RequestError(503, QStringLiteral("Insights are taking a break."));
    if (state == u"pending")
        return Reply::json(QJsonObject {{QStringLiteral("pending"), true}});
    const QDateTime now = m_context.now();
    const QList<Fact> all = facts(zoneOf(request));
    // These items are missing from facts(), so they are counted on their own. The count is that of
    // the present moment, even when the rest is cut at an older build time.
    const qint64 hidden = m_context.store.count(QStringLiteral(
        "SELECT count(*) FROM items WHERE content_rating = 'adult' AND state <> 'trashed'"));

    // Past "normal" the insights are those of the last build, before the newest saves: those
    // count as added since; "refreshing" says a rebuild runs, "capped" that counting stopped.
    const bool behind = state != u"normal";
    // With a build time in the past, 120 facts of which 115 were saved up to then give newSince =
    // 5. In the normal state the limit is the current time.
    const QDateTime builtAt = behind ? m_context.insightsBuiltAt : now;
    QList<Fact> built;
    std::copy_if(all.begin(), all.end(), std::back_inserter(built),
                 [&](const Fact &fact) { return fact.first <= builtAt; });
    const qint64 newSince = all.size() - built.size();
    QJsonObject live {{QStringLiteral("newSince"), newSince},
                      {QStringLiteral("capped"), state == u"capped"}};
    // "today" uses all the facts, so it can show saves that "main" does not count yet. "nextCheck"
    // is five minutes from the clock, not from the build.
    return Reply::json(QJsonObject {
        {QStringLiteral("main"), mainInsights(built, topics(), extras(), builtAt, hidden)},
        {QStringLiteral("today"), onThisDay(all, day)},
        {QStringLiteral("live"), live},
        {QStringLiteral("refresh"),
         QJsonObject {{QStringLiteral("computedAt"), isoText(builtAt)},
                      {QStringLiteral("refreshing"), state == u"refreshing"},
                      {QStringLiteral("nextCheck"), isoText(now.addSecs(300))},
                      {QStringLiteral("changedSince"), behind}}},
    });
}

Reply InsightsRoutes::year(const QString &year) const
{
    static const QRegularExpression yearPattern(QStringLiteral("^[0-9]{4}$"));
    if (!yearPattern.match(year).hasMatch())
        throw RequestError(400, QStringLiteral("A year is written with four digits."));
    const QList<Fact> all = facts(QTimeZone::utc());
    const QList<Topic> topicList = topics();
    QList<Fact> ofYear;
    QSet<QString> allYears, sitesBefore;
    for (const Fact &fact : all) {
        const QString y = QString::number(fact.first.date().year());
        allYears.insert(y);
        // Comparing years as text gives the right order as long as both have four digits: "2019"
        // comes before "2021". Sites of earlier years are gathered to tell which ones are new in
        // this year.
        if (y == year)
            ofYear.append(fact);
        else if (y < year && !fact.site.isEmpty())
            sitesBefore.insert(fact.site);
    }
    // Past this point the year holds at least one save, which first() and the remainder used for
    // the picks both need.
    if (ofYear.isEmpty())
        throw RequestError(404, QStringLiteral("No saves in that year."));

    QJsonArray months;
    QList<qint64> perMonth(12, 0);
    Counts kinds, intents;
    QSet<QString> newSites;
    qint64 dead = 0;
    for (const Fact &fact : ofYear) {
        // January is slot 0, and the list keeps twelve entries even when months have no saves.
        ++perMonth[fact.first.date().month() - 1];
        if (!fact.kind.isEmpty())
            ++kinds[fact.kind];
        for (const QString &intent : fact.intents)
            ++intents[intent];
        // New means not saved in any earlier year. The set counts a site once, however many saves
        // it has in this year.
        if (!fact.site.isEmpty() && !sitesBefore.contains(fact.site))
            newSites.insert(fact.site);
        dead += fact.dead;
    }
    for (qint64 n : perMonth)
        months.append(n);

    const Counts perTopic = topicCounts(ofYear, topicList);
    QJsonArray areas, topicArray;
    std::optional<QPair<Topic, qint64>> signature;
    for (const Topic &topic : topicList) {
        const qint64 n = perTopic.value(topic.id);
        // Areas without saves are left out here, unlike in the main insights, which list every
        // area.
        if (n == 0)
            continue;
        (topic.parentId.isEmpty() ? areas : topicArray).append(topicCount(topic, n));
        // The signature is the sub-topic with the most saves in the year. Strictly greater keeps
        // the one that comes first by position on a tie; areas cannot win.
        if (!topic.parentId.isEmpty() && (!signature || n > signature->second))
            signature = QPair<Topic, qint64>(topic, n);
    }
    const QMap<QDate, qint64> days = perDay(ofYear);
    QJsonArray picks;
    // Steps of 7 wrap around the list: 20 saves give the indexes 0, 7, 14, 1, 8, 15, and 3 saves
    // give 0, 1, 2.
    for (qsizetype i = 0; i < std::min<qsizetype>(ofYear.size(), 6); ++i)
        picks.append(card(ofYear[(i * 7) % ofYear.size()]));
    // A QSet has no order of its own, so the years are sorted. They come from all the facts, not
    // only from those of the requested year.
    QStringList yearList = allYears.values();
    std::sort(yearList.begin(), yearList.end());

    // "senders" is taken from the stored extras as it stands and is not narrowed to the year.
    QJsonObject answer {
        {QStringLiteral("y"), year},
        {QStringLiteral("n"), qint64(ofYear.size())},
        {QStringLiteral("months"), months},
        {QStringLiteral("dead"), dead},
        {QStringLiteral("kinds"), nameCounts(kinds)},
        {QStringLiteral("areas"), areas},
        {QStringLiteral("topics"), topicArray},
        {QStringLiteral("sites"), siteCounts(ofYear, 10)},
        {QStringLiteral("intents"), nameCounts(intents)},
        {QStringLiteral("newSites"), qint64(newSites.size())},
        {QStringLiteral("activeDays"), qint64(days.size())},
        {QStringLiteral("first"), card(ofYear.first())},
        {QStringLiteral("senders"), extras().value(u"messages").toObject().value(u"senders")},
        {QStringLiteral("picks"), picks},
        {QStringLiteral("allYears"), QJsonArray::fromStringList(yearList)},
    };
    // A year whose items carry no known sub-topic has no signature, and the key is left out.
    if (signature)
        answer.insert(QStringLiteral("signature"), topicCount(signature->first, signature->second));
    const auto top = busiestDays(days, 1);
    if (!top.isEmpty())
        answer.insert(QStringLiteral("busiest"),
                      busiestDay(top.first().first, top.first().second, ofYear, topicList));
    return Reply::json(answer);
}

} // namespace sample
