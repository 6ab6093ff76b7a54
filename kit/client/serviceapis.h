#pragma once

#include "records/browseresponse.h"
#include "records/insightsresponse.h"
#include "records/itemdetail.h"
#include "records/searchresponse.h"
#include "records/suggestion.h"
#include "records/viewid.h"
#include "records/yearinsights.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>
#include <stop_token>

namespace mavix {

// The narrow views of the service that the state models stand on. APIClient implements all
// three; tests of a model give it a small fake where the wire is not the point.
//
// Every operation but activity() takes a stop token last: a stop request abandons the request
// (the reply is aborted) and the task ends with OperationCancelled (a TransportError).
// Failures arrive as the client's exceptions (APIError, TransportError, DecodingError).

class LibraryAPI
{
public:
    virtual ~LibraryAPI() = default;

    // One page of a list: `offset` rows are already loaded; `knownTotal` is the total an earlier
    // page reported. An empty sort or filter is not sent.
    virtual QCoro::Task<BrowseResponse>
    browse(ViewID view, std::optional<QString> sort, std::optional<QString> q, qint64 offset,
           std::optional<qint64> knownTotal, std::stop_token stop = {})
        = 0;
    virtual QCoro::Task<QList<Suggestion>> suggest(QString text, std::optional<ViewID> scope,
                                                   std::stop_token stop = {})
        = 0;
    virtual QCoro::Task<SearchResponse>
    search(QString text, bool keyword, std::optional<ViewID> scope, std::stop_token stop = {}) = 0;
    // Reports that the user opened or picked an item. Never throws.
    virtual QCoro::Task<void> activity(QString kind, QString itemId,
                                       std::optional<QString> searchId,
                                       std::optional<QString> query, std::optional<qint64> rank)
        = 0;
};

class ItemAPI
{
public:
    virtual ~ItemAPI() = default;

    // One item's detail; `view` false asks the service not to count it as a view.
    virtual QCoro::Task<ItemDetail> item(QString id, bool view, std::stop_token stop = {}) = 0;
};

class InsightsAPI
{
public:
    virtual ~InsightsAPI() = default;

    // The insights of one day (the "MMdd" day key) in a time zone.
    virtual QCoro::Task<InsightsResponse> insights(QString day, QString tz,
                                                   std::stop_token stop = {})
        = 0;
    // The insights of one year, none when the service has no data for it (404).
    virtual QCoro::Task<std::optional<YearInsights>> insightsYear(QString year,
                                                                  std::stop_token stop = {})
        = 0;
};

} // namespace mavix
