#pragma once

#include "ui/popovermenu.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>

class QWidget;

namespace mavix {

class Clock;

// Shows a PopoverMenu at an anchor while a Boolean is true, with entries made afresh at each
// opening. Every way of closing (an entry chosen, Escape, a click outside, the anchor hidden or
// destroyed) takes one path: the Boolean is written false, text editing ends and the closing is
// stamped (notePopoverClosed), so a field does not take the focus at once.
class PopoverPresenter : public QObject
{
    Q_OBJECT

public:
    struct Binding
    {
        std::function<bool()> get;
        std::function<void(bool)> set;
    };

    // The presenter lives with the anchor.
    PopoverPresenter(QWidget *anchor, Binding presented, std::function<QList<MenuEntry>()> entries,
                     std::shared_ptr<Clock> clock);
    ~PopoverPresenter() override;

    // The part of the anchor the menu hangs from; the whole anchor when not set.
    void setAnchorRect(std::function<QRect()> rect) { m_anchorRect = std::move(rect); }
    // Runs once the menu is on screen (the owner's "menu attached" flag).
    void setOnOpened(std::function<void()> opened) { m_onOpened = std::move(opened); }
    // Opens or closes the menu to match the Boolean; call whenever it may have changed.
    void sync();
    // The menu on screen, or none.
    PopoverMenu *menu() const { return m_menu; }

signals:
    // The menu closed, by whichever way.
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void open();
    void close();
    void finish();

    QPointer<QWidget> m_anchor;
    Binding m_presented;
    std::function<QList<MenuEntry>()> m_entries;
    std::shared_ptr<Clock> m_clock;
    std::function<QRect()> m_anchorRect;
    std::function<void()> m_onOpened;
    QPointer<PopoverMenu> m_menu;
};

} // namespace mavix
