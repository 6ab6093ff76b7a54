#pragma once

#include "records/insightsresponse.h"
#include "records/jsonreader.h"
#include "records/yearinsights.h"
#include "standinservice.h"
#include "testsupport.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QUrl>

namespace mavix::test {

// A library of ten years as the service describes it: every day from January 2024 to mid-June
// 2025, a full week grid, years with kinds and dead links (one with more dead links than saves),
// sites with icons, topics, names and cards with pictures.
inline InsightsResponse realisticInsights()
{
    return InsightsResponse::decode(
        parseJson(fixture(QStringLiteral("insights/main-realistic.json"))));
}

// The year 2024 of the same library.
inline YearInsights realisticYear()
{
    return YearInsights::decode(parseJson(fixture(QStringLiteral("insights/year-realistic.json"))));
}

// The fixture's picture and icon addresses name real sites; tests never reach them. This
// moves an address onto the stand-in service ("https://lwn.net/favicon.ico" becomes
// "<base>/lwn.net/favicon.ico"); servePictures answers every such path with a small picture.
inline QString servedBy(const StandInService &service, const QString &address)
{
    const QUrl url(address);
    return service.baseURL().toString() + QLatin1Char('/') + url.host() + url.path();
}
inline std::optional<QString> servedBy(const StandInService &service,
                                       const std::optional<QString> &address)
{
    return address ? std::optional<QString>(servedBy(service, *address)) : std::nullopt;
}

// Answers every unrouted request with a PNG of a colour picked by its path.
inline void servePictures(StandInService &service)
{
    service.setFallback([](const RecordedRequest &request) {
        const QByteArray hash = QCryptographicHash::hash(request.path, QCryptographicHash::Md5);
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(quint8(hash[0]) * 359 / 255, 120, 200));
        ScriptedResponse response;
        QBuffer buffer(&response.body);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        response.headers = {{"Content-Type", "image/png"}};
        return response;
    });
}

} // namespace mavix::test
