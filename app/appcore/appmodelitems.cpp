// Opening items as pages and going back, item menus, re-reads, toasts and errors, stepping
// between places and opening find.

#include "appcore/appmodel.h"

#include "client/apiclient.h"
#include "client/recheckgate.h"
#include "state/countdelta.h"
#include "state/failuretext.h"
#include "state/listmodel.h"
#include "state/searchmodel.h"

#include <QPointer>

namespace mavix {

void AppModel::open(const QString &itemID)
{
    hoveredRow.reset();
    m_viewedHere.insert(itemID);
    if (!m_itemPath.isEmpty() && m_itemPath.last() == itemID)
        return;
    setItemPath(m_itemPath + QStringList {itemID});
}

void AppModel::viewedAtService(const QString &itemID)
{
    if (ListModel *viewed = m_lists.value(ViewID::viewed()))
        viewed->markStale();
    if (m_viewsCounted.contains(itemID))
        return;
    m_viewsCounted.insert(itemID);
    const std::optional<BrowseRow> known = row(itemID);
    if (!known || !known->viewed) {
        loadSidebar(); // runs on; nothing waits for it
        return;
    }
    if (*known->viewed)
        return;
    const CountDelta::Facts before = CountDelta::Facts::fromRow(*known);
    CountDelta::Facts after = before;
    after.viewed = true;
    applyCountChange(before, after);
    // Confirmed already: a sidebar load that began before it reports a race.
    m_countLog.noted();
}

// The page's "More" menu while an item page is shown (its popover clears the flag on every
// close), else the row's actions menu.
void AppModel::openItemMenu(const ItemRef &item)
{
    if (!m_itemPath.isEmpty()) {
        m_presentation->setItemMenuOpen(true);
        return;
    }
    m_presentation->setMenuFor(item.id);
    withdrawRowMenu(item.id);
}

// A requested row menu that no row put on screen (its row is scrolled away) is withdrawn.
QCoro::Task<> AppModel::withdrawRowMenu(QString itemID)
{
    const Watch watching = watch();
    co_await m_clock->sleep(rowMenuWait, life());
    if (!watching.current())
        co_return;
    if (m_presentation->menuFor() == itemID && !m_presentation->menuAttached())
        m_presentation->setMenuFor(std::nullopt);
}

RecheckGate &AppModel::gate() const
{
    return m_gate ? *m_gate : RecheckGate::shared();
}

void AppModel::reread(const QString &itemID)
{
    runReread(itemID);
}

QCoro::Task<> AppModel::runReread(QString itemID)
{
    const Watch watching = watch();
    const Reply<void> reply = co_await settle(watching, m_api->reread(itemID, life()));
    if (!reply.answered())
        co_return;
    showToast(Toast::make(rereadToastText));
    emit rereadFinished(itemID);
}

void AppModel::showToast(const Toast &toast)
{
    m_presentation->setToast(toast);
    expireToast(toast.id, toast.undo ? undoToastTime : toastTime);
}

// Each toast lives its own time; its timer never removes a toast that replaced it.
QCoro::Task<> AppModel::expireToast(QUuid id, Clock::Duration after)
{
    const Watch watching = watch();
    co_await m_clock->sleep(after, life());
    if (watching.current() && m_presentation->toast() && m_presentation->toast()->id == id)
        m_presentation->setToast(std::nullopt);
}

void AppModel::showError(const std::exception_ptr &error)
{
    if (!error)
        return;
    if (isUnauthorised(error)) {
        signOutUnauthorised();
        return;
    }
    showToast(Toast::make(Failure::description(error)));
}

void AppModel::showError(const std::exception &error)
{
    if (const auto *api = dynamic_cast<const APIError *>(&error)) {
        if (api->isSignedOut())
            signOutUnauthorised();
        else
            showToast(Toast::make(Failure::serviceText(*api)));
        return;
    }
    showToast(Toast::make(QString::fromUtf8(error.what())));
}

void AppModel::goBack()
{
    hoveredRow.reset();
    if (m_itemPath.isEmpty())
        return;
    setItemPath(m_itemPath.mid(0, m_itemPath.size() - 1));
}

void AppModel::stepPlace(int step)
{
    const Place from = m_place.value_or(Place::everything());
    if (const std::optional<Place> next = PlaceStepper::step(from, step, placeOrder()))
        go(*next);
}

void AppModel::findInCurrentList(bool scoped)
{
    if (scoped) {
        if (const std::optional<ViewID> view = currentView()) {
            m_search->setScope(view);
            m_search->setScopeLabel(title(Place::view(*view)));
        }
    } else {
        m_search->setScope(std::nullopt);
        m_search->setScopeLabel(std::nullopt);
    }
    m_presentation->setFindOpen(true);
}

} // namespace mavix
