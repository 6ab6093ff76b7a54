// Optimistic edits of an item's state and read flag: everything the user sees changes first, the
// service is told afterwards, and a refusal puts it all back. Also the count, detail and
// staleness steps that the folder edits share.

#include "appcore/appmodel.h"

#include "client/apiclient.h"
#include "insights/insightsmodel.h"
#include "records/itemdetail.h"
#include "records/mavixdate.h"
#include "state/failuretext.h"
#include "state/itemstore.h"
#include "state/listmodel.h"

#include <QPointer>

namespace mavix {

namespace {

// A row an edit took out of a loaded list, with the place it had there.
struct TakenRow
{
    QPointer<ListModel> list; // gone once a sign-out dropped the list
    qsizetype index = 0;
    BrowseRow row;
    // When the row was selected: the row the selection moved on to.
    std::optional<std::optional<QString>> selectionMovedTo;
};

// Back where they were, in the order they were taken; a list that lists the row again (a
// reload in between) keeps its one copy. A row that was selected is again, unless the
// selection has moved on since.
void putBack(const QList<TakenRow> &taken)
{
    for (const TakenRow &entry : taken) {
        if (!entry.list)
            continue;
        entry.list->putBack(entry.row, entry.index);
        if (entry.selectionMovedTo && entry.list->selection() == *entry.selectionMovedTo)
            entry.list->setSelection(entry.row.id);
    }
}

// The item's rows leave the lists that do not keep the state, noting where they were.
QList<TakenRow> takeRows(const QList<ListModel *> &lists, const QString &itemID,
                         const QString &state)
{
    QList<TakenRow> taken;
    for (ListModel *list : lists) {
        if (list->keeps(state))
            continue;
        const bool selected = list->selection() == itemID;
        if (const std::optional<ListModel::RemovedRow> removed = list->remove(itemID)) {
            taken.append({list, removed->index, removed->row, std::nullopt});
            if (selected)
                taken.last().selectionMovedTo = list->selection();
        }
    }
    return taken;
}

} // namespace

// What a state edit changed, for its rollback and the undo of its toast.
struct AppModel::StateEdit
{
    ItemRef item; // as it was before the edit
    QString state; // the state it was given
    std::optional<CountDelta::Facts> before;
    std::optional<CountDelta::Facts> after;
    std::shared_ptr<const QList<TakenRow>> taken; // shared by the request and the undo
};

// What a read toggle changed. The rows get `oldDate` back on a rollback or undo: the moment of
// the toggle for a read item, since the read date it had is not kept.
struct AppModel::ReadEdit
{
    ItemRef item; // as it was before the toggle
    std::optional<QDateTime> oldDate;
    std::optional<QDateTime> newDate;
    std::optional<CountDelta::Facts> before;
    std::optional<CountDelta::Facts> after;
};

// One edit's (or undo's) request: what the service's copy of the item shows once the request
// was taken, and what the outcome changes.
struct AppModel::EditRequest
{
    QString itemID;
    std::function<bool(const ItemDetail &)> taken;
    CountEditLog::Token token;
    std::optional<CountDelta::Facts> from;
    std::optional<CountDelta::Facts> to;
    std::function<void()> putBack;
    std::optional<Toast> confirmed;
    // Until the request settles, copies of the item read meanwhile are older than the edit.
    std::shared_ptr<void> holdsCopies;
};

namespace {

std::function<bool(const ItemDetail &)> hasState(const QString &state)
{
    return [state](const ItemDetail &detail) {
        return detail.state == state;
    };
}

std::function<bool(const ItemDetail &)> hasReadFlag(bool read)
{
    return [read](const ItemDetail &detail) {
        return detail.readAt.has_value() == read;
    };
}

} // namespace

// --- The shared steps ---

std::optional<CountDelta::Facts> AppModel::countFacts(const QString &itemID)
{
    const std::optional<ItemDetail> detail = m_items->cached(itemID);
    std::optional<QSet<QString>> folderIds;
    if (detail && detail->folders) {
        folderIds.emplace();
        for (const ItemFolder &folder : *detail->folders)
            folderIds->insert(folder.id);
    }
    for (const ListModel *list : lists()) {
        const qsizetype index = list->indexOf(itemID);
        if (index >= 0)
            return CountDelta::Facts::fromRow(list->rows().at(index), folderIds,
                                              m_viewedHere.contains(itemID));
    }
    if (detail)
        return CountDelta::Facts::fromDetail(*detail);
    return std::nullopt;
}

void AppModel::applyCountChange(const std::optional<CountDelta::Facts> &from,
                                const std::optional<CountDelta::Facts> &to)
{
    if (!m_sidebar)
        return;
    if (!from || !to) {
        const QList<CountDelta::Section> all = CountDelta::allSections();
        setSidebarStale(m_sidebarStale + QSet<CountDelta::Section>(all.begin(), all.end()));
        return;
    }
    const CountDelta::Result result = CountDelta::apply(*m_sidebar, m_folders, *from, *to, now());
    setSidebar(result.sidebar);
    setFolders(result.folders);
    setSidebarStale(m_sidebarStale + result.stale);
}

void AppModel::setReadLocally(const QString &itemID, const std::optional<QDateTime> &at)
{
    for (ListModel *list : lists())
        list->setRead(itemID, at);
    std::optional<QString> readAt;
    if (at)
        readAt = MavixDate::isoString(*at);
    m_items->update(itemID, [readAt](ItemDetail &detail) { detail.readAt = readAt; });
    refreshOpenItem(itemID);
}

void AppModel::refreshOpenItem(const QString &itemID)
{
    if (!m_openItem || m_openItem->id != itemID)
        return;
    if (const std::optional<ItemDetail> detail = m_items->cached(itemID))
        setOpenItem(ItemRef::fromDetail(*detail));
}

void AppModel::markStaleAfterEdit()
{
    emit itemsChanged();
    m_insights->markStale();
    if (m_openItem)
        m_items->markStale(m_openItem->id);
    // The list on screen keeps its rows: the edit has already changed them there.
    const std::optional<ViewID> view = currentView();
    const ListModel *shown = view ? m_lists.value(*view) : nullptr;
    for (ListModel *list : lists()) {
        if (list != shown)
            list->markStale();
    }
}

// The rows that lists keep whatever the state (Recently viewed, Hidden) and the cached detail
// take the state; rows of other lists leave or come back instead.
void AppModel::setStateLocally(const QString &itemID, const QString &state)
{
    for (ListModel *list : lists())
        list->setState(itemID, state);
    m_items->update(itemID, [state](ItemDetail &detail) { detail.state = state; });
    refreshOpenItem(itemID);
}

void AppModel::settleCountEdit(std::optional<CountEditLog::Rollback> answer,
                               const std::optional<CountDelta::Facts> &from,
                               const std::optional<CountDelta::Facts> &to)
{
    if (!answer)
        return;
    if (*answer == CountEditLog::Rollback::reverse)
        applyCountChange(to, from);
    else // a sidebar load replaced the counts meanwhile: they are loaded again instead
        setSidebarStale(m_sidebarStale + QSet<CountDelta::Section> {CountDelta::Section::raced});
}

std::function<void()> AppModel::undoOnce(std::function<void(AppModel &)> undo)
{
    auto used = std::make_shared<bool>(false);
    return [watching = watch(), used, undo = std::move(undo)] {
        if (*used || !watching.current())
            return;
        *used = true;
        undo(*watching.caller());
    };
}

void AppModel::showTimedOut(const std::exception_ptr &failure)
{
    showToast(Toast::make(Failure::description(failure) + u' ' + mayHaveGoneThroughText));
}

QCoro::Task<std::optional<bool>>
AppModel::serviceCopyShows(Watch watching, QString itemID,
                           std::function<bool(const ItemDetail &)> shows)
{
    const Reply<ItemDetail> copy
        = co_await settle(watching, m_api->item(itemID, false, life()), OnFailure::quiet);
    if (!copy.answered())
        co_return std::nullopt;
    co_return shows(*copy.value);
}

QCoro::Task<> AppModel::sendEdit(QCoro::Task<> request, EditRequest edit)
{
    const Watch watching = watch();
    const Reply<void> reply = co_await settle(watching, std::move(request), OnFailure::quiet);
    if (reply.dropped)
        co_return;
    std::optional<bool> taken = reply.answered();
    if (Failure::isTimedOut(reply.failure)) {
        // No answer is no refusal: what the service did decides.
        showTimedOut(reply.failure);
        taken = co_await serviceCopyShows(watching, edit.itemID, edit.taken);
        if (!watching.current())
            co_return;
    } else if (reply.failed()) {
        showError(reply.failure);
    }
    if (!taken) {
        // Unknown: the edit stays on screen, and what it changed is loaded again.
        m_countLog.ended(edit.token, false);
        applyCountChange(std::nullopt, std::nullopt);
        markStaleAfterEdit();
        co_return;
    }
    settleCountEdit(m_countLog.ended(edit.token, !*taken), edit.from, edit.to);
    if (!*taken) {
        if (Failure::isTimedOut(reply.failure))
            showError(reply.failure);
        edit.putBack();
        co_return;
    }
    markStaleAfterEdit();
    if (edit.confirmed)
        showToast(*edit.confirmed);
}

// --- State edits ---

void AppModel::setItemState(const ItemRef &item, const QString &state, const QString &toastText)
{
    const std::shared_ptr<void> holdsCopies = m_items->holdForEdit(item.id);
    StateEdit edit;
    edit.item = item;
    edit.state = state;
    edit.before = countFacts(item.id);
    if (edit.before)
        edit.after = edit.before->withState(state);
    const CountEditLog::Token token = m_countLog.began();
    applyCountChange(edit.before, edit.after);

    edit.taken = std::make_shared<const QList<TakenRow>>(takeRows(lists(), item.id, state));
    if (state == trashedState)
        m_desktop.callRemoveIndexedItems({item.id});
    setStateLocally(item.id, state);

    sendEdit(
        m_api->setState(item.id, state, life()),
        {item.id, hasState(state), token, edit.before, edit.after,
         [this, edit] {
             putBack(*edit.taken);
             setStateLocally(edit.item.id, edit.item.state);
         },
         Toast::make(toastText, undoOnce([edit](AppModel &model) { model.undoStateEdit(edit); })),
         holdsCopies});
}

void AppModel::undoStateEdit(const StateEdit &edit)
{
    const std::shared_ptr<void> holdsCopies = m_items->holdForEdit(edit.item.id);
    putBack(*edit.taken);
    // Lists loaded since the edit (the Archive gone to at once) hold the row in its new state.
    const QList<TakenRow> undoTaken = takeRows(lists(), edit.item.id, edit.item.state);
    setStateLocally(edit.item.id, edit.item.state);
    const CountEditLog::Token token = m_countLog.began();
    applyCountChange(edit.after, edit.before);
    // A refused undo: the service kept the edit, so it goes back on screen.
    sendEdit(m_api->setState(edit.item.id, edit.item.state, life()),
             {edit.item.id, hasState(edit.item.state), token, edit.after, edit.before,
              [this, edit, undoTaken] {
                  takeRows(lists(), edit.item.id, edit.state);
                  putBack(undoTaken);
                  setStateLocally(edit.item.id, edit.state);
              },
              std::nullopt, holdsCopies});
}

// --- Read toggles ---

void AppModel::toggleRead(const ItemRef &item)
{
    const std::shared_ptr<void> holdsCopies = m_items->holdForEdit(item.id);
    const QDateTime moment = now();
    const std::optional<QDateTime> newDate
        = item.isRead ? std::nullopt : std::optional<QDateTime>(moment);
    ReadEdit edit;
    edit.item = item;
    edit.oldDate = item.isRead ? std::optional<QDateTime>(moment) : std::nullopt;
    edit.newDate = newDate;
    if (const std::optional<CountDelta::Facts> facts = countFacts(item.id)) {
        edit.before = facts->withIsRead(item.isRead);
        edit.after = facts->withIsRead(!item.isRead);
    }
    const CountEditLog::Token token = m_countLog.began();
    applyCountChange(edit.before, edit.after);
    setReadLocally(item.id, newDate);

    sendEdit(m_api->markRead(item.id, !item.isRead, life()),
             {item.id, hasReadFlag(!item.isRead), token, edit.before, edit.after,
              [this, edit] { setReadLocally(edit.item.id, edit.oldDate); },
              Toast::make(item.isRead ? markedUnreadText : markedReadText,
                          undoOnce([edit](AppModel &model) { model.undoReadToggle(edit); })),
              holdsCopies});
}

void AppModel::undoReadToggle(const ReadEdit &edit)
{
    const std::shared_ptr<void> holdsCopies = m_items->holdForEdit(edit.item.id);
    setReadLocally(edit.item.id, edit.oldDate);
    const CountEditLog::Token token = m_countLog.began();
    applyCountChange(edit.after, edit.before);
    sendEdit(m_api->markRead(edit.item.id, edit.item.isRead, life()),
             {edit.item.id, hasReadFlag(edit.item.isRead), token, edit.after, edit.before,
              [this, edit] { setReadLocally(edit.item.id, edit.newDate); }, std::nullopt,
              holdsCopies});
}

} // namespace mavix
