#include "itemstore.h"

#include <QPointer>
#include <QScopeGuard>

#include <algorithm>
#include <chrono>
#include <utility>

namespace mavix {

namespace {

bool sameDetail(const ItemDetail &a, const ItemDetail &b)
{
    return a.toJson() == b.toJson();
}

} // namespace

ItemStore::ItemStore(ItemAPI &api, qsizetype capacity, double maxAgeSeconds,
                     std::shared_ptr<Clock> clock, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_capacity(std::max<qsizetype>(1, capacity))
    , m_maxAge(maxAgeSeconds)
    , m_clock(std::move(clock))
{
}

ItemStore::~ItemStore()
{
    // The fetches see that the store is gone and drop their answers.
    const QHash<QString, Fetch> running = std::exchange(m_inFlight, {});
    for (const Fetch &fetch : running)
        fetch.task->cancel();
}

std::optional<ItemDetail> ItemStore::cached(const QString &id)
{
    const auto found = m_entries.constFind(id);
    if (found == m_entries.constEnd())
        return std::nullopt;
    const ItemDetail detail = found->detail;
    touch(id);
    return detail;
}

std::exception_ptr ItemStore::failure(const QString &id) const
{
    return m_failures.value(id);
}

QCoro::Task<ItemDetail> ItemStore::load(QString id, bool view, std::stop_token stop)
{
    const QPointer<ItemStore> self(this);
    const quint64 token = newToken();
    const std::optional<quint64> replaced
        = m_newest.contains(id) ? std::optional(m_newest.value(id)) : std::nullopt;
    // Any older fetch of the item, one of ensure() included, now loses the race.
    m_newest.insert(id, token);

    ItemDetail detail;
    try {
        detail = co_await m_api.item(id, view, stop);
    } catch (...) {
        if (self && m_newest.value(id) == token && m_newest.contains(id)) {
            if (replaced)
                m_newest.insert(id, *replaced);
            else
                m_newest.remove(id);
        }
        throw;
    }
    if (self && m_newest.contains(id) && m_newest.value(id) == token) {
        m_newest.remove(id);
        if (!olderThanEdit(id, token)) {
            put(detail);
        } else {
            fetchAgain(id, false);
            if (const auto kept = m_entries.constFind(id); kept != m_entries.constEnd())
                co_return kept->detail;
        }
    }
    co_return detail;
}

void ItemStore::ensure(const QString &id, bool report)
{
    if (report)
        m_reporting.insert(id);
    if (m_inFlight.contains(id))
        return;
    const auto entry = m_entries.constFind(id);
    if (entry != m_entries.constEnd() && isFresh(*entry))
        return;
    if (waitsForEdit(id, report))
        return;
    removeFailure(id);
    const quint64 token = newToken();
    m_newest.insert(id, token);
    // Registered before the fetch starts: an answer can come before fetch() returns.
    const Fetch fetchInFlight {token, std::make_shared<ModelTask>()};
    m_inFlight.insert(id, fetchInFlight);
    (void)fetch(id, token, fetchInFlight.task);
}

void ItemStore::prefetch(const QStringList &ids)
{
    for (const QString &id : ids)
        ensure(id, false);
}

void ItemStore::put(const ItemDetail &detail)
{
    const QString id = detail.id;
    const auto previous = m_entries.constFind(id);
    const bool changed = previous == m_entries.constEnd() || !sameDetail(previous->detail, detail);
    m_entries.insert(id, Entry {detail, m_clock->now()});
    touch(id);
    QStringList evicted;
    while (m_order.size() > m_capacity) {
        const QString oldest = m_order.takeFirst();
        m_entries.remove(oldest);
        evicted.append(oldest);
    }
    for (const QString &gone : std::as_const(evicted))
        emit detailChanged(gone);
    if (changed)
        emit detailChanged(id);
    emit received(detail);
}

void ItemStore::markStale(const QString &id)
{
    const auto entry = m_entries.find(id);
    if (entry == m_entries.end())
        return;
    entry->at.reset();
    m_reporting.remove(id);
    abandonFetch(id);
    removeFailure(id);
}

void ItemStore::update(const QString &id, const std::function<void(ItemDetail &)> &edit)
{
    // Whatever is on its way now was read before this edit.
    m_editedAt.insert(id, m_lastToken);
    const auto entry = m_entries.find(id);
    if (entry == m_entries.end())
        return;
    ItemDetail edited = entry->detail;
    edit(edited);
    // The edit may have run code that changed the store: look the entry up again.
    const auto current = m_entries.find(id);
    if (current == m_entries.end() || sameDetail(current->detail, edited))
        return;
    current->detail = std::move(edited);
    emit detailChanged(id);
}

std::shared_ptr<void> ItemStore::holdForEdit(const QString &id)
{
    m_editsInFlight[id] += 1;
    const QPointer<ItemStore> self(this);
    return std::shared_ptr<void>(nullptr, [self, id, holdsOf = m_holdsCleared](void *) {
        // A hold taken before clear() has nothing left to let go of.
        if (self && self->m_holdsCleared == holdsOf)
            self->letGoOfEdit(id);
    });
}

// Whatever was sent while the edit was on its way may have been read before the service took
// it: such copies are older, and a copy asked for now is the first one that is not.
void ItemStore::letGoOfEdit(const QString &id)
{
    const auto holds = m_editsInFlight.find(id);
    if (holds == m_editsInFlight.end())
        return;
    if (--*holds > 0)
        return;
    m_editsInFlight.erase(holds);
    m_editedAt.insert(id, m_lastToken);
    const auto waiting = m_fetchAfterEdit.constFind(id);
    const bool asked = waiting != m_fetchAfterEdit.constEnd();
    const bool report = asked && *waiting;
    m_fetchAfterEdit.remove(id);
    if (asked || m_newest.contains(id))
        fetchAgain(id, report || m_reporting.contains(id));
}

void ItemStore::invalidate(const QString &id)
{
    m_editedAt.remove(id);
    m_fetchAfterEdit.remove(id);
    m_reporting.remove(id);
    const bool hadEntry = m_entries.remove(id);
    m_order.removeAll(id);
    abandonFetch(id);
    removeFailure(id);
    if (hadEntry)
        emit detailChanged(id);
}

void ItemStore::clear()
{
    const QList<QString> entries = m_entries.keys();
    const QList<QString> failures = m_failures.keys();
    const QHash<QString, Fetch> running = std::exchange(m_inFlight, {});
    m_failures.clear();
    m_reporting.clear();
    m_entries.clear();
    m_order.clear();
    m_newest.clear();
    m_editedAt.clear();
    m_editsInFlight.clear();
    m_fetchAfterEdit.clear();
    ++m_holdsCleared;
    for (const Fetch &fetch : running)
        fetch.task->cancel();
    for (const QString &id : failures)
        emit failureChanged(id);
    for (const QString &id : entries)
        emit detailChanged(id);
}

bool ItemStore::isFresh(const Entry &entry) const
{
    if (!entry.at)
        return false;
    const std::chrono::duration<double> age = m_clock->now() - *entry.at;
    return age.count() <= m_maxAge;
}

void ItemStore::touch(const QString &id)
{
    m_order.removeAll(id);
    m_order.append(id);
}

void ItemStore::removeFailure(const QString &id)
{
    if (m_failures.remove(id))
        emit failureChanged(id);
}

void ItemStore::abandonFetch(const QString &id)
{
    m_newest.remove(id);
    const auto running = m_inFlight.find(id);
    if (running == m_inFlight.end())
        return;
    const std::shared_ptr<ModelTask> task = running->task;
    m_inFlight.erase(running);
    // Last: cancelling can resume the fetch at once, and it must find its bookkeeping gone.
    task->cancel();
}

QCoro::Task<> ItemStore::fetch(QString id, quint64 token, std::shared_ptr<ModelTask> task)
{
    const auto finishing = qScopeGuard([task] { task->finish(); });
    const QPointer<ItemStore> self(this);
    std::optional<ItemDetail> detail;
    std::exception_ptr error;
    try {
        detail = co_await m_api.item(id, false, task->token());
    } catch (...) {
        error = std::current_exception();
    }
    // A cancelled fetch was abandoned: its bookkeeping is gone already.
    if (!self || task->isCancelled())
        co_return;
    settle(id, token, detail, error);
}

void ItemStore::settle(const QString &id, quint64 token, const std::optional<ItemDetail> &detail,
                       std::exception_ptr error)
{
    const auto running = m_inFlight.constFind(id);
    const bool stillInFlight = running != m_inFlight.constEnd() && running->token == token;
    const auto isNewest = [&] {
        return m_newest.contains(id) && m_newest.value(id) == token;
    };
    if (!stillInFlight && !isNewest())
        return;
    if (stillInFlight)
        m_inFlight.remove(id);
    const bool wasReporting = m_reporting.remove(id);

    if (error) {
        if (!isNewest())
            return;
        m_newest.remove(id);
        if (wasReporting) {
            m_failures.insert(id, error);
            emit failureChanged(id);
        }
        return;
    }
    removeFailure(id);
    if (!isNewest())
        return;
    m_newest.remove(id);
    if (olderThanEdit(id, token))
        fetchAgain(id, wasReporting);
    else
        put(*detail);
}

bool ItemStore::olderThanEdit(const QString &id, quint64 token) const
{
    if (m_editsInFlight.contains(id))
        return true;
    const auto edited = m_editedAt.constFind(id);
    return edited != m_editedAt.constEnd() && token <= *edited;
}

// A copy read before the latest edit here would put the edit back on screen: the stored detail
// (with the edit) stays, and a copy read from now on replaces it.
void ItemStore::fetchAgain(const QString &id, bool report)
{
    abandonFetch(id);
    if (const auto entry = m_entries.find(id); entry != m_entries.end())
        entry->at.reset();
    if (!waitsForEdit(id, report))
        ensure(id, report);
}

// A fetch asked for while an edit of the item is on its way is sent once the edit settles.
bool ItemStore::waitsForEdit(const QString &id, bool report)
{
    if (!m_editsInFlight.contains(id))
        return false;
    m_fetchAfterEdit[id] = m_fetchAfterEdit.value(id) || report;
    return true;
}

} // namespace mavix
