// Library endpoints of APIClient: the sidebar, folders, list pages, search and activity reports.

#include "apiclient.h"

#include <QJsonArray>

namespace mavix {

namespace {

// The folder tree arrives as a bare JSON array.
QList<Folder> decodeFolders(const QJsonValue &value, const QString &path)
{
    return JsonReader::decodeArray(JsonReader::toArray(value, path), path, &Folder::decode);
}

// The suggestions answer: {"results": [...]}.
QList<Suggestion> decodeSuggestions(const QJsonValue &value, const QString &path)
{
    return JsonReader(value, path).list(u"results", &Suggestion::decode);
}

// Treats an empty string like an absent one: the parameter is left out rather than sent with
// nothing behind it.
void appendIfFilled(QueryItems &query, const QString &name, const std::optional<QString> &value)
{
    if (value && !value->isEmpty())
        query.append({name, *value});
}

// Shared by adding and removing, which differ only in the HTTP method.
QString folderItemsPath(const QString &folderId)
{
    return QStringLiteral("/api/folders/") + APIClient::escapeID(folderId)
        + QStringLiteral("/items");
}

// An empty list still gives a body, {"item_ids": []}; the order of the ids and any duplicates are
// kept.
QJsonObject itemIdsBody(const QStringList &itemIds)
{
    return QJsonObject {{QStringLiteral("item_ids"), QJsonArray::fromStringList(itemIds)}};
}

} // namespace

QCoro::Task<Sidebar> APIClient::sidebar(std::stop_token stop)
{
    co_return co_await get(QStringLiteral("/api/sidebar"), {}, &Sidebar::decode, std::move(stop));
}

// The answer has no enclosing object, so the local decodeFolders() takes the place of a record's
// own decode function.
QCoro::Task<QList<Folder>> APIClient::folders(std::stop_token stop)
{
    co_return co_await get(QStringLiteral("/api/folders"), {}, &decodeFolders, std::move(stop));
}

// Calls request() itself instead of get(), because BrowseResponse::decodeBody() takes the raw body
// bytes, where get() is given a decoder for parsed JSON. With offset 50 and a known total of 120
// the query carries known_total=120; with offset 0 the same total is dropped.
QCoro::Task<BrowseResponse> APIClient::browse(ViewID view, std::optional<QString> sort,
                                              std::optional<QString> q, qint64 offset,
                                              std::optional<qint64> knownTotal,
                                              std::stop_token stop)
{
    QueryItems query {{QStringLiteral("view"), view.raw()},
                      {QStringLiteral("offset"), QString::number(offset)}};
    appendIfFilled(query, QStringLiteral("sort"), sort);
    appendIfFilled(query, QStringLiteral("q"), q);
    // A first page always asks for the total afresh.
    if (offset > 0 && knownTotal)
        query.append({QStringLiteral("known_total"), QString::number(*knownTotal)});
    const APIResponse response = co_await request(HttpMethod::get, QStringLiteral("/api/browse"),
                                                  std::move(query), std::nullopt, std::move(stop));
    co_return BrowseResponse::decodeBody(response.body);
}

// The text is sent even when empty, the "view" parameter only when a scope is given.
QCoro::Task<QList<Suggestion>> APIClient::suggest(QString text, std::optional<ViewID> scope,
                                                  std::stop_token stop)
{
    QueryItems query {{QStringLiteral("q"), text}};
    if (scope)
        query.append({QStringLiteral("view"), scope->raw()});
    co_return co_await get(QStringLiteral("/api/suggest"), std::move(query), &decodeSuggestions,
                           std::move(stop));
}

// With keyword false "mode" is left out, which leaves the choice to the service; no value is sent
// for the other mode.
QCoro::Task<SearchResponse> APIClient::search(QString text, bool keyword,
                                              std::optional<ViewID> scope, std::stop_token stop)
{
    QueryItems query {{QStringLiteral("q"), text}};
    if (keyword)
        query.append({QStringLiteral("mode"), QStringLiteral("keyword")});
    if (scope)
        query.append({QStringLiteral("view"), scope->raw()});
    co_return co_await get(QStringLiteral("/api/search"), std::move(query), &SearchResponse::decode,
                           std::move(stop));
}

// Absent fields are left out of the body, and no failure of the request reaches the caller. There
// is no stop token, so a caller can't cancel the report that way.
QCoro::Task<void> APIClient::activity(QString kind, QString itemId, std::optional<QString> searchId,
                                      std::optional<QString> query, std::optional<qint64> rank)
{
    QJsonObject body {{QStringLiteral("kind"), kind}, {QStringLiteral("item_id"), itemId}};
    if (searchId)
        body.insert(QStringLiteral("search_id"), *searchId);
    if (query)
        body.insert(QStringLiteral("query"), *query);
    // The optional is tested, not the number, so rank 0 is still sent.
    if (rank)
        body.insert(QStringLiteral("rank"), *rank);
    // The co_await has to stand inside the try, because a task's exception surfaces where it is
    // awaited.
    try {
        co_await request(HttpMethod::post, QStringLiteral("/api/activity"), {}, body);
    } catch (...) {
        // A lost activity report costs nothing the user would notice; request() has already
        // signed the client out on a 401.
    }
}

// parent_id passes through jsonOrNull() here, where activity() leaves absent fields out. The
// caller gets the new folder as the service describes it in its answer.
QCoro::Task<Folder> APIClient::createFolder(QString name, std::optional<QString> parentId,
                                            std::stop_token stop)
{
    const QJsonObject body {{QStringLiteral("name"), name},
                            {QStringLiteral("parent_id"), jsonOrNull(parentId)}};
    const APIResponse answer = co_await request(HttpMethod::post, QStringLiteral("/api/folders"),
                                                {}, body, std::move(stop));
    co_return decodeBody(answer.body, &Folder::decode);
}

QCoro::Task<> APIClient::addToFolder(QString folderId, QStringList itemIds, std::stop_token stop)
{
    const QString path = folderItemsPath(folderId);
    co_await request(HttpMethod::post, path, {}, itemIdsBody(itemIds), std::move(stop));
}

// The ids to remove travel in the body of the DELETE, in the same form in which addToFolder()
// posts them. The path names the folder's items, so the folder itself is not addressed.
QCoro::Task<> APIClient::removeFromFolder(QString folderId, QStringList itemIds,
                                          std::stop_token stop)
{
    const QString path = folderItemsPath(folderId);
    co_await request(HttpMethod::del, path, {}, itemIdsBody(itemIds), std::move(stop));
}

} // namespace mavix
