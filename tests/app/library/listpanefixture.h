#pragma once

#include "appmodelfixture.h"
#include "appmodelseed.h"

#include "library/listpane.h"
#include "state/listmodel.h"

#include <QUrlQuery>

#include <memory>

namespace mavix::test {

// A browse page of rows made by `make`, numbered from the request's offset up to the total,
// pageSize at a time.
inline StandInService::Handler pagedRows(qint64 total, int pageSize,
                                         std::function<BrowseRow(int)> make)
{
    return [total, pageSize, make](const RecordedRequest &request) {
        const QUrlQuery query(QString::fromUtf8(request.query));
        const int offset = query.queryItemValue(QStringLiteral("offset")).toInt();
        BrowseResponse page;
        for (int i = offset; i < std::min<qint64>(total, offset + pageSize); ++i)
            page.items << make(i);
        page.total = total;
        page.limit = pageSize;
        return ScriptedResponse::json(200, QJsonValue(page.toJson()));
    };
}

// Rows r0, r1, … saved a day apart going back from the fixture's date, so that they fall under
// several date headings.
inline BrowseRow datedRow(int i)
{
    BrowseRow row = sampleRow(QStringLiteral("r%1").arg(i));
    const QDateTime saved = QDateTime(QDate(2026, 3, 15), QTime(9, 0), Qt::UTC).addDays(-i);
    row.firstSavedAt = saved.toString(Qt::ISODate);
    row.lastSavedAt = row.firstSavedAt;
    row.originalAddedAt = row.firstSavedAt;
    row.title = QStringLiteral("Row %1").arg(i);
    return row;
}

// An app model over the stand-in service, signed in, with a list pane in a window of its own.
struct ListPaneFixture : AppModelFixture
{
    ListPaneFixture() { serveSession(); }

    ListPane &makePane(QSize size = {900, 520})
    {
        AppModel &appModel = make();
        AppModelSeed::setSidebar(appModel, sampleSidebar());
        AppModelSeed::setFolders(appModel, sampleFolders());
        pane = std::make_unique<ListPane>(appModel);
        pane->resize(size);
        return *pane;
    }

    ListModel &list() { return *pane->list(); }

    std::unique_ptr<ListPane> pane;
};

} // namespace mavix::test
