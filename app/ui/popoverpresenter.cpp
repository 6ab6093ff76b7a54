/*
 * Keeps a popover menu in step with a Boolean owned elsewhere. sync() compares the Boolean with
 * m_menu and opens or closes; dismissals and hiding of the anchor go through close(), and the
 * menu's own Hide event leads to finish(). There m_menu is cleared, the Boolean is written back
 * and closed() is emitted.
 */
#include "ui/popoverpresenter.h"

#include "core/clock.h"
#include "ui/popovermenu.h"
#include "ui/textediting.h"

#include <QEvent>
#include <QWidget>

namespace mavix {

PopoverPresenter::PopoverPresenter(QWidget *anchor, Binding presented,
                                   std::function<QList<MenuEntry>()> entries,
                                   std::shared_ptr<Clock> clock)
    : QObject(anchor)
    , m_anchor(anchor)
    , m_presented(std::move(presented))
    , m_entries(std::move(entries))
    , m_clock(std::move(clock))
{
    anchor->installEventFilter(this);
}

// The anchor going away closes the menu the same way as any other closing.
PopoverPresenter::~PopoverPresenter()
{
    if (m_menu)
        finish();
}

void PopoverPresenter::sync()
{
    const bool wanted = m_presented.get && m_presented.get();
    if (wanted && !m_menu)
        open();
    else if (!wanted && m_menu)
        close();
}

void PopoverPresenter::open()
{
    if (!m_anchor || !m_anchor->isVisible()) {
        // Nothing to hang from: the request is turned down the way a closing is.
        if (m_presented.set)
            m_presented.set(false);
        return;
    }
    auto *menu = new PopoverMenu(m_entries ? m_entries() : QList<MenuEntry>(), m_anchor);
    m_menu = menu;
    menu->setOnDismiss([this] { close(); });
    // The filter must be in place before the menu is shown, as a click outside is noticed only
    // through the Hide event.
    menu->installEventFilter(this);
    menu->popUp(m_anchor, m_anchorRect ? m_anchorRect() : m_anchor->rect());
    if (m_onOpened)
        m_onOpened();
}

void PopoverPresenter::close()
{
    if (!m_menu)
        return;
    if (m_menu->isVisible())
        m_menu->hide(); // its Hide event finishes
    else
        finish();
}

void PopoverPresenter::finish()
{
    // m_menu is cleared and the filter removed before hide(), so the Hide event cannot lead back
    // here and report the closing twice.
    PopoverMenu *menu = m_menu;
    m_menu = nullptr;
    if (menu) {
        menu->removeEventFilter(this);
        menu->setOnDismiss({});
        menu->hide();
        // Deletion waits for the event loop because the menu may still be delivering the event
        // that closed it.
        menu->deleteLater();
    }
    if (m_presented.set)
        m_presented.set(false);
    endTextEditing();
    if (m_clock)
        notePopoverClosed(*m_clock);
    emit closed();
}

bool PopoverPresenter::eventFilter(QObject *watched, QEvent *event)
{
    if (m_menu && watched == m_menu && event->type() == QEvent::Hide)
        finish();
    else if (m_menu && watched == m_anchor && event->type() == QEvent::Hide)
        close();
    return QObject::eventFilter(watched, event);
}

} // namespace mavix
