#pragma once

#include "appcore/appmodel.h"
#include "appmodelfixture.h"
#include "awaittask.h"
#include "insights/insightsmodel.h"
#include "insightsfixture.h"
#include "insightsui/insightsactions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace mavix::test {

inline const QByteArray insightsPath = "/api/insights";

// The realistic answer as JSON, to be changed by a test before it is served.
inline QJsonObject realisticAnswerJson()
{
    return parseJson(fixture(QStringLiteral("insights/main-realistic.json"))).toObject();
}

// Sets a field of the answer's main part.
inline QJsonObject withMain(QJsonObject answer, const QString &key, const QJsonValue &value)
{
    QJsonObject main = answer.value(u"main").toObject();
    if (value.isUndefined())
        main.remove(key);
    else
        main.insert(key, value);
    answer.insert(QStringLiteral("main"), main);
    return answer;
}

// The answer with every picture and icon address ("ic", "im") moved onto a service, or left out
// (letter tiles) without one. Pictures load through a loader shared by the whole program, whose
// connections outlive a test: a service for pictures lives as long as the test object.
inline QJsonValue servedPictures(const QJsonValue &value, const StandInService *service)
{
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue &element : value.toArray())
            array.append(servedPictures(element, service));
        return array;
    }
    if (!value.isObject())
        return value;
    QJsonObject object = value.toObject();
    for (const QString &key : {QStringLiteral("ic"), QStringLiteral("im")}) {
        if (object.value(key).isString()) {
            if (service)
                object.insert(key, servedBy(*service, object.value(key).toString()));
            else
                object.remove(key);
        }
    }
    for (auto it = object.begin(); it != object.end(); ++it)
        it.value() = servedPictures(it.value(), service);
    return object;
}

inline ScriptedResponse answerOf(const QJsonObject &answer)
{
    return ScriptedResponse::json(200, QJsonValue(answer));
}

inline ScriptedResponse failureOf(const QByteArray &message, int status = 500)
{
    return ScriptedResponse::json(status, QByteArray(R"({"error":")") + message + "\"}");
}

// An app model at the stand-in service whose insights a test loads by hand. Its date is a
// minute after the realistic answer was computed.
struct InsightsPageFixture : AppModelFixture
{
    InsightsPageFixture()
    {
        now = QDateTime(QDate(2025, 6, 15), QTime(9, 31), Qt::UTC);
        make();
    }

    // The answer without pictures, or with them served by `pictures`.
    static QJsonObject local(const QJsonObject &answer, const StandInService *pictures = nullptr)
    {
        return servedPictures(answer, pictures).toObject();
    }

    InsightsModel &insights() { return model->insights(); }

    // Serves the answer and loads it; the next load gets the same answer.
    void load(const QJsonObject &answer = realisticAnswerJson()) { load(answerOf(local(answer))); }
    void load(const ScriptedResponse &answer)
    {
        service.route("GET", insightsPath, answer);
        await(insights().refresh());
    }
    qsizetype insightsRequests() const { return requestsTo(insightsPath); }
};

// Calls of the page's actions, as "item:id", "topic:id", "site:name", "view:<raw view>", "year:y".
struct ActionLog
{
    QStringList calls;

    InsightsActions actions()
    {
        return {[this](const QString &id) { calls << QStringLiteral("item:") + id; },
                [this](const QString &id) { calls << QStringLiteral("topic:") + id; },
                [this](const QString &site) { calls << QStringLiteral("site:") + site; },
                [this](const ViewID &view) { calls << QStringLiteral("view:") + view.raw(); },
                [this](const QString &year) {
                    calls << QStringLiteral("year:") + year;
                }};
    }
};

} // namespace mavix::test
