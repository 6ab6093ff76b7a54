#pragma once

#include "standinservice.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace mavix::test {

// A suggestions answer: one suggestion per id, titled with the id in capitals.
inline ScriptedResponse suggestionsAnswer(const QStringList &ids)
{
    QJsonArray results;
    for (const QString &id : ids)
        results.append(QJsonObject {{"id", id}, {"title", id.toUpper()}});
    return ScriptedResponse::json(200, QJsonValue(QJsonObject {{"results", results}}));
}

// A full search answer of results given as "m:id" (match tier) or "p:id" (partial tier), each
// with a title, address, site, gist and four tags made from its id.
inline ScriptedResponse searchAnswer(const QStringList &results)
{
    QJsonArray list;
    for (const QString &result : results) {
        const QString id = result.mid(2);
        list.append(
            QJsonObject {{"id", id},
                         {"title", QStringLiteral("Title of ") + id},
                         {"url", QStringLiteral("https://example.com/") + id},
                         {"site", QStringLiteral("example.com")},
                         {"gist", QStringLiteral("What ") + id + QStringLiteral(" is about")},
                         {"tags", QJsonArray {"one", "two", "three", "four"}},
                         {"tier", result.startsWith("p:") ? "partial" : "match"}});
    }
    const QJsonObject answer {{"search_id", "s9"},
                              {"mode", "full"},
                              {"results", list},
                              {"no_match", false},
                              {"words", QJsonArray()}};
    return ScriptedResponse::json(200, QJsonValue(answer));
}

} // namespace mavix::test
