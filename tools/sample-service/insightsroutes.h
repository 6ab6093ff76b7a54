#pragma once

#include "httpexchange.h"
#include "servicecontext.h"

#include <QTimeZone>

namespace sample {

// The insights, computed from the stored items at every request; what items cannot tell
// (reading depth, chats, names found in pages) comes from the seed's fixtures.
// Sources: insightsroutes.cpp (the answers) and insightsfacts.cpp (reading the items).
class InsightsRoutes
{
public:
    explicit InsightsRoutes(const ServiceContext &context)
        : m_context(context)
    {
    }

    // What GET /api/insights can be made to answer (--insights); the first is the default.
    static const QStringList &states();

    // GET /api/insights?day=MMdd&tz=<zone id>
    Reply insights(const Request &request) const;
    // GET /api/insights/year/<yyyy>; 404 for a year without saves.
    Reply year(const QString &year) const;

    // One stored item as the insights read it.
    struct Fact
    {
        QString id;
        QString title;
        QString gist;
        QString site;
        QString kind;
        QString state;
        QString lang;
        QString client;
        QDateTime first; // in the asked time zone
        bool dead = false;
        bool read = false;
        QStringList topics; // topic ids
        QStringList intents;
    };
    struct Topic
    {
        QString id;
        QString name;
        QString parentId;
    };

private:
    QList<Fact> facts(const QTimeZone &zone) const;
    QList<Topic> topics() const;
    QJsonObject extras() const;

    const ServiceContext &m_context;
};

} // namespace sample
