#pragma once

#include "client/serviceapis.h"
#include "records/browserow.h"

#include <QList>

namespace mavix::bench {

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
        page.items = m_rows.mid(offset, offset == 0 ? m_firstPage : m_pageSize);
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
