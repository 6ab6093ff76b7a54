// One list model per view for the life of a session, and the first pages that feed the widget
// snapshot and the search index.

#include "appcore/appmodel.h"

#include "client/apiclient.h"
#include "records/browseresponse.h"
#include "state/listmodel.h"

#include <QPointer>

#include <algorithm>
#include <tuple>

namespace mavix {

namespace {

constexpr qsizetype widgetRows = 12;

// The total is the number of rows handed in, counted before the cut: a first page of 50 rows gives
// 12 items, a total of 50 and a limit of 12. With fewer than 12 rows all of them are kept and the
// limit stays 12.
BrowseResponse widgetSnapshot(const QList<BrowseRow> &rows)
{
    BrowseResponse snapshot;
    snapshot.items = rows.mid(0, widgetRows);
    snapshot.total = rows.size();
    snapshot.offset = 0;
    snapshot.limit = widgetRows;
    return snapshot;
}

} // namespace

// Sorted by case, then id, then path, so the order depends only on which views have a list. row()
// walks this order, and so gives the same answer each time when several lists hold an item.
QList<ListModel *> AppModel::lists() const
{
    QList<ViewID> views = m_lists.keys();
    std::sort(views.begin(), views.end(), [](const ViewID &a, const ViewID &b) {
        return std::tuple(a.which(), a.id(), a.path()) < std::tuple(b.which(), b.id(), b.path());
    });
    QList<ListModel *> ordered;
    ordered.reserve(views.size());
    for (const ViewID &view : views)
        ordered.append(m_lists.value(view));
    return ordered;
}

// Makes the view's model on first request and returns the same one after that. The reference is
// good only until clearLists() drops the model, so don't keep it across a sign-out.
ListModel &AppModel::list(const ViewID &view)
{
    if (ListModel *existing = m_lists.value(view))
        return *existing;
    auto *model
        = new ListModel(view, *m_api, m_cache, &m_settings, listFilterDelay, m_now, m_clock, this);
    QPointer<AppModel> self(this);
    model->setOnFirstPage([self](const ViewID &firstPageView, const QList<BrowseRow> &rows) {
        if (self)
            self->handleFirstPage(firstPageView, rows);
    });
    connect(model, &ListModel::signedOutChanged, this, [this, model] {
        if (model->signedOut())
            signOutUnauthorised();
    });
    m_lists.insert(view, model);
    return *model;
}

void AppModel::clearLists()
{
    // The map is emptied before the models are let go, so a list() call from here on makes a new
    // model instead of finding a dropped one.
    const QList<ListModel *> dropped = m_lists.values();
    m_lists.clear();
    for (ListModel *model : dropped) {
        // A list may be telling us of its own sign-out right now: let it finish first.
        disconnect(model, nullptr, this, nullptr);
        model->setOnFirstPage({});
        // Deletion waits for the event loop, because the model may still be further up the call
        // stack, emitting the signal that led here.
        model->deleteLater();
    }
}

void AppModel::handleFirstPage(const ViewID &view, const QList<BrowseRow> &rows)
{
    const ViewID::Case which = view.which();
    if (which == ViewID::Case::recent) {
        // Written before the reload is asked for, so that widgets reading the cache find the new
        // rows.
        m_cache.write(widgetSnapshot(rows).toJson(), Cache::widgetKey);
        m_desktop.callReloadWidgets();
    }
    if (which == ViewID::Case::everything || which == ViewID::Case::recent
        || which == ViewID::Case::viewed)
        m_desktop.callIndexItems(rows);
}

} // namespace mavix
