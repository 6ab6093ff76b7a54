/*
 * Answers the library's navigation with live SQL counts, the topic and folder trees, folder edits
 * and the paged item list. The item counts and lists in the sidebar and in browse are conditions
 * on the table alias i, either the shared visible condition or the where and values of a
 * ViewFilter, so a count and the page behind it can come from the same filter. Trees grow by
 * recursion from a null parent id. Errors in a request leave as RequestError, thrown before
 * anything is written.
 */
#include "libraryroutes.h"

#include "itemjson.h"
#include "viewfilter.h"

#include <QJsonArray>
#include <QMap>

namespace sample {

namespace {

// Pasted into larger statements as text, so it works only where the items table is named i.
const QString visible = QString::fromLatin1(visibleItems);

// The condition is joined to the statement as text and has to name items as i. Its question marks
// are filled from values in order, so both must be built in step.
qint64 countWhere(const SampleStore &store, const QString &where, const QVariantList &values = {})
{
    return store.count(QStringLiteral("SELECT count(*) FROM items i WHERE ") + where, values);
}

// The first list is taken by value, so the caller's own list stays as it was.
QVariantList withValues(QVariantList values, const QStringList &more)
{
    for (const QString &text : more)
        values.append(text);
    return values;
}

// One node of an import's folder tree, before it becomes JSON.
struct FolderNode
{
    QString name;
    // Items in this folder and in the folders beneath it.
    qint64 count = 0;
    QMap<QString, FolderNode> children; // by path
};

// Recurses into the children and ends at a folder without any, which gets an empty array. QMap
// iterates in key order, so siblings come out sorted by path, not by count.
QJsonArray nodesJson(const QMap<QString, FolderNode> &nodes)
{
    QJsonArray array;
    for (auto it = nodes.begin(); it != nodes.end(); ++it)
        array.append(QJsonObject {{QStringLiteral("path"), it.key()},
                                  {QStringLiteral("name"), it->name},
                                  {QStringLiteral("count"), it->count},
                                  {QStringLiteral("children"), nodesJson(it->children)}});
    return array;
}

// A missing offset counts as 0. Text that is no number, such as "abc", and negative numbers such
// as "-1" are refused with a 400 before any query runs.
qint64 offsetOf(const Request &request)
{
    const QString text = request.queryValue(QStringLiteral("offset")).value_or(QStringLiteral("0"));
    bool ok = false;
    const qint64 offset = text.toLongLong(&ok);
    if (!ok || offset < 0)
        throw RequestError(400, QStringLiteral("\"offset\" must be a whole number of 0 or more."));
    return offset;
}

} // namespace

// Gathers the whole navigation in one answer, with separate queries for each list, topic and
// import. Nothing is kept between calls, so a change to the items shows in the next one.
Reply LibraryRoutes::sidebar() const
{
    const SampleStore &store = m_context.store;
    const ViewFilter recent = ViewFilter::of(m_context, QStringLiteral("recent"));
    // Archived, hidden and trash do not overlap: an archived adult item counts as hidden, and a
    // trashed adult item counts as trash.
    const QJsonObject counts {
        {QStringLiteral("everything"), countWhere(store, visible)},
        {QStringLiteral("recent"), countWhere(store, recent.where, recent.values)},
        {QStringLiteral("viewed"),
         countWhere(store, visible + QStringLiteral(" AND i.viewed_at IS NOT NULL"))},
        {QStringLiteral("archived"),
         countWhere(store, QStringLiteral("i.state = 'archived' AND i.content_rating <> 'adult'"))},
        {QStringLiteral("hidden"),
         countWhere(store, QStringLiteral("i.content_rating = 'adult' AND i.state <> 'trashed'"))},
        {QStringLiteral("trash"), countWhere(store, QStringLiteral("i.state = 'trashed'"))},
    };

    QJsonArray lists;
    QSqlQuery listRows = store.run(QStringLiteral("SELECT id FROM lists ORDER BY position"));
    while (listRows.next()) {
        const QString id = listRows.value(0).toString();
        // The list's name below is read back as the first value its filter binds, so a "list:"
        // filter has to keep the name in that place. Lists without a matching item are left out of
        // the answer.
        const ViewFilter view = ViewFilter::of(m_context, QStringLiteral("list:") + id);
        const qint64 count = countWhere(store, view.where, view.values);
        if (count > 0)
            lists.append(QJsonObject {{QStringLiteral("id"), id},
                                      {QStringLiteral("name"), view.values.first().toString()},
                                      {QStringLiteral("count"), count}});
    }

    QJsonArray sites;
    // Sites with equally many items are ordered by key; without that second sort the LIMIT could
    // keep a different site from one call to the next.
    QSqlQuery siteRows = store.run(
        QStringLiteral(
            "SELECT i.site_key, count(*) AS n FROM items i WHERE %1 AND i.site_key IS NOT"
            " NULL GROUP BY i.site_key ORDER BY n DESC, i.site_key ASC LIMIT ?")
            .arg(visible),
        {topSites});
    while (siteRows.next())
        sites.append(QJsonObject {{QStringLiteral("site_key"), siteRows.value(0).toString()},
                                  {QStringLiteral("count"), siteRows.value(1).toLongLong()}});

    QJsonArray imports;
    QSqlQuery importRows = store.run(QStringLiteral(
        "SELECT id, source, kind, status, created_at, label FROM imports ORDER BY position"));
    while (importRows.next()) {
        const QString id = importRows.value(0).toString();
        // Counts rows of this import without the visible condition, while importFolders applies
        // it, so the folder counts can add up to less than the total. The extra text has to start
        // with " AND", or be empty for the total.
        const auto of = [&](const QString &extra) {
            return store.count(
                QStringLiteral("SELECT count(*) FROM items WHERE import_id = ?") + extra, {id});
        };
        imports.append(QJsonObject {
            {QStringLiteral("id"), id},
            {QStringLiteral("source"), importRows.value(1).toString()},
            {QStringLiteral("kind"), textValue(importRows.value(2))},
            {QStringLiteral("status"), importRows.value(3).toString()},
            {QStringLiteral("created_at"), importRows.value(4).toString()},
            {QStringLiteral("total"), of({})},
            {QStringLiteral("read"), of(QStringLiteral(" AND read_at IS NOT NULL"))},
            {QStringLiteral("filed"), of(QStringLiteral(" AND status = 'enriched'"))},
            {QStringLiteral("label"), importRows.value(5).toString()},
            {QStringLiteral("folders"), importFolders(id)},
        });
    }

    QJsonArray kinds;
    // The visible condition sits in the join, which is an inner one, so a kind without a visible
    // item yields no row. Ties in the count are settled by label.
    QSqlQuery kindRows = store.run(
        QStringLiteral("SELECT k.id, k.label, count(i.id) AS n FROM kinds k JOIN items i"
                       " ON i.kind_id = k.id AND %1 GROUP BY k.id HAVING n > 0"
                       " ORDER BY n DESC, k.label ASC")
            .arg(visible));
    while (kindRows.next())
        kinds.append(QJsonObject {{QStringLiteral("id"), kindRows.value(0).toString()},
                                  {QStringLiteral("label"), kindRows.value(1).toString()},
                                  {QStringLiteral("n"), kindRows.value(2).toLongLong()}});

    return Reply::json(QJsonObject {{QStringLiteral("counts"), counts},
                                    {QStringLiteral("lists"), lists},
                                    {QStringLiteral("topics"), topicTree(QVariant())},
                                    {QStringLiteral("sites"), sites},
                                    {QStringLiteral("imports"), imports},
                                    {QStringLiteral("kinds"), kinds}});
}

// Returns the topics directly under one parent, each with its own subtree. A topic with a count of
// 0 is skipped together with everything under it, because its children are fetched only once it is
// added.
QJsonArray LibraryRoutes::topicTree(const QVariant &parentId) const
{
    QJsonArray topics;
    // The top level needs its own statement: in SQL, "parent_id = NULL" matches no row, so a bound
    // null would give an empty tree.
    QSqlQuery rows = parentId.isNull()
        ? m_context.store.run(
            QStringLiteral("SELECT id, name FROM topics WHERE parent_id IS NULL ORDER BY position"))
        : m_context.store.run(
            QStringLiteral("SELECT id, name FROM topics WHERE parent_id = ? ORDER BY position"),
            {parentId});
    while (rows.next()) {
        const QString id = rows.value(0).toString();
        const ViewFilter view = ViewFilter::of(m_context, QStringLiteral("topic:") + id);
        const qint64 count = countWhere(m_context.store, view.where, view.values);
        if (count > 0)
            topics.append(QJsonObject {{QStringLiteral("id"), id},
                                       {QStringLiteral("name"), rows.value(1).toString()},
                                       {QStringLiteral("count"), count},
                                       {QStringLiteral("children"), topicTree(id)}});
    }
    return topics;
}

// Turns the flat folder paths of one import into a tree, adding each path's count to every folder
// along it. With 2 items in "Work" and 3 in "Work/Docs", Work shows 5 and Docs shows 3. Folders
// that hold no items themselves still appear when a deeper path runs through them.
QJsonArray LibraryRoutes::importFolders(const QString &importId) const
{
    QMap<QString, FolderNode> roots;
    QSqlQuery rows = m_context.store.run(
        QStringLiteral("SELECT i.import_folder_path, count(*) FROM items i WHERE %1"
                       " AND i.import_id = ? AND i.import_folder_path IS NOT NULL"
                       " GROUP BY i.import_folder_path")
            .arg(visible),
        {importId});
    while (rows.next()) {
        // Empty parts are dropped, so "/Work//Docs/" lands on the same nodes as "Work/Docs". A
        // path made of slashes alone adds no node.
        const QStringList parts = rows.value(0).toString().split(u'/', Qt::SkipEmptyParts);
        const qint64 count = rows.value(1).toLongLong();
        // Points at the map for the current depth and moves one map down with each part. The
        // pointer stays good because nothing copies or removes nodes while the tree grows.
        QMap<QString, FolderNode> *level = &roots;
        QString path;
        for (const QString &part : parts) {
            path = path.isEmpty() ? part : path + u'/' + part;
            // Creates the node on the first visit and finds it again later. The key is the full
            // path, so two folders named "Docs" under different parents carry different paths in
            // the JSON.
            FolderNode &node = (*level)[path];
            node.name = part;
            node.count += count;
            level = &node.children;
        }
    }
    return nodesJson(roots);
}

Reply LibraryRoutes::folders() const
{
    return Reply::json(folderTree(QVariant()));
}

// Works down from a parent like topicTree, but keeps folders with a count of 0, so one that was
// just created shows up.
QJsonArray LibraryRoutes::folderTree(const QVariant &parentId) const
{
    QJsonArray folders;
    QSqlQuery rows = parentId.isNull()
        ? m_context.store.run(QStringLiteral(
            "SELECT id, name FROM folders WHERE parent_id IS NULL ORDER BY position"))
        : m_context.store.run(
            QStringLiteral("SELECT id, name FROM folders WHERE parent_id = ? ORDER BY position"),
            {parentId});
    while (rows.next()) {
        const QString id = rows.value(0).toString();
        const QStringList below = folderAndBelow(m_context.store, id);
        // An item may sit in a folder and also in one below it. DISTINCT counts it once: an item
        // filed in both A and its subfolder B adds 1 to A, not 2.
        const qint64 count = m_context.store.count(
            QStringLiteral("SELECT count(DISTINCT i.id) FROM items i JOIN folder_items fi"
                           " ON fi.item_id = i.id WHERE %1 AND fi.folder_id IN (%2)")
                .arg(visible, placeholders(below.size())),
            withValues({}, below));
        QJsonObject folder {{QStringLiteral("id"), id},
                            {QStringLiteral("name"), rows.value(1).toString()},
                            {QStringLiteral("count"), count},
                            {QStringLiteral("children"), folderTree(id)}};
        // Top-level folders carry no "parent_id" key at all, and createFolder answers in the same
        // shape.
        if (!parentId.isNull())
            folder.insert(QStringLiteral("parent_id"), parentId.toString());
        folders.append(folder);
    }
    return folders;
}

Reply LibraryRoutes::createFolder(const Request &request) const
{
    const BodyReader body(request.body);
    const QString name = body.filledText(QStringLiteral("name"), 100);
    const std::optional<QString> parentId = body.optionalText(QStringLiteral("parent_id"));
    // Checked before the insert, since folderTree starts from folders without a parent and would
    // never reach one whose parent does not exist.
    if (parentId
        && m_context.store.count(QStringLiteral("SELECT count(*) FROM folders WHERE id = ?"),
                                 {*parentId})
            == 0)
        throw RequestError(404, QStringLiteral("No such folder."));
    const QString id = newID(QStringLiteral("fld_"));
    // The position is counted over all folders, not per parent, which still puts the new one last
    // among its siblings. If the highest is 7 the new one gets 8; in an empty table it gets 1.
    const qint64 position = m_context.store.count(
        QStringLiteral("SELECT coalesce(max(position), 0) + 1 FROM folders"));
    // No columns are named, so the values have to follow the column order of the folders table.
    m_context.store.run(QStringLiteral("INSERT INTO folders VALUES (?, ?, ?, ?)"),
                        {id, name, nullable(parentId), position});
    QJsonObject folder {{QStringLiteral("id"), id},
                        {QStringLiteral("name"), name},
                        {QStringLiteral("count"), 0},
                        {QStringLiteral("children"), QJsonArray()}};
    if (parentId)
        folder.insert(QStringLiteral("parent_id"), *parentId);
    return Reply::json(folder, 201);
}

// Checks the folder and every item id before the first write, so one unknown id answers 404 and
// leaves the folder unchanged.
Reply LibraryRoutes::changeFolderItems(const QString &folderId, const Request &request) const
{
    const QStringList itemIds = BodyReader(request.body).texts(QStringLiteral("item_ids"));
    const SampleStore &store = m_context.store;
    if (store.count(QStringLiteral("SELECT count(*) FROM folders WHERE id = ?"), {folderId}) == 0)
        throw RequestError(404, QStringLiteral("No such folder."));
    for (const QString &itemId : itemIds) {
        if (store.count(QStringLiteral("SELECT count(*) FROM items WHERE id = ?"), {itemId}) == 0)
            throw RequestError(404, QStringLiteral("No such item."));
    }
    // Any method other than POST takes the items out, so the caller has to route nothing but POST
    // and DELETE here.
    const bool adding = request.method == "POST";
    // One transaction for the whole list, so a failure halfway does not leave part of the ids
    // changed. Both statements take the folder id first and the item id second, which lets them
    // share one value list.
    store.transaction([&] {
        for (const QString &itemId : itemIds) {
            store.run(adding ? QStringLiteral("INSERT OR IGNORE INTO folder_items VALUES (?, ?)")
                             : QStringLiteral("DELETE FROM folder_items WHERE folder_id = ?"
                                              " AND item_id = ?"),
                      {folderId, itemId});
        }
    });
    return Reply::empty();
}

// Builds one condition from the view and the search words, then uses it for the page and for the
// total. An offset past the end gives an empty list, not an error.
Reply LibraryRoutes::browse(const Request &request) const
{
    const std::optional<QString> viewText = request.queryValue(QStringLiteral("view"));
    ViewFilter view = ViewFilter::of(m_context, viewText.value_or(QStringLiteral("everything")));
    const qint64 offset = offsetOf(request);
    const std::optional<QString> sort = request.queryValue(QStringLiteral("sort"));
    // An absent or empty sort falls back to the view's own order. ORDER BY cannot be bound as a
    // value, so this text goes straight into the statement and must come from sortOrder or the
    // view, not from the request itself.
    const QString order = sort && !sort->isEmpty() ? sortOrder(*sort) : view.defaultOrder;

    if (const std::optional<QString> q = request.queryValue(QStringLiteral("q"))) {
        // Every word has to match, each in the title, the gist or the address. "red fox" adds two
        // AND groups and six values, so an item with "red" in its title and "fox" in its gist is
        // found.
        for (const QString &word : q->split(u' ', Qt::SkipEmptyParts)) {
            view.where += QStringLiteral(
                " AND (coalesce(i.title, '') LIKE ? ESCAPE '\\' OR coalesce(i.gist, '') LIKE ?"
                " ESCAPE '\\' OR coalesce(i.canonical_url, '') LIKE ? ESCAPE '\\')");
            // Bound three times, once per LIKE in the group, and appended after the view's values
            // because the group also follows the view's condition.
            const QString pattern = containsPattern(word);
            view.values << pattern << pattern << pattern;
        }
    }

    QJsonArray items;
    // The page size and offset go into a new list, so view.values stays fit for the count below,
    // which has no LIMIT or OFFSET to fill.
    QSqlQuery rows = m_context.store.run(
        QStringLiteral("SELECT %1 FROM items i WHERE %2 ORDER BY %3 LIMIT ? OFFSET ?")
            .arg(rowColumns, view.where, order),
        view.values + QVariantList {pageSize, offset});
    while (rows.next())
        items.append(rowJson(rows));

    QJsonObject page {{QStringLiteral("items"), items},
                      {QStringLiteral("offset"), offset},
                      {QStringLiteral("limit"), pageSize}};
    // A later page whose caller already knows the total is spared the count.
    if (offset == 0 || !request.queryValue(QStringLiteral("known_total")))
        page.insert(QStringLiteral("total"), countWhere(m_context.store, view.where, view.values));
    return Reply::json(page);
}

} // namespace sample
