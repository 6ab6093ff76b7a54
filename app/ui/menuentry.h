#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QMenu;
class QWidget;

namespace mavix {

// One entry of a menu, as data: menus are built from a list of entries by a pure function (so
// tests read them by state) and shown as a QMenu (fillMenu) or as the app's own PopoverMenu.
struct MenuEntry
{
    enum class Kind { Action, Divider };

    Kind kind = Kind::Action;
    QString title;
    QString symbol; // empty for none
    std::optional<QString> hint; // the key shown at the entry's right; never bound
    bool destructive = false;
    // An action the application cannot take yet is shown, but cannot be chosen.
    bool enabled = true;
    std::optional<bool> checked; // none draws no check mark
    QString identifier;
    std::function<void()> action;

    static MenuEntry divider() { return {Kind::Divider, {}, {}, {}, false, true, {}, {}, {}}; }
    bool isAction() const { return kind == Kind::Action; }
};

// Fills a menu with the entries: titles as plain text (an "&" stays visible), symbols as
// icons, hints after a tab where the menu shows shortcuts. Choosing an entry runs its action
// after the menu has closed.
void fillMenu(QMenu &menu, const QList<MenuEntry> &entries);
// The text of an entry in a QMenu: "&" doubled so it makes no mnemonic, the hint after a tab.
QString menuText(const MenuEntry &entry);

} // namespace mavix
