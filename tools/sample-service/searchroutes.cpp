// Search, suggestions and activity reports of LibraryRoutes.

#include "libraryroutes.h"

#include "viewfilter.h"

#include <QJsonArray>
#include <QSet>

#include <algorithm>

namespace sample {

namespace {

// Limits the work per search, since each word is looked for in every row of the scope. Further
// words are dropped and do not count as missing.
constexpr qsizetype maxWords = 8;
constexpr qsizetype maxResults = 40;
// Bound as the LIMIT of the query, so the database stops there, while maxResults is applied after
// sorting in memory.
constexpr qint64 maxSuggestions = 8;

// Where a search looks when it names no view: everything but the trash and hidden items.
const QString searchable = QStringLiteral("i.state <> 'trashed' AND i.content_rating <> 'adult'");

// A named view replaces the default scope and is not added to it. The default clause calls the
// items table i, so a query that uses it must give the table that alias.
ViewFilter scopeOf(const ServiceContext &context, const Request &request)
{
    if (const std::optional<QString> view = request.queryValue(QStringLiteral("view")))
        return ViewFilter::of(context, *view);
    return {searchable, {}, {}};
}

// Keeps the first appearance of each word in lower case: "Qt  qt SQL" gives ["qt", "sql"]. A
// repeated word would otherwise count twice in Candidate::matched and in the word total it is
// compared with.
QStringList wordsOf(const QString &text)
{
    QStringList words;
    for (const QString &word : text.toLower().split(u' ', Qt::SkipEmptyParts)) {
        if (!words.contains(word) && words.size() < maxWords)
            words.append(word);
    }
    return words;
}

// One matching item with its finished JSON. The other fields serve the sorting, and matched also
// decides the tier.
struct Candidate
{
    QJsonObject result;
    qsizetype matched = 0;
    bool picked = false;
    QString lastSaved;
};

} // namespace

// Selects the scope's rows in SQL, matches the words against them here, then sorts and cuts the
// list. A missing or blank q reads no items and returns an empty list, but is still counted as a
// search.
Reply LibraryRoutes::search(const Request &request) const
{
    const QString text = request.queryValue(QStringLiteral("q")).value_or(QString());
    const std::optional<QString> mode = request.queryValue(QStringLiteral("mode"));
    if (mode && *mode != QLatin1String("keyword"))
        throw RequestError(400, QStringLiteral("The service knows no such search mode."));
    // After the check above a given mode can only be "keyword", so its presence is enough.
    const bool keyword = mode.has_value();
    const ViewFilter scope = scopeOf(m_context, request);
    const QStringList words = wordsOf(text);

    QSet<QString> picked;
    // The key is the whole query, trimmed and in lower case, just as activity() stores it. Both
    // must change together, or picks are no longer found. Word order matters: "qt sql" and "sql
    // qt" have separate picks.
    QSqlQuery picks = m_context.store.run(
        QStringLiteral("SELECT item_id FROM picks WHERE query = ?"), {text.trimmed().toLower()});
    while (picks.next())
        picked.insert(picks.value(0).toString());

    QList<Candidate> candidates;
    QMap<QString, qint64> wordCounts;
    if (!words.isEmpty()) {
        // Column 7 is the lower-case text to search in, and column 8 holds the tags joined by "|".
        // In SQL, joining with NULL gives NULL, so without each coalesce() one missing field would
        // empty the whole search text.
        QSqlQuery rows = m_context.store.run(
            QStringLiteral("SELECT i.id, i.title, i.canonical_url, i.site_key, i.gist, i.page_type,"
                           " i.last_saved_at, lower(coalesce(i.title, '') || ' ' ||"
                           " coalesce(i.gist, '') || ' ' || coalesce(i.description, '') || ' ' ||"
                           " coalesce(i.canonical_url, '') || ' ' || coalesce((SELECT"
                           " group_concat(t.name, ' ') FROM item_tags t WHERE t.item_id = i.id),"
                           " '')), (SELECT group_concat(t.name, '|') FROM item_tags t"
                           " WHERE t.item_id = i.id) FROM items i WHERE %1")
                .arg(scope.where),
            scope.values);
        while (rows.next()) {
            const QString haystack = rows.value(7).toString();
            Candidate candidate;
            for (const QString &word : words) {
                // A plain substring test, so "cat" also finds "category". The count per word is
                // raised before the item is accepted: a keyword search for "qt rust" counts an
                // item with only "qt" under "qt" although it is not returned.
                if (haystack.contains(word)) {
                    ++candidate.matched;
                    ++wordCounts[word];
                }
            }
            // Keyword mode asks for all words, the full mode for at least one.
            const bool enough = keyword ? candidate.matched == words.size() : candidate.matched > 0;
            if (!enough)
                continue;
            const QString id = rows.value(0).toString();
            candidate.picked = picked.contains(id);
            candidate.lastSaved = rows.value(6).toString();
            // Keeps an unset column apart from an empty text by sending JSON null for it.
            const auto optional = [&](int column) {
                return rows.value(column).isNull() ? QJsonValue(QJsonValue::Null)
                                                   : QJsonValue(rows.value(column).toString());
            };
            // With three words, three hits give the tier "match" and two give "partial". In
            // keyword mode each result is a "match", since the others were skipped above.
            candidate.result = QJsonObject {
                {QStringLiteral("id"), id},
                {QStringLiteral("icon"), QJsonValue::Null},
                {QStringLiteral("title"), optional(1)},
                {QStringLiteral("url"), optional(2)},
                {QStringLiteral("site"), optional(3)},
                {QStringLiteral("gist"), optional(4)},
                {QStringLiteral("page_type"), optional(5)},
                {QStringLiteral("tags"),
                 QJsonArray::fromStringList(
                     rows.value(8).toString().split(u'|', Qt::SkipEmptyParts))},
                {QStringLiteral("tier"),
                 candidate.matched == words.size() ? QStringLiteral("match")
                                                   : QStringLiteral("partial")},
            };
            candidates.append(candidate);
        }
    }
    // What the person marked as meant for these words comes first, then the fuller matches.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate &a, const Candidate &b) {
                         // A picked item with one hit goes before an unpicked one with three. Each
                         // key is compared only where the one before it is equal.
                         if (a.picked != b.picked)
                             return a.picked;
                         if (a.matched != b.matched)
                             return a.matched > b.matched;
                         // Compares texts, which puts the newest first because the times are
                         // stored as ISO 8601. Full ties keep the order of the query.
                         return a.lastSaved > b.lastSaved;
                     });

    QJsonArray results;
    // first() must not be asked for more than the list holds, hence the smaller of the two
    // numbers.
    for (const Candidate &candidate : candidates.first(std::min(candidates.size(), maxResults)))
        results.append(candidate.result);
    QJsonArray wordArray;
    // Follows the order of the query and includes words found nowhere, for which value() gives 0.
    for (const QString &word : words)
        wordArray.append(QJsonObject {{QStringLiteral("word"), word},
                                      {QStringLiteral("n"), wordCounts.value(word)}});
    // The first search of a day creates its row with 1 and later ones add 1; the other counters
    // start from their column defaults. A search refused with 400 has already left the method and
    // is not counted.
    m_context.store.run(QStringLiteral("INSERT INTO usage (day, searches) VALUES (?, 1)"
                                       " ON CONFLICT (day) DO UPDATE SET searches = searches + 1"),
                        {m_context.now().date().toString(Qt::ISODate)});

    return Reply::json(QJsonObject {
        {QStringLiteral("search_id"), newID(QStringLiteral("srch_"))},
        {QStringLiteral("mode"), keyword ? QStringLiteral("keyword") : QStringLiteral("full")},
        {QStringLiteral("results"), results},
        {QStringLiteral("no_match"), !words.isEmpty() && results.isEmpty()},
        {QStringLiteral("words"), wordArray},
    });
}

// Looks for the typed text as one piece in the title or site key, not word by word as search()
// does. LIKE ignores the case of ASCII letters, so the text is not lowered first. A blank text
// gives an empty list without a query.
Reply LibraryRoutes::suggest(const Request &request) const
{
    const QString text = request.queryValue(QStringLiteral("q")).value_or(QString()).trimmed();
    QJsonArray results;
    if (!text.isEmpty()) {
        const ViewFilter scope = scopeOf(m_context, request);
        const QString pattern = containsPattern(text);
        // The scope's values are bound first because its clause comes first in the SQL; then two
        // patterns for the filter, one for the order, and the limit. mid(1) drops the pattern's
        // first character, so where that is the % wildcard, the ORDER BY test holds only for
        // titles that begin with the text and puts them on top.
        QSqlQuery rows = m_context.store.run(
            QStringLiteral("SELECT i.id, i.title, i.site_key, i.canonical_url FROM items i"
                           " WHERE %1 AND (coalesce(i.title, '') LIKE ? ESCAPE '\\'"
                           " OR coalesce(i.site_key, '') LIKE ? ESCAPE '\\')"
                           " ORDER BY (coalesce(i.title, '') LIKE ? ESCAPE '\\') DESC,"
                           " i.last_saved_at DESC LIMIT ?")
                .arg(scope.where),
            scope.values + QVariantList {pattern, pattern, pattern.mid(1), maxSuggestions});
        while (rows.next()) {
            QJsonObject suggestion {{QStringLiteral("id"), rows.value(0).toString()}};
            const char *const keys[] = {"title", "site_key", "canonical_url"};
            for (int column = 1; column <= 3; ++column) {
                // Unset columns are left out of the suggestion, whereas search() sends them as
                // null. Column 1 goes with keys[0], because the id has already been written.
                if (!rows.value(column).isNull())
                    suggestion.insert(QLatin1String(keys[column - 1]),
                                      rows.value(column).toString());
            }
            results.append(suggestion);
        }
    }
    return Reply::json(QJsonObject {{QStringLiteral("results"), results}});
}

// Checks the body and the item before it writes, so a refused report changes nothing.
Reply LibraryRoutes::activity(const Request &request) const
{
    const BodyReader body(request.body);
    const QString kind = body.text(QStringLiteral("kind"));
    const QString itemId = body.text(QStringLiteral("item_id"));
    const std::optional<QString> query = body.optionalText(QStringLiteral("query"));
    // Read but not stored; the rank below is likewise only checked.
    body.optionalText(QStringLiteral("search_id"));
    if (body.has(QStringLiteral("rank")) && !body.object().value(u"rank").isDouble())
        throw RequestError(400, QStringLiteral("\"rank\" must be a number."));
    // The picks table has no foreign key, so without this test a pick for an unknown item would be
    // stored.
    if (m_context.store.count(QStringLiteral("SELECT count(*) FROM items WHERE id = ?"), {itemId})
        == 0)
        throw RequestError(404, QStringLiteral("No such item."));

    // Repeated picks add rows, which makes no difference to search() as it gathers the ids in a
    // set. A pick with a blank or missing query, like any kind other than "pick" and "open",
    // stores nothing and still gets the empty reply.
    if (kind == QLatin1String("pick") && query && !query->trimmed().isEmpty())
        m_context.store.run(QStringLiteral("INSERT INTO picks VALUES (?, ?, ?)"),
                            {query->trimmed().toLower(), itemId, m_context.nowText()});
    else if (kind == QLatin1String("open"))
        m_context.store.run(QStringLiteral("UPDATE items SET opened = opened + 1 WHERE id = ?"),
                            {itemId});
    return Reply::empty();
}

} // namespace sample
