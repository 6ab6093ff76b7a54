/*
 * Turns the text of a view into an SQL condition, the values to bind and an ORDER BY. Views of a
 * single word are answered at once; others are split at a colon and go to payloadView, which may
 * ask the store for a name, an id or the folders or topics below one. Request text enters the SQL
 * only as bound values, while table names, marks and sort terms come from fixed strings. Values
 * must be bound in the order of the question marks.
 */
#include "viewfilter.h"

#include "httpexchange.h"

namespace sample {

namespace {

const QString visibleWhere = QString::fromLatin1(visibleItems);
constexpr qint64 recentDays = 14;

// A table name cannot be bound like a value, hence the arg call.
bool exists(const SampleStore &store, const QString &table, const QString &id)
{
    // The table name comes from this file only, never from a request.
    return store.count(QStringLiteral("SELECT count(*) FROM %1 WHERE id = ?").arg(table), {id}) > 0;
}

// Being noreturn, it ends a branch: the code after a call can take the id as known.
[[noreturn]] void unknown(const QString &what)
{
    throw RequestError(404, QStringLiteral("No such %1.").arg(what));
}

QVariantList asValues(const QStringList &texts)
{
    QVariantList values;
    for (const QString &text : texts)
        values.append(text);
    return values;
}

ViewFilter payloadView(const ServiceContext &context, const QString &word, const QString &payload)
{
    const SampleStore &store = context.store;
    const QString savedOrder = sortOrder(QStringLiteral("saved_desc"));
    if (word == QLatin1String("list")) {
        // Intent tags are matched by name, so the id is first turned into the list's name.
        const QVariant name
            = store.value(QStringLiteral("SELECT name FROM lists WHERE id = ?"), {payload});
        if (!name.isValid())
            unknown(QStringLiteral("list"));
        QString where = visibleWhere
            + QStringLiteral(" AND EXISTS (SELECT 1 FROM item_tags t WHERE t.item_id = i.id"
                             " AND t.dimension = 'intent' AND t.name = ?)");
        // The reading list holds only what is still unread.
        if (name.toString() == QLatin1String("To read"))
            where += QStringLiteral(" AND i.read_at IS NULL");
        return {where, {name}, savedOrder};
    }
    if (word == QLatin1String("topic")) {
        if (!exists(store, QStringLiteral("topics"), payload))
            unknown(QStringLiteral("topic"));
        // EXISTS yields an item once even if it has several of these topics, which a plain join
        // would not. Marks and values both come from ids, so their numbers agree.
        const QStringList ids = topicAndBelow(store, payload);
        return {visibleWhere
                    + QStringLiteral(" AND EXISTS (SELECT 1 FROM item_tags t WHERE t.item_id = i.id"
                                     " AND t.dimension = 'topic' AND t.tag_id IN (%1))")
                          .arg(placeholders(ids.size())),
                asValues(ids), savedOrder};
    }
    if (word == QLatin1String("mine")) {
        if (!exists(store, QStringLiteral("folders"), payload))
            unknown(QStringLiteral("folder"));
        const QStringList ids = folderAndBelow(store, payload);
        return {visibleWhere
                    + QStringLiteral(" AND i.id IN (SELECT item_id FROM folder_items"
                                     " WHERE folder_id IN (%1))")
                          .arg(placeholders(ids.size())),
                asValues(ids), savedOrder};
    }
    if (word == QLatin1String("kind")) {
        // Items without a kind hold NULL, which "= ?" cannot match, so "none" needs its own
        // condition.
        if (payload == QLatin1String("none"))
            return {visibleWhere + QStringLiteral(" AND i.kind_id IS NULL"), {}, savedOrder};
        return {visibleWhere + QStringLiteral(" AND i.kind_id = ?"), {payload}, savedOrder};
    }
    if (word == QLatin1String("site"))
        return {visibleWhere + QStringLiteral(" AND i.site_key = ?"), {payload}, savedOrder};
    if (word == QLatin1String("import")) {
        if (!exists(store, QStringLiteral("imports"), payload))
            unknown(QStringLiteral("import"));
        return {visibleWhere + QStringLiteral(" AND i.import_id = ?"), {payload}, savedOrder};
    }
    if (word == QLatin1String("folder")) {
        // Cut at the first slash only: "imp_1/News/Tech" gives "imp_1" and "News/Tech". A missing
        // slash gives -1, which the test below refuses along with an empty import or path.
        const qsizetype slash = payload.indexOf(u'/');
        const QString importId = payload.left(slash);
        const QString path = payload.mid(slash + 1);
        if (slash <= 0 || path.isEmpty())
            throw RequestError(
                400, QStringLiteral("An import folder view is \"folder:<import>/<path>\"."));
        if (!exists(store, QStringLiteral("imports"), importId))
            unknown(QStringLiteral("import"));
        // Matches the folder itself or anything below it. For "News", containsPattern gives
        // "%News%"; mid and chopped take off the outer wildcards, and the added "/%" makes
        // "News/%". The slash keeps out a sibling such as "Newsroom".
        return {visibleWhere
                    + QStringLiteral(" AND i.import_id = ? AND (i.import_folder_path = ?"
                                     " OR i.import_folder_path LIKE ? ESCAPE '\\')"),
                {importId, path, containsPattern(path).mid(1).chopped(1) + QStringLiteral("/%")},
                savedOrder};
    }
    throw RequestError(400, QStringLiteral("The service knows no such view."));
}

} // namespace

ViewFilter ViewFilter::of(const ServiceContext &context, const QString &view)
{
    const QString addedOrder = sortOrder(QStringLiteral("added_desc"));
    const QString savedOrder = sortOrder(QStringLiteral("saved_desc"));
    if (view == QLatin1String("everything"))
        return {visibleWhere, {}, savedOrder};
    // The limit is strict and follows the context's clock: at noon on 20 March it is noon on 6
    // March.
    if (view == QLatin1String("recent"))
        return {visibleWhere + QStringLiteral(" AND i.first_saved_at > ?"),
                {isoText(context.now().addDays(-recentDays))},
                addedOrder};
    if (view == QLatin1String("viewed"))
        return {visibleWhere + QStringLiteral(" AND i.viewed_at IS NOT NULL"),
                {},
                QStringLiteral("i.viewed_at DESC, i.id DESC")};
    if (view == QLatin1String("archived"))
        return {
            QStringLiteral("i.state = 'archived' AND i.content_rating <> 'adult'"), {}, savedOrder};
    // Archived adult items show here and not under "archived". The trash has no test for the
    // rating, so it takes in trashed adult items.
    if (view == QLatin1String("hidden"))
        return {
            QStringLiteral("i.content_rating = 'adult' AND i.state <> 'trashed'"), {}, savedOrder};
    if (view == QLatin1String("trash"))
        return {QStringLiteral("i.state = 'trashed'"), {}, savedOrder};
    // Only the first colon splits, so a payload may hold more of them.
    const qsizetype colon = view.indexOf(u':');
    if (colon <= 0)
        throw RequestError(400, QStringLiteral("The service knows no such view."));
    return payloadView(context, view.left(colon), view.mid(colon + 1));
}

// The id breaks ties, so items with equal dates or titles keep a fixed order. The "saved" sorts
// prefer original_added_at, the "added" ones use first_saved_at alone.
QString sortOrder(const QString &sort)
{
    if (sort == QLatin1String("saved_desc"))
        return QStringLiteral("coalesce(i.original_added_at, i.first_saved_at) DESC, i.id DESC");
    if (sort == QLatin1String("saved_asc"))
        return QStringLiteral("coalesce(i.original_added_at, i.first_saved_at) ASC, i.id ASC");
    if (sort == QLatin1String("added_desc"))
        return QStringLiteral("i.first_saved_at DESC, i.id DESC");
    if (sort == QLatin1String("added_asc"))
        return QStringLiteral("i.first_saved_at ASC, i.id ASC");
    if (sort == QLatin1String("last_saved"))
        return QStringLiteral("i.last_saved_at DESC, i.id DESC");
    if (sort == QLatin1String("title"))
        return QStringLiteral("lower(coalesce(i.title, i.canonical_url, '')) ASC, i.id ASC");
    if (sort == QLatin1String("opened"))
        return QStringLiteral("i.opened DESC, i.last_saved_at DESC, i.id DESC");
    throw RequestError(400, QStringLiteral("The service knows no such sort."));
}

QString containsPattern(const QString &text)
{
    QString escaped = text;
    // The backslash has to go first, or it would double those added for the wildcards. "50%"
    // becomes "%50\%%", which needs a LIKE with ESCAPE '\'.
    escaped.replace(u'\\', QLatin1String("\\\\"));
    escaped.replace(u'%', QLatin1String("\\%"));
    escaped.replace(u'_', QLatin1String("\\_"));
    return u'%' + escaped + u'%';
}

QStringList folderAndBelow(const SampleStore &store, const QString &folderId)
{
    QStringList ids {folderId};
    // The list is result and queue in one and grows during the loop, hence the index. If A holds B
    // and C, and B holds D, the result is A, B, C, D. The contains test also ends a loop of
    // parents.
    for (qsizetype next = 0; next < ids.size(); ++next) {
        QSqlQuery children
            = store.run(QStringLiteral("SELECT id FROM folders WHERE parent_id = ?"), {ids[next]});
        while (children.next()) {
            if (!ids.contains(children.value(0).toString()))
                ids.append(children.value(0).toString());
        }
    }
    return ids;
}

// Looks one level down, which fits the seeding: it writes topics as parents and their children.
QStringList topicAndBelow(const SampleStore &store, const QString &topicId)
{
    QStringList ids {topicId};
    QSqlQuery children
        = store.run(QStringLiteral("SELECT id FROM topics WHERE parent_id = ?"), {topicId});
    while (children.next())
        ids.append(children.value(0).toString());
    return ids;
}

// For 0 this is an empty text; the id lists passed here hold at least the starting id.
QString placeholders(qsizetype n)
{
    QStringList marks(n, QStringLiteral("?"));
    return marks.join(QStringLiteral(", "));
}

} // namespace sample
