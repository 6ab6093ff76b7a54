#pragma once

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTest>
#include <QUrl>

#include <memory>

namespace mavix::test {

// What the browser does on the sample service's checkout page: presses "Pay". The status of the
// answer, 0 when none came within ten seconds.
inline int payOnCheckoutPage(const QUrl &page)
{
    QUrl complete = page;
    complete.setPath(page.path() + QStringLiteral("/complete"));
    QNetworkAccessManager network;
    QNetworkRequest request(complete);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    std::unique_ptr<QNetworkReply> reply(network.post(request, QByteArray()));
    if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 10000))
        return 0;
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

} // namespace mavix::test
