#pragma once

#include "client/serviceapis.h"
#include "records/browserow.h"
#include "records/mavixdate.h"

#include <QDateTime>
#include <QList>
#include <QTimeZone>

#include <algorithm>

namespace mavix::bench {

// Rows three hours apart back from 1 June 2025 (many rows per month, a few hundred months, some
// years), with what a row shows filled in: title, gist, site, a reading status on every seventh
// and tags on every third.
inline QList<BrowseRow> sampleRows(qint64 total)
{
    const QDateTime newest(QDate(2025, 6, 1), QTime(12, 0), QTimeZone::utc());
    QList<BrowseRow> rows;
    rows.reserve(total);
    for (qint64 i = 0; i < total; ++i) {
        BrowseRow row;
        row.id = QStringLiteral("itm_%1").arg(i);
        row.kind = QStringLiteral("article");
        row.state = QStringLiteral("active");
        row.firstSavedAt = MavixDate::isoString(newest.addSecs(-3 * 3600 * i));
        row.lastSavedAt = row.firstSavedAt;
        row.contentRating = QStringLiteral("safe");
        row.status = i % 7 == 0 ? QStringLiteral("reading") : QStringLiteral("read");
        row.title = QStringLiteral("Item %1 about something worth keeping").arg(i);
        row.gist = QStringLiteral("A gist long enough to be cut at the end of the row.");
        row.siteKey = QStringLiteral("site%1.example").arg(i % 40);
        if (i % 3 == 0)
            row.tags = QStringLiteral("intent:To read|topic:Things");
        rows.append(row);
    }
    return rows;
}

// A service that answers every page at once from rows made beforehand: the first page holds
// `firstPage` rows, each further page `pageSize`.
class PagedService final : public LibraryAPI
{
public:
    PagedService(QList<BrowseRow> rows, qint64 firstPage, qint64 pageSize)
        : m_rows(std::move(rows))
        , m_firstPage(firstPage)
        , m_pageSize(pageSize)
    {
    }

    QCoro::Task<BrowseResponse> browse(ViewID, std::optional<QString>, std::optional<QString>,
                                       qint64 offset, std::optional<qint64>,
                                       std::stop_token) override
    {
        BrowseResponse page;
        // A page of rows of its own, as a decoded answer is: `mid` of the whole list would share
        // the service's rows, and the list's first edit would then copy every one of them.
        const qint64 start = std::clamp<qint64>(offset, 0, m_rows.size());
        const qint64 count
            = std::min<qint64>(offset == 0 ? m_firstPage : m_pageSize, m_rows.size() - start);
        page.items = QList<BrowseRow>(m_rows.cbegin() + start, m_rows.cbegin() + start + count);
        page.total = m_rows.size();
        page.offset = offset;
        page.limit = m_pageSize;
        co_return page;
    }
    QCoro::Task<QList<Suggestion>> suggest(QString, std::optional<ViewID>, std::stop_token) override
    {
        co_return {};
    }
    QCoro::Task<SearchResponse> search(QString, bool, std::optional<ViewID>,
                                       std::stop_token) override
    {
        co_return {};
    }
    QCoro::Task<void> activity(QString, QString, std::optional<QString>, std::optional<QString>,
                               std::optional<qint64>) override
    {
        co_return;
    }

private:
    QList<BrowseRow> m_rows;
    qint64 m_firstPage;
    qint64 m_pageSize;
};

} // namespace mavix::bench
