#pragma once

#include "appcore/itemref.h"

#include <QHash>
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <optional>

class QAction;
class QMenu;
class QMenuBar;

namespace mavix {

class AppModel;
class ListModel;

// The main window's menu commands: "Settings…" in the application menu, and the File, View,
// Go, Item and Help menus. Each command calls an operation of the app model or sets one of its
// fields. Titles, enabled states and the Ctrl+[ shortcut follow the model: they are worked out
// again whenever a field they read changes.
//
// Shortcuts are the desktop's form of the commands' keys (Ctrl for the command key, Alt for
// option); every one holds Ctrl or is a key that types nothing (F5 beside Ctrl+R), so no menu
// shortcut takes a single key from the window's key dispatcher. Actions carry object names
// ("command.<name>", one per action) for tests and tools; the Item menu's are the item commands'
// ids (appcore/itemcommands.h).
class MenuCommands : public QObject
{
    Q_OBJECT

public:
    MenuCommands(AppModel &model, QObject *parent = nullptr);

    // Adds "Settings…" to the application menu.
    void addApplicationItems(QMenu *menu);
    // Adds the File, View, Go, Item and Help menus to the bar.
    void addMenus(QMenuBar *bar);

    // The shortcuts the command with this name is built with (an item command's first), none
    // for a command without one. The keyboard shortcuts sheet shows these.
    static QList<QKeySequence> shortcuts(const QString &name);

    // The action with this name ("settings", "open", ...), or none.
    QAction *action(const QString &name) const;
    // What the Item menu acts on: none while the user types or find is open, else the app
    // model's current item, taken when the commands were last brought up to date.
    const std::optional<ItemRef> &target() const { return m_target; }

private:
    QAction *add(QMenu *menu, const QString &name, const QString &title);
    void buildFileMenu(QMenu *menu);
    void buildViewMenu(QMenu *menu);
    void buildGoMenu(QMenu *menu);
    void buildItemMenu(QMenu *menu);
    void buildHelpMenu(QMenu *menu);
    void watchModel();
    void watchCurrentList();
    void update();
    void updateItemCommands();
    void openSettings();
    void runItemCommand(const QString &id);

    AppModel &m_model;
    QHash<QString, QAction *> m_actions;
    std::optional<ItemRef> m_target;
    QPointer<ListModel> m_watchedList;
    QList<QMetaObject::Connection> m_listWatch;
};

} // namespace mavix
