#pragma once

#include "client/cache.h"
#include "core/clock.h"
#include "records/browseresponse.h"
#include "records/browserow.h"
#include "records/itemdetail.h"
#include "records/listsort.h"
#include "records/rowgroup.h"
#include "records/viewid.h"
#include "state/listrowsmodel.h"
#include "state/rowgroupindex.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace mavix {

class LibraryAPI;
class ModelTask;
class Settings;

// The state of one library list: the rows of a view as the service pages them out, under the
// view's sort and an optional filter, with the selected row, the staleness that decides when to
// ask again and the back-off after failed loads.
//
// The first page of the view's default query (no filter, the view's default sort) is kept in
// the cache so that the next start shows it at once. The sort choice is remembered per kind of
// view under "mavix.sort." + the view's raw form up to its first ":".
//
// A first-page load cancels the one before; a cancelled load changes nothing after its
// cancellation. A next page that was asked for before the latest first-page load started is
// dropped, never appended to newer rows. A failed next page is kept as nextPageError and stops
// paging until it is retried or a first page loads; a 401 there signs the list out too.
//
// Lives on the GUI thread. Properties notify only on a real change. rowsModel() shows the rows
// to a QListView: an appended page inserts rows, a new first page resets once.
class ListModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(mavix::ViewID view READ view CONSTANT)
    Q_PROPERTY(std::optional<mavix::ListSort> sort READ sort WRITE setSort NOTIFY sortChanged)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(QList<mavix::BrowseRow> rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(qint64 total READ total NOTIFY totalChanged)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY hasMoreChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY loadingMoreChanged)
    Q_PROPERTY(bool fromCache READ fromCache NOTIFY fromCacheChanged)
    Q_PROPERTY(std::optional<QString> error READ error NOTIFY errorChanged)
    Q_PROPERTY(std::optional<QString> nextPageError READ nextPageError NOTIFY nextPageErrorChanged)
    Q_PROPERTY(bool signedOut READ signedOut NOTIFY signedOutChanged)
    Q_PROPERTY(
        std::optional<QString> selection READ selection WRITE setSelection NOTIFY selectionChanged)
    Q_PROPERTY(std::optional<QDateTime> loadedAt READ loadedAt NOTIFY loadedAtChanged)
    Q_PROPERTY(double maxAge READ maxAge WRITE setMaxAge NOTIFY maxAgeChanged)
    Q_PROPERTY(std::optional<QDateTime> nextRetryAt READ nextRetryAt NOTIFY nextRetryAtChanged)

public:
    using Now = std::function<QDateTime()>;
    using FirstPageCallback = std::function<void(const ViewID &, const QList<BrowseRow> &)>;

    // A row taken out by remove(), with the place it had.
    struct RemovedRow
    {
        qsizetype index = 0;
        BrowseRow row;
    };

    static inline const QString sortKeyPrefix = QStringLiteral("mavix.sort.");

    // Sends nothing; warm-starts from the cache when the list is cacheable. The api, the
    // settings and the clock must outlive the model. `now` gives the date that staleness and
    // back-off are judged by (any thread); `clock` is what the filter delay sleeps on.
    ListModel(ViewID view, LibraryAPI &api, std::optional<Cache> cache, Settings *defaults,
              Clock::Duration filterDelay, Now now = &QDateTime::currentDateTimeUtc,
              std::shared_ptr<Clock> clock = Clock::steady(), QObject *parent = nullptr);
    ~ListModel() override;

    const ViewID &view() const { return m_view; }
    std::optional<ListSort> sort() const { return m_sort; }
    // A new sort is remembered and loads at once.
    void setSort(std::optional<ListSort> sort);
    QString filter() const { return m_filter; }
    // A new filter loads after the filter delay; a further change within it replaces the load.
    void setFilter(const QString &filter);
    const QList<BrowseRow> &rows() const { return m_rows; }
    qint64 total() const { return m_total; }
    // The service has rows beyond the pages so far: its position is short of the total and the
    // last next page was not empty.
    bool hasMore() const { return !m_pagesEnded && m_serviceOffset < m_total; }
    bool loading() const { return m_loading; }
    bool loadingMore() const { return m_loadingMore; }
    bool fromCache() const { return m_fromCache; }
    std::optional<QString> error() const { return m_error; }
    // The message of a failed next page. While it stands no further page is asked for, until
    // retryNextPage() or a new first-page load (which clears it).
    std::optional<QString> nextPageError() const { return m_nextPageError; }
    bool signedOut() const { return m_signedOut; }
    std::optional<QString> selection() const { return m_selection; }
    void setSelection(const std::optional<QString> &selection);
    std::optional<Clock::TimePoint> selectionChangedAt() const { return m_selectionChangedAt; }
    std::optional<QDateTime> loadedAt() const { return m_loadedAt; }
    double maxAge() const { return m_maxAge; }
    void setMaxAge(double seconds);
    std::optional<QDateTime> nextRetryAt() const { return m_nextRetryAt; }
    // Called with the view and the rows after a first page of the default query arrives.
    void setOnFirstPage(FirstPageCallback callback);

    // The rows under their date headings, judged at now() and the system's calendar when first
    // needed after a change of rows or sort. An appended page only adds its own rows, judged at
    // the same date as the rows before it.
    const QList<RowGroup> &groups() const;
    // Where the headings fall, without building the groups: what a list view draws from.
    qsizetype groupIndexOfRow(qsizetype row) const;
    QString groupLabelOfRow(qsizetype row) const;
    bool startsGroup(qsizetype row) const;
    std::optional<BrowseRow> selectedRow() const;
    // The position of the first row with the id; -1 when none is listed.
    qsizetype indexOf(const QString &id) const;
    // The positions of every row with the id (a page may repeat an item), first to last.
    QList<qsizetype> indexesOf(const QString &id) const;
    // Never loaded, marked stale, or loaded at least maxAge seconds ago.
    bool isStale() const { return isStale(m_maxAge); }
    bool isStale(double maxAge) const;

    // Starts a first-page load when the list is stale under maxAge (the model's own when none)
    // and nothing holds it back: a load under way, a signed-out answer, or a retry time not yet
    // reached. The task ends with the load; none when nothing started.
    std::optional<QCoro::Task<void>> refreshIfStale(std::optional<double> maxAge = std::nullopt);
    void reload();
    // Loads the first page and completes when that load ends or a newer one replaces it.
    QCoro::Task<void> refresh();
    void markStale() { m_markedStale = true; }
    // Fetches the next page and appends the rows not yet listed, when there is one and no load
    // is under way. Completes when the page is in (or dropped).
    QCoro::Task<void> loadMore();
    // Clears a failed next page and asks for it again.
    QCoro::Task<void> retryNextPage();
    // Where the next page starts in the service's list: the rows its pages held so far (those
    // already listed included), less the rows taken out here and plus those put back.
    qint64 nextOffset() const { return m_serviceOffset; }

    // Moves the selection by step rows (negative: up), stopping at either end. Without a
    // selection a step down selects the first row and any other step the last. The selected
    // id; none for an empty list.
    std::optional<QString> move(qsizetype step);
    // Takes the first row with this id out; the selection moves to the row that takes its
    // place (or the new last row).
    std::optional<RemovedRow> remove(const QString &id);
    // Puts a removed row back at index (the end when beyond it), unless its id is listed.
    void putBack(const BrowseRow &row, qsizetype index);
    // Marks the first row with this id read at the date, or unread without one.
    void setRead(const QString &id, const std::optional<QDateTime> &at);
    // Gives the first row with this id the state ("active", "archived" or "trashed").
    void setState(const QString &id, const QString &state);
    // Every row of the item takes what a newer full record of it says (BrowseRow::withDetail).
    void takeNewerCopy(const ItemDetail &detail);
    // Whether a row in this state belongs in this view.
    bool keeps(const QString &state) const;

    // Where the latest view of the rows was scrolled when it went: the row at its top and how
    // far into that row; the next view of the list opens there.
    struct ShownPlace
    {
        QString topRow;
        int into = 0;
    };
    const std::optional<ShownPlace> &shownPlace() const { return m_shownPlace; }
    void setShownPlace(std::optional<ShownPlace> place) { m_shownPlace = std::move(place); }

    // The rows for a QListView.
    ListRowsModel *rowsModel() const { return m_rowsModel; }

signals:
    void sortChanged();
    void filterChanged();
    void rowsChanged();
    void totalChanged();
    void hasMoreChanged();
    void loadingChanged();
    void loadingMoreChanged();
    void fromCacheChanged();
    void errorChanged();
    void nextPageErrorChanged();
    void signedOutChanged();
    void selectionChanged();
    void loadedAtChanged();
    void maxAgeChanged();
    void nextRetryAtChanged();

private:
    static std::optional<ListSort> initialSort(const ViewID &view, const Settings *defaults,
                                               const QString &sortKey);
    bool isCacheable() const;
    QString cacheKey() const;
    void warmStart();
    std::optional<QString> sortId() const;
    std::optional<QString> query() const;

    std::shared_ptr<ModelTask> startLoad(Clock::Duration delay);
    QCoro::Task<void> runLoad(std::shared_ptr<ModelTask> task, quint64 generation,
                              Clock::Duration delay);
    void applyFirstPage(const BrowseResponse &page);
    void applyFailure(const std::exception_ptr &error);
    QCoro::Task<void> runLoadMore(std::shared_ptr<ModelTask> task);
    void appendPage(BrowseResponse page);

    // Every change of rows goes through these: they keep the id index, the groups and the
    // list view in step.
    void replaceRows(QList<BrowseRow> rows);
    void appendRows(QList<BrowseRow> rows);
    void removeRowAt(qsizetype index);
    void insertRowAt(qsizetype index, const BrowseRow &row);
    void replaceRowAt(qsizetype index, const BrowseRow &row);
    void rowsStored();
    bool contains(const QString &id) const { return m_idCounts.contains(id); }
    void rememberRow(qsizetype row) const;

    void setTotal(qint64 total);
    void setLoading(bool loading);
    void setLoadingMore(bool loadingMore);
    void setFromCache(bool fromCache);
    void setError(const std::optional<QString> &error);
    void setNextPageError(const std::optional<QString> &error);
    void setSignedOut(bool signedOut);
    void setLoadedAt(const std::optional<QDateTime> &at);
    void setNextRetryAt(const std::optional<QDateTime> &at);
    void updateHasMore();
    void dropGroups();

    const ViewID m_view;
    LibraryAPI &m_api;
    const std::optional<Cache> m_cache;
    Settings *const m_defaults;
    const QString m_sortKey;
    const Clock::Duration m_filterDelay;
    const Now m_now;
    const std::shared_ptr<Clock> m_clock;

    std::optional<ListSort> m_sort;
    QString m_filter;
    QList<BrowseRow> m_rows;
    QHash<QString, int> m_idCounts; // how many rows have each id
    // The latest rows indexOf() found or a move went to: a step of the selection and everything
    // that follows it look up the same few rows, and a long list is not searched for each.
    mutable std::array<qsizetype, 2> m_recentRows {-1, -1};
    qint64 m_total = 0;
    bool m_hasMore = false; // the last value told to readers
    bool m_loading = false;
    bool m_loadingMore = false;
    bool m_fromCache = false;
    std::optional<QString> m_error;
    std::optional<QString> m_nextPageError;
    bool m_signedOut = false;
    std::optional<QString> m_selection;
    std::optional<ShownPlace> m_shownPlace;
    std::optional<Clock::TimePoint> m_selectionChangedAt;
    std::optional<QDateTime> m_loadedAt;
    double m_maxAge = 60;
    std::optional<QDateTime> m_nextRetryAt;
    int m_failures = 0;
    bool m_inFlight = false;
    quint64 m_loadGeneration = 0;
    bool m_markedStale = false;
    FirstPageCallback m_onFirstPage;
    std::shared_ptr<ModelTask> m_loadTask;
    std::shared_ptr<ModelTask> m_moreTask; // the next-page load, at most one
    qint64 m_serviceOffset = 0;
    bool m_pagesEnded = false; // the last next page was empty

    // Worked out when first needed after a change of rows or sort, extended for appended rows.
    const RowGroupIndex &groupIndex() const;
    mutable std::optional<RowGroupIndex> m_groupIndex;

    ListRowsModel *const m_rowsModel;
};

} // namespace mavix
