/*
 * Reads the announced version and page from the feed's JSON and accepts them only together. The
 * first check that fails ends the reading with its reason; on success problem is left untouched.
 */
#include "updates/updatefeed.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace mavix {

namespace {

std::optional<UpdateFeed> refuse(QString *problem, const QString &why)
{
    if (problem)
        *problem = why;
    return std::nullopt;
}

} // namespace

std::optional<UpdateFeed> UpdateFeed::read(const QByteArray &json, QString *problem)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return refuse(problem, QStringLiteral("The update feed is not a JSON object."));
    const QJsonObject object = document.object();

    const QJsonValue version = object.value(QStringLiteral("version"));
    qsizetype parsedUpTo = 0;
    // fromString() stops at the first character that cannot belong to a version, so the end
    // position must match the length: 1.4.0-beta stops at 5 of 10 characters and is refused. A
    // value that is not a string reads as empty text and gives a null number.
    const QVersionNumber number = QVersionNumber::fromString(version.toString(), &parsedUpTo);
    if (!version.isString() || number.isNull() || parsedUpTo != version.toString().size())
        return refuse(problem, QStringLiteral("The update feed names no version."));

    // Tested on the raw text: QUrl would lower-case the scheme.
    const QJsonValue page = object.value(QStringLiteral("page"));
    const QUrl address(page.toString(), QUrl::StrictMode);
    if (!page.isString() || !page.toString().startsWith(QStringLiteral("https://"))
        || !address.isValid() || address.host().isEmpty())
        return refuse(problem, QStringLiteral("The update feed names no https page."));
    return UpdateFeed {number, address};
}

} // namespace mavix
