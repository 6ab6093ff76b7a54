#pragma once

#include "httpexchange.h"
#include "servicecontext.h"

#include <chrono>

namespace sample {

// One item's detail, state, notes and re-reading, and saves. A save is kept as it arrived and
// "read" a moment later from what it holds: the service never fetches a saved address.
class ItemRoutes
{
public:
    ItemRoutes(const ServiceContext &context, std::chrono::milliseconds readingTime)
        : m_context(context)
        , m_readingTime(readingTime)
    {
    }

    Reply item(const QString &id, const Request &request) const;
    Reply setState(const QString &id, const Request &request) const;
    Reply markRead(const QString &id, const Request &request) const;
    Reply addNote(const QString &id, const Request &request) const;
    Reply editNote(const QString &id, const QString &noteId, const Request &request) const;
    Reply deleteNote(const QString &id, const QString &noteId) const;
    Reply reread(const QString &id) const;
    Reply save(const Session &session, const Request &request) const;

    // Finishes the readings whose time has come; run before every answer.
    void settleReadings() const;

private:
    void requireItem(const QString &id) const;
    void readItem(const QString &id) const;
    QString readyAt() const;

    const ServiceContext &m_context;
    std::chrono::milliseconds m_readingTime;
};

} // namespace sample
