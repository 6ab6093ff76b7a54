#pragma once

#include "appcore/itemref.h"

#include <QKeyCombination>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace mavix {

class AppModel;

// One command on a library item: what it is called, how it is drawn, the keys that run it and
// what it does. The Item menu, the row and item menus, the actions dialog, the item page's
// actions, the key dispatcher's item keys and the shortcuts sheet all read the one table
// (ItemCommands::all()), so they cannot drift apart.
struct ItemCommand
{
    QString id; // "open", "visit", "read", ...
    QString title; // menus' and dialogs' text (for an unread item)
    QString titleWhenRead; // for a read item; empty: `title`
    QString menuBarTitle; // the Item menu's; empty: not in the Item menu
    QString menuBarTitleWhenRead;
    QString symbol;
    QString symbolWhenRead;
    QStringList keys; // the key dispatcher's names of the single keys ("e", "delete", ".")
    QString hint; // the single key as a key cap ("E", "⌫"); empty: none shown
    QList<QKeyCombination> shortcuts; // the Item menu's; the first is the one shown
    bool destructive = false;
    // Whether the item, as it is, offers the command (a place may add conditions of its own).
    std::function<bool(const ItemRef &)> offered;
    std::function<void(AppModel &, const ItemRef &)> run;

    QString titleFor(const ItemRef &item) const;
    QString menuBarTitleFor(const ItemRef &item) const;
    QString symbolFor(const ItemRef &item) const;
    bool offers(const ItemRef &item) const { return !offered || offered(item); }
};

namespace ItemCommands {

// Every command, in the Item menu's order.
const QList<ItemCommand> &all();
// The command with the id; a misspelt id stops the program (it is a fault of the code).
const ItemCommand &get(const QString &id);
// The command that the single key runs, or none.
const ItemCommand *forKey(const QString &key);

} // namespace ItemCommands

} // namespace mavix
