#pragma once

#include "authroutes.h"
#include "billingroutes.h"
#include "httpexchange.h"
#include "insightsroutes.h"
#include "itemroutes.h"
#include "libraryroutes.h"
#include "servicecontext.h"

#include <chrono>

namespace sample {

// Sends each request to its route. Everything under "/api/" and "/v1/" needs a live session;
// the sign-in routes, the payment pages and the sample's own switches ("/sample/") do not. No
// request can make it throw: refusals come back as {"error": ...} with their status, anything
// unexpected as a 500.
class Router
{
public:
    // The router may change the context's switches (PUT /sample/insights).
    Router(ServiceContext &context, std::chrono::milliseconds readingTime);

    Reply handle(const Request &request);

private:
    Reply route(const Request &request);
    Reply api(const Request &request, const Session &session, const QStringList &path);
    Reply items(const Request &request, const QStringList &path);
    Reply billing(const Request &request, const QString &what);
    // PUT /sample/insights {"state": …}: what the insights answer from now on.
    Reply switchInsights(const Request &request);

    ServiceContext &m_context;
    AuthRoutes m_auth;
    LibraryRoutes m_library;
    ItemRoutes m_items;
    InsightsRoutes m_insights;
    BillingRoutes m_billing;
};

} // namespace sample
