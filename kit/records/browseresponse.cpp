/*
 * Turns a list page's answer into rows and writes it back as JSON. decodeBody() tries the byte
 * reader first and falls back to decode(), so a change to a field here must keep both routes
 * giving equal pages.
 */
#include "browseresponse.h"

#include "records/browsepagereader.h"
#include "records/jsonreader.h"
#include "records/jsonwriting.h"

namespace mavix {

BrowseResponse BrowseResponse::decode(const QJsonValue &value, const QString &path)
{
    const JsonReader json(value, path);
    BrowseResponse page;
    page.items = json.list(u"items", &BrowseRow::decode);
    page.total = json.optionalInteger(u"total");
    page.offset = json.integer(u"offset");
    page.limit = json.integer(u"limit");
    return page;
}

BrowseResponse BrowseResponse::decodeBody(const QByteArray &body)
{
    // No page here is not yet an error: the strict route reads the same bytes again and decides.
    if (auto page = readBrowsePageQuickly(body))
        return std::move(*page);
    return decode(parseJson(body));
}

QJsonObject BrowseResponse::toJson() const
{
    QJsonObject object {{QLatin1String("items"), toJsonArray(items)},
                        {QLatin1String("offset"), offset},
                        {QLatin1String("limit"), limit}};
    putOptional(object, QLatin1String("total"), total);
    return object;
}

} // namespace mavix
