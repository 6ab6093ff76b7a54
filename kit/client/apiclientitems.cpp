// Item endpoints of APIClient: one item's detail, saves, state, read marks, notes and re-reading.

#include "apiclient.h"

namespace mavix {

namespace {

// The id passes through escapeID() before it joins the path, so the endpoint methods below hand
// over raw ids and must not escape them first.
QString itemPath(const QString &id)
{
    return QStringLiteral("/api/items/") + APIClient::escapeID(id);
}

// Builds on itemPath(), so the two ids are escaped separately and the slashes between them stay
// separators: ids "a1" and "n2" give "/api/items/a1/notes/n2".
QString notePath(const QString &id, const QString &noteId)
{
    return itemPath(id) + QStringLiteral("/notes/") + APIClient::escapeID(noteId);
}

} // namespace

// With view true the query stays empty and the service applies its default; only view false adds
// "view=0".
QCoro::Task<ItemDetail> APIClient::item(QString id, bool view, std::stop_token stop)
{
    QueryItems query;
    if (!view)
        query.append({QStringLiteral("view"), QStringLiteral("0")});
    co_return co_await get(itemPath(id), std::move(query), &ItemDetail::decode, std::move(stop));
}

// Fills a SaveRequest with the source and client fixed here and hands it to the overload below,
// which does the sending. An absent url, text or note stays absent in the request.
QCoro::Task<SaveResult> APIClient::save(std::optional<QString> url, std::optional<QString> text,
                                        std::optional<QString> note, QString context,
                                        SaveSurface surface, std::stop_token stop)
{
    SaveRequest saveRequest;
    saveRequest.url = std::move(url);
    saveRequest.text = std::move(text);
    saveRequest.note = std::move(note);
    saveRequest.context = std::move(context);
    saveRequest.source = QStringLiteral("app");
    saveRequest.client = MavixClient::mac;
    saveRequest.surface = surface;
    co_return co_await save(std::move(saveRequest), std::move(stop));
}

// Both save() calls end here. A refused save leaves request() as an exception, so the decoder sees
// only the body of an accepted answer.
QCoro::Task<SaveResult> APIClient::save(SaveRequest saveRequest, std::stop_token stop)
{
    const QJsonObject body = saveRequest.body();
    const APIResponse answer = co_await request(HttpMethod::post, QStringLiteral("/v1/saves"), {},
                                                body, std::move(stop));
    co_return decodeBody(answer.body, &SaveResult::decode);
}

// The answer's body is dropped, as in the calls below: finishing without an exception is the sign
// of success.
QCoro::Task<> APIClient::setState(QString id, QString state, std::stop_token stop)
{
    const QString path = itemPath(id);
    const QJsonObject body {{QStringLiteral("state"), state}};
    co_await request(HttpMethod::patch, path, {}, body, std::move(stop));
}

// One endpoint serves both directions: the flag in the body picks the mark, so marking as unread
// is also a POST and not a DELETE.
QCoro::Task<> APIClient::markRead(QString id, bool read, std::stop_token stop)
{
    const QString path = itemPath(id) + QStringLiteral("/read");
    const QJsonObject body {{QStringLiteral("read"), read}};
    co_await request(HttpMethod::post, path, {}, body, std::move(stop));
}

QCoro::Task<> APIClient::addNote(QString id, QString text, SaveSurface surface,
                                 std::stop_token stop)
{
    const QString path = itemPath(id) + QStringLiteral("/notes");
    // Notes are always written from this application, whatever surface it was in.
    const QJsonObject body {{QStringLiteral("body"), text},
                            {QStringLiteral("client"), rawValue(MavixClient::mac)},
                            {QStringLiteral("surface"), rawValue(surface)}};
    co_await request(HttpMethod::post, path, {}, body, std::move(stop));
}

QCoro::Task<> APIClient::editNote(QString id, QString noteId, QString text, std::stop_token stop)
{
    const QString path = notePath(id, noteId);
    const QJsonObject body {{QStringLiteral("body"), text}};
    co_await request(HttpMethod::patch, path, {}, body, std::move(stop));
}

QCoro::Task<> APIClient::deleteNote(QString id, QString noteId, std::stop_token stop)
{
    const QString path = notePath(id, noteId);
    co_await request(HttpMethod::del, path, {}, std::nullopt, std::move(stop));
}

QCoro::Task<> APIClient::reread(QString id, std::stop_token stop)
{
    const QString path = itemPath(id) + QStringLiteral("/reread");
    co_await request(HttpMethod::post, path, {}, std::nullopt, std::move(stop));
}

} // namespace mavix
