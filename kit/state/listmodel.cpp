/*
 * Keeps the rows of one list view: fills them from the cached copy, loads pages from the service,
 * and tells a rows model and its own signals about each change. A first-page load starts in
 * startLoad(), which cancels the load before it, and runs in runLoad(), ending in applyFirstPage()
 * or applyFailure(). Next pages go through loadMore() and appendPage(). Row changes pass through a
 * few helpers that keep the rows, the count per id, the service offset, the groups and the rows
 * model in step. Coroutines must check after each wait that the model still lives and their task
 * is not cancelled.
 */
#include "listmodel.h"

#include "client/serviceapis.h"
#include "core/assignandnotify.h"
#include "core/modeltask.h"
#include "core/settings.h"
#include "records/mavixdate.h"
#include "state/failuretext.h"
#include "state/listrowsmodel.h"

#include <QPointer>
#include <QScopeGuard>

#include <algorithm>

namespace mavix {

namespace {

// Seconds to wait before asking again after this many failed loads in a row: 2, 4, 8, 16, 32,
// then 60.
qint64 retryDelaySeconds(int failures)
{
    constexpr qint64 longest = 60;
    // The test for 6 keeps the shift small however long the failures go on: 5 gives 1 << 5 = 32, 6
    // and above give 60 without shifting.
    return failures >= 6 ? longest : std::min<qint64>(longest, qint64(1) << failures);
}

// The part of a view's raw form that its sort choice is kept under: everything before the
// first ":", so all topics share one choice, all lists another.
QString sortKeyFor(const ViewID &view)
{
    // Without a ":" indexOf() gives -1, and left() then returns the whole text.
    const QString raw = view.raw();
    return ListModel::sortKeyPrefix + raw.left(raw.indexOf(u':'));
}

} // namespace

// The key and the first sort are worked out from the members, since `view` has been moved from by
// then. The members they read must therefore be declared ahead of them in the class.
ListModel::ListModel(ViewID view, LibraryAPI &api, std::optional<Cache> cache, Settings *defaults,
                     Clock::Duration filterDelay, Now now, std::shared_ptr<Clock> clock,
                     QObject *parent)
    : QObject(parent)
    , m_view(std::move(view))
    , m_api(api)
    , m_cache(std::move(cache))
    , m_defaults(defaults)
    , m_sortKey(sortKeyFor(m_view))
    , m_filterDelay(filterDelay)
    , m_now(now ? std::move(now) : Now(&QDateTime::currentDateTimeUtc))
    , m_clock(std::move(clock))
    , m_sort(initialSort(m_view, m_defaults, m_sortKey))
    , m_rowsModel(new ListRowsModel(this))
{
    // Comes last because replaceRows() already needs the rows model.
    warmStart();
}

// QPointers to the model are still set while this body runs, so a load that cancel() resumes here
// is stopped by its isCancelled() check, not by the pointer check.
ListModel::~ListModel()
{
    // What still runs ends without touching the model.
    if (m_loadTask)
        m_loadTask->cancel();
    if (m_moreTask)
        m_moreTask->cancel();
}

// A stored choice wins over the view's default, even when it stands for no sort; the default
// applies only when nothing is stored or there are no settings.
std::optional<ListSort> ListModel::initialSort(const ViewID &view, const Settings *defaults,
                                               const QString &sortKey)
{
    if (defaults) {
        if (const std::optional<QString> stored = defaults->string(sortKey)) {
            // An empty text is the choice of no sort; an unknown text gives no sort as well.
            if (stored->isEmpty())
                return std::nullopt;
            return ListSort::fromRaw(*stored);
        }
    }
    return ListSort::defaultFor(view);
}

// The cache key holds only the view, so a filtered or differently sorted page would overwrite the
// plain list under the same key.
bool ListModel::isCacheable() const
{
    return m_filter.isEmpty() && m_sort == ListSort::defaultFor(m_view);
}

QString ListModel::cacheKey() const
{
    return Cache::viewKey(m_view.raw());
}

// Leaves m_loadedAt unset, so isStale() stays true and the next refreshIfStale() still asks the
// service. The rows shown until then are marked as cached.
void ListModel::warmStart()
{
    if (!isCacheable() || !m_cache)
        return;
    // Straight from the file's bytes: a copy of thousands of rows is read before the window
    // first shows, and a JSON document of it would cost more than the rows themselves.
    std::optional<BrowseResponse> page
        = m_cache->readBytes(cacheKey(), &BrowseResponse::decodeBody);
    if (!page)
        return;
    // Read before the items are moved out below; without a total from the service the number of
    // rows stands in.
    const qint64 total = page->total.value_or(page->items.size());
    replaceRows(std::move(page->items));
    setTotal(total);
    setFromCache(true);
    setSelection(m_rows.isEmpty() ? std::nullopt : std::optional(m_rows.constFirst().id));
}

std::optional<QString> ListModel::sortId() const
{
    if (!m_sort)
        return std::nullopt;
    return m_sort->id();
}

std::optional<QString> ListModel::query() const
{
    if (m_filter.isEmpty())
        return std::nullopt;
    return m_filter;
}

// Groups are dropped even when the sort is the same, so the next read builds them anew. Only a
// real change is stored, told and loaded.
void ListModel::setSort(std::optional<ListSort> sort)
{
    const bool changed = m_sort != sort;
    m_sort = sort;
    dropGroups();
    if (!changed)
        return;
    emit sortChanged();
    // The old rows stay until the load answers, but their headings already follow the new sort, so
    // views must read them again.
    if (!m_rows.isEmpty()) {
        m_rowsModel->rowsChanged(0, int(m_rows.size() - 1),
                                 {ListRowsModel::GroupLabelRole, ListRowsModel::GroupStartRole});
    }
    // No sort is stored as an empty text, which initialSort() tells apart from a missing choice.
    if (m_defaults)
        m_defaults->setString(m_sortKey, sort ? sort->id() : QString());
    startLoad(Clock::Duration::zero());
}

void ListModel::setFilter(const QString &filter)
{
    if (!assignAndNotify(this, m_filter, filter, &ListModel::filterChanged))
        return;
    // Each further change within the delay cancels the waiting load and starts the wait over. The
    // load reads the filter only after its pause, so one request goes out with the latest text.
    startLoad(m_filterDelay);
}

void ListModel::setSelection(const std::optional<QString> &selection)
{
    if (m_selection == selection)
        return;
    m_selection = selection;
    // Set before the signal, so a slot that reads the time gets that of this change.
    m_selectionChangedAt = m_clock->now();
    emit selectionChanged();
}

void ListModel::setMaxAge(double seconds)
{
    // Not a number is unequal to everything, itself included, so storing it always tells.
    assignAndNotify(this, m_maxAge, seconds, &ListModel::maxAgeChanged);
}

void ListModel::setOnFirstPage(FirstPageCallback callback)
{
    m_onFirstPage = std::move(callback);
}

// Built on first read and kept. Rows appended since are caught up here: with 50 grouped and 98
// listed, extend() takes in the rest. Other row changes must either drop the index or change it in
// the same way, because a row count alone would not show that it is out of date.
const RowGroupIndex &ListModel::groupIndex() const
{
    const bool fresh = !m_groupIndex;
    if (fresh)
        m_groupIndex.emplace(m_sort, m_now(), Calendar::current());
    if (fresh || m_groupIndex->rowCount() < m_rows.size())
        m_groupIndex->extend(m_rows);
    return *m_groupIndex;
}

const QList<RowGroup> &ListModel::groups() const
{
    // Called for its effect: it builds or extends the index that the next line reads.
    groupIndex();
    return m_groupIndex->groups(m_rows);
}

qsizetype ListModel::groupIndexOfRow(qsizetype row) const
{
    return groupIndex().groupOfRow(row);
}

QString ListModel::groupLabelOfRow(qsizetype row) const
{
    return groupIndex().labelOfRow(row);
}

bool ListModel::startsGroup(qsizetype row) const
{
    return groupIndex().startsGroup(row);
}

void ListModel::dropGroups()
{
    m_groupIndex.reset();
}

std::optional<BrowseRow> ListModel::selectedRow() const
{
    if (!m_selection)
        return std::nullopt;
    const qsizetype index = indexOf(*m_selection);
    if (index < 0)
        return std::nullopt;
    return m_rows.at(index);
}

bool ListModel::isStale(double maxAge) const
{
    if (!m_loadedAt || m_markedStale)
        return true;
    const double age = double(m_loadedAt->msecsTo(m_now())) / 1000;
    // An age equal to the limit is already stale: with 60 seconds, 59.999 is fresh and 60 is not.
    return age >= maxAge;
}

// The automatic way to load, and the only one held back by a sign-out or the retry time; reload(),
// refresh(), and a new sort or filter go ahead regardless. An empty result means that nothing was
// started. m_inFlight also covers a load still in its pause, when m_loading is not yet set.
std::optional<QCoro::Task<void>> ListModel::refreshIfStale(std::optional<double> maxAge)
{
    if (!isStale(maxAge.value_or(m_maxAge)) || m_inFlight || m_signedOut)
        return std::nullopt;
    if (m_nextRetryAt && m_now() < *m_nextRetryAt)
        return std::nullopt;
    return ModelTask::finished(startLoad(Clock::Duration::zero()));
}

void ListModel::reload()
{
    startLoad(Clock::Duration::zero());
}

QCoro::Task<void> ListModel::refresh()
{
    co_await ModelTask::finished(startLoad(Clock::Duration::zero()));
}

std::shared_ptr<ModelTask> ListModel::startLoad(Clock::Duration delay)
{
    if (m_loadTask)
        m_loadTask->cancel();
    // A next page of the rows being replaced would continue a list that is gone.
    if (m_loadingMore) {
        m_moreTask->cancel();
        // The cancelled page load returns before its own reset of this flag, so it is reset here.
        setLoadingMore(false);
    }
    // Otherwise the error of an older list would keep loadMore() from continuing the new one.
    setNextPageError(std::nullopt);
    const quint64 generation = ++m_loadGeneration;
    // Set before runLoad() is called, as the load may run to its end, and clear the flag, before
    // that call returns.
    m_inFlight = true;
    m_loadTask = std::make_shared<ModelTask>();
    (void)runLoad(m_loadTask, generation, delay);
    return m_loadTask;
}

// A cancelled load stops at its next check and changes nothing more. Loads are only cancelled
// by a newer load (or the model's end), so a cancelled load never holds the latest generation.
QCoro::Task<void> ListModel::runLoad(std::shared_ptr<ModelTask> task, quint64 generation,
                                     Clock::Duration delay)
{
    // Holds the task and not the model, so whoever waits for the task is released on every way
    // out, even after the model is gone.
    const auto finishing = qScopeGuard([task] { task->finish(); });
    const QPointer<ListModel> self(this);
    co_await pauseBeforeWork(m_clock, delay, task->token());
    if (!self || task->isCancelled())
        co_return;

    // Only after the pause, so a load replaced while it waits never shows as loading or clears the
    // last error.
    setLoading(true);
    setError(std::nullopt);
    setSignedOut(false);
    std::optional<BrowseResponse> page;
    std::exception_ptr error;
    try {
        page = co_await m_api.browse(m_view, sortId(), query(), 0, std::nullopt, task->token());
    } catch (...) {
        error = std::current_exception();
    }
    // Must come before any member is touched: the model may have been destroyed during the
    // request.
    if (!self || task->isCancelled())
        co_return;
    if (page)
        applyFirstPage(*page);
    else
        applyFailure(error);
    // The callback in applyFirstPage() can start a newer load. If load 5 starts load 6 there, 5 no
    // longer equals the generation, and the flag stays set for load 6. A slot may also have ended
    // the model, hence the pointer check first.
    if (self && generation == m_loadGeneration)
        m_inFlight = false;
}

void ListModel::applyFirstPage(const BrowseResponse &page)
{
    // Kept because the callback below may start a load that puts another task in m_loadTask; the
    // check at the end is about this one.
    const std::shared_ptr<ModelTask> task = m_loadTask;
    replaceRows(page.items);
    setTotal(page.total.value_or(page.items.size()));
    setFromCache(false);
    setLoadedAt(m_now());
    m_markedStale = false;
    m_failures = 0;
    setNextRetryAt(std::nullopt);
    // Comes after the rows are replaced: the selection stays if its item is in the new page, else
    // it goes to the first row.
    if (!m_selection || !contains(*m_selection))
        setSelection(m_rows.isEmpty() ? std::nullopt : std::optional(m_rows.constFirst().id));
    if (isCacheable()) {
        if (m_cache)
            m_cache->write(page.toJson(), cacheKey());
        if (m_onFirstPage)
            m_onFirstPage(m_view, page.items);
    }
    // The callback may have started another load, which now owns the flag.
    if (!task->isCancelled())
        setLoading(false);
}

// The listed rows stay. After a sign-out no retry time is set, as refreshIfStale() waits for the
// flag to clear. Other failures are counted before the delay is computed, so the first one waits 2
// seconds and the second 4.
void ListModel::applyFailure(const std::exception_ptr &error)
{
    if (Failure::isSignedOut(error)) {
        setSignedOut(true);
        m_failures = 0;
        setNextRetryAt(std::nullopt);
    } else {
        ++m_failures;
        setNextRetryAt(m_now().addSecs(retryDelaySeconds(m_failures)));
    }
    setError(Failure::description(error));
    setLoading(false);
}

QCoro::Task<void> ListModel::loadMore()
{
    // An earlier page error blocks further asking until retryNextPage() or a first-page load
    // clears it.
    if (!hasMore() || m_loadingMore || m_loading || m_nextPageError)
        co_return;
    setLoadingMore(true);
    // Cancelled when a first-page load starts: these rows would then continue an older list.
    m_moreTask = std::make_shared<ModelTask>();
    co_await runLoadMore(m_moreTask);
}

QCoro::Task<void> ListModel::retryNextPage()
{
    setNextPageError(std::nullopt);
    co_await loadMore();
}

QCoro::Task<void> ListModel::runLoadMore(std::shared_ptr<ModelTask> task)
{
    const auto finishing = qScopeGuard([task] { task->finish(); });
    const QPointer<ListModel> self(this);
    std::optional<BrowseResponse> page;
    std::exception_ptr error;
    try {
        page = co_await m_api.browse(m_view, sortId(), query(), m_serviceOffset, m_total,
                                     task->token());
    } catch (...) {
        error = std::current_exception();
    }
    if (!self || task->isCancelled())
        co_return;
    if (page) {
        appendPage(std::move(*page));
    } else {
        // Kept, so that the list says it ends short and is not asked again on its own.
        if (Failure::isSignedOut(error))
            setSignedOut(true);
        setNextPageError(Failure::description(error));
    }
    // Cleared after the error is set, so a view that asks for more as soon as loading ends is
    // turned away by loadMore().
    setLoadingMore(false);
}

// With an offset of 50, a page of 50 of which 2 are already listed adds 48 rows and moves the
// offset to 100.
void ListModel::appendPage(BrowseResponse page)
{
    // The service's position moves by the whole page, whatever of it is already listed: a page
    // of rows pushed down by new saves must not be asked for again.
    m_serviceOffset += page.items.size();
    m_pagesEnded = page.items.isEmpty();
    // Rows already listed are skipped; repeats within the page itself all go in.
    QList<BrowseRow> fresh;
    fresh.reserve(page.items.size());
    for (BrowseRow &row : page.items) {
        if (!contains(row.id))
            fresh.append(std::move(row));
    }
    appendRows(std::move(fresh));
    if (page.total && *page.total != m_total)
        setTotal(*page.total);
    // Needed when the page brought no new rows and the same total: appendRows() and setTotal()
    // then do nothing, yet m_pagesEnded may have changed.
    updateHasMore();
}

std::optional<QString> ListModel::move(qsizetype step)
{
    if (m_rows.isEmpty())
        return std::nullopt;
    const qsizetype count = m_rows.size();
    qsizetype start = m_selection ? indexOf(*m_selection) : -1;
    // Without a listed selection the move starts just outside the list: a step of 1 lands on the
    // first row, a step of -1 on the last.
    if (start < 0)
        start = step > 0 ? -1 : count;
    // Stops at the ends: in 10 rows, a step of 3 from row 8 gives 11, which becomes 9.
    const qsizetype target = std::clamp<qsizetype>(start + step, 0, count - 1);
    rememberRow(target);
    setSelection(m_rows.at(target).id);
    return m_rows.at(target).id;
}

// Takes out one row and returns it with its place, which is what putBack() needs to undo the
// removal.
std::optional<ListModel::RemovedRow> ListModel::remove(const QString &id)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return std::nullopt;
    RemovedRow removed {index, m_rows.at(index)};
    removeRowAt(index);
    setTotal(std::max<qint64>(0, m_total - 1));
    // The selection passes to the row that moved up into the gap, or to the new last row: removing
    // index 4 of 5 rows selects index 3.
    if (m_selection == id) {
        if (m_rows.isEmpty())
            setSelection(std::nullopt);
        else
            setSelection(m_rows.at(std::min(index, m_rows.size() - 1)).id);
    }
    return removed;
}

void ListModel::putBack(const BrowseRow &row, qsizetype index)
{
    // A load since the removal may have listed the item again; a second row would be a repeat and
    // count twice in the total. The list may also have become shorter, hence the clamp below.
    if (contains(row.id))
        return;
    insertRowAt(std::clamp<qsizetype>(index, 0, m_rows.size()), row);
    setTotal(m_total + 1);
}

void ListModel::setRead(const QString &id, const std::optional<QDateTime> &at)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    // Stays empty when no time is given, which takes the read mark off the row.
    std::optional<QString> readAt;
    if (at)
        readAt = MavixDate::isoString(*at);
    replaceRowAt(index, m_rows.at(index).withReadAt(readAt));
}

void ListModel::setState(const QString &id, const QString &state)
{
    const qsizetype index = indexOf(id);
    if (index >= 0 && m_rows.at(index).state != state)
        replaceRowAt(index, m_rows.at(index).withState(state));
}

void ListModel::takeNewerCopy(const ItemDetail &detail)
{
    if (!contains(detail.id))
        return;
    // A page may repeat an item: every row of it shows the same copy.
    for (qsizetype index = 0; index < m_rows.size(); ++index) {
        if (m_rows.at(index).id == detail.id)
            replaceRowAt(index, m_rows.at(index).withDetail(detail));
    }
}

// Tells whether an item in that state still belongs in this view. Viewed and hidden lists take any
// state; views not named here hold active items only.
bool ListModel::keeps(const QString &state) const
{
    switch (m_view.which()) {
    case ViewID::Case::viewed:
    case ViewID::Case::hidden:
        return true;
    case ViewID::Case::archived:
        return state == QLatin1String("archived");
    case ViewID::Case::trash:
        return state == QLatin1String("trashed");
    default:
        return state == QLatin1String("active");
    }
}

// Rows -----------------------------------------------------------------------------------------

void ListModel::replaceRows(QList<BrowseRow> rows)
{
    m_serviceOffset = rows.size();
    m_pagesEnded = false;
    // Equal rows cause no reset, so views are left undisturbed. The groups still go, since they
    // were built with the time of an earlier read.
    if (rows == m_rows) {
        dropGroups();
        return;
    }
    m_rowsModel->beginReset();
    m_rows = std::move(rows);
    m_idCounts.clear();
    m_idCounts.reserve(m_rows.size());
    for (const BrowseRow &row : std::as_const(m_rows))
        ++m_idCounts[row.id];
    // Before endReset(), during which views may already ask for headings of the new rows.
    dropGroups();
    m_rowsModel->endReset();
    rowsStored();
}

void ListModel::appendRows(QList<BrowseRow> rows)
{
    if (rows.isEmpty())
        return;
    const qsizetype first = m_rows.size();
    m_rowsModel->beginInsert(int(first), int(first + rows.size() - 1));
    // Counted before the rows are moved away on the next statement.
    for (const BrowseRow &row : std::as_const(rows))
        ++m_idCounts[row.id];
    m_rows.append(std::move(rows));
    // The groups stay: the next read groups only the new rows.
    m_rowsModel->endInsert();
    rowsStored();
}

// The offset shrinks with the list: after one of 50 rows leaves, the service's row 50 is now its
// row 49, and asking from 50 would skip it.
void ListModel::removeRowAt(qsizetype index)
{
    // The service drops the row from its list too (it changed state there).
    m_serviceOffset = std::max<qint64>(0, m_serviceOffset - 1);
    m_rowsModel->beginRemove(int(index));
    // The id is copied out because the row itself is gone after this statement.
    const QString id = m_rows.takeAt(index).id;
    if (--m_idCounts[id] == 0)
        m_idCounts.remove(id);
    // The headings follow the row out without labelling every row again.
    if (m_groupIndex)
        m_groupIndex->removeRow(index);
    m_rowsModel->endRemove();
    rowsStored();
}

void ListModel::insertRowAt(qsizetype index, const BrowseRow &row)
{
    // The reverse of removeRowAt(): the row counts as back in the service's list, so the next page
    // starts one further on.
    ++m_serviceOffset;
    m_rowsModel->beginInsert(int(index), int(index));
    m_rows.insert(index, row);
    ++m_idCounts[row.id];
    if (m_groupIndex)
        m_groupIndex->insertRow(index, row);
    m_rowsModel->endInsert();
    rowsStored();
}

void ListModel::replaceRowAt(qsizetype index, const BrowseRow &row)
{
    if (m_rows.at(index) == row)
        return;
    m_rows[index] = row;
    // The new content may put the row under another heading.
    dropGroups();
    m_rowsModel->rowsChanged(int(index), int(index));
    rowsStored();
}

void ListModel::rowsStored()
{
    // Sent after the rows model has finished its own change, so slots see rows, counts and model
    // agree.
    emit rowsChanged();
    updateHasMore();
}

// Gives the first row of the id, or -1. The counts answer for unknown ids without a search, so
// they must match the rows exactly. Remembered rows are only hints, checked against the id before
// use, which is why row changes need not clear them. Repeated ids skip the hints, as a remembered
// row might not be the first.
qsizetype ListModel::indexOf(const QString &id) const
{
    const auto counted = m_idCounts.constFind(id);
    if (counted == m_idCounts.cend())
        return -1;
    // A remembered row still holding the only row of the id is its row, wherever rows moved.
    if (*counted == 1) {
        for (const qsizetype row : m_recentRows) {
            if (row >= 0 && row < m_rows.size() && m_rows.at(row).id == id)
                return row;
        }
    }
    const auto found = std::find_if(m_rows.cbegin(), m_rows.cend(),
                                    [&](const BrowseRow &row) { return row.id == id; });
    const qsizetype row = found - m_rows.cbegin();
    rememberRow(row);
    return row;
}

QList<qsizetype> ListModel::indexesOf(const QString &id) const
{
    const int count = m_idCounts.value(id);
    // Only a repeated id needs the walk through all rows.
    if (count <= 1)
        return count == 1 ? QList<qsizetype> {indexOf(id)} : QList<qsizetype>();
    QList<qsizetype> rows;
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).id == id)
            rows.append(row);
    }
    return rows;
}

void ListModel::rememberRow(qsizetype row) const
{
    // Keeps the last two different lookups, newest first: {4, 7} becomes {5, 4} after row 5, and
    // stays as it is when row 4 is remembered again.
    if (m_recentRows[0] != row)
        m_recentRows = {row, m_recentRows[0]};
}

// Plain setters ---------------------------------------------------------------------------------

void ListModel::setTotal(qint64 total)
{
    if (!assignAndNotify(this, m_total, total, &ListModel::totalChanged))
        return;
    updateHasMore();
}

// m_hasMore holds the value last told, while hasMore() works it out anew; comparing them lets
// callers run this after any change and signal only real ones.
void ListModel::updateHasMore()
{
    if (m_hasMore == hasMore())
        return;
    m_hasMore = hasMore();
    emit hasMoreChanged();
}

void ListModel::setLoading(bool loading)
{
    assignAndNotify(this, m_loading, loading, &ListModel::loadingChanged);
}

void ListModel::setLoadingMore(bool loadingMore)
{
    assignAndNotify(this, m_loadingMore, loadingMore, &ListModel::loadingMoreChanged);
}

void ListModel::setFromCache(bool fromCache)
{
    assignAndNotify(this, m_fromCache, fromCache, &ListModel::fromCacheChanged);
}

void ListModel::setError(const std::optional<QString> &error)
{
    assignAndNotify(this, m_error, error, &ListModel::errorChanged);
}

void ListModel::setNextPageError(const std::optional<QString> &error)
{
    assignAndNotify(this, m_nextPageError, error, &ListModel::nextPageErrorChanged);
}

void ListModel::setSignedOut(bool signedOut)
{
    assignAndNotify(this, m_signedOut, signedOut, &ListModel::signedOutChanged);
}

// Set only by a first page from the service, never by the cached copy, so isStale() measures from
// the last real answer.
void ListModel::setLoadedAt(const std::optional<QDateTime> &at)
{
    assignAndNotify(this, m_loadedAt, at, &ListModel::loadedAtChanged);
}

void ListModel::setNextRetryAt(const std::optional<QDateTime> &at)
{
    assignAndNotify(this, m_nextRetryAt, at, &ListModel::nextRetryAtChanged);
}

} // namespace mavix
