#pragma once

#include "httpexchange.h"
#include "servicecontext.h"

namespace sample {

// The plan: summary, usage, history, the local checkout and portal pages that stand in for the
// payments provider's, and reading every waiting save at once. Sources: billingroutes.cpp and
// paymentpages.cpp (the pages).
class BillingRoutes
{
public:
    explicit BillingRoutes(const ServiceContext &context)
        : m_context(context)
    {
    }

    Reply summary() const;
    Reply usage() const;
    Reply history() const;
    Reply checkout(const Request &request) const;
    Reply portal(const Request &request) const;
    Reply drebAll() const;

    // The pages a checkout or portal address opens in the browser.
    Reply checkoutPage(const QString &pageId) const;
    Reply completeCheckout(const QString &pageId) const;
    Reply portalPage(const QString &pageId) const;

    static constexpr int drebSeconds = 5;
    static constexpr int usageDays = 30;

private:
    QString openPage(const QString &kind, const QString &product) const;
    // The kind and product of a page that is still open; throws 404 otherwise.
    QPair<QString, QString> pageOf(const QString &pageId, const QString &kind) const;
    void grantPurchase(const QString &product) const;

    const ServiceContext &m_context;
};

} // namespace sample
