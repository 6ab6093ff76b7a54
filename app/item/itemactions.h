#pragma once

#include "appcore/itemref.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace mavix {

class AppModel;

// One action of the item page: its text, symbol, tooltip, key hint, accessibility identifier
// and what it does.
struct ItemAction
{
    QString id; // "visit", "read", "archive", "restore", "folder-more", "reread", "copy", "trash"
    QString label;
    QString symbol;
    std::optional<QString> help; // none: the label
    std::optional<QString> hint; // the key shown beside the label
    std::optional<QString> identifier; // none: the id
    bool destructive = false;
    bool prominent = false; // the item's leading action (visit)
    std::function<void()> run;
};

// An entry of the item page's "more" menu.
struct ItemMoreEntry
{
    enum class Kind { action, share, divider };
    Kind kind = Kind::divider;
    std::optional<ItemAction> action; // for `action`
    QUrl url; // for `share`

    static ItemMoreEntry of(ItemAction action) { return {Kind::action, std::move(action), {}}; }
    static ItemMoreEntry share(const QUrl &url) { return {Kind::share, std::nullopt, url}; }
    static ItemMoreEntry divider() { return {}; }
};

// What the item page offers to do to one item, made afresh from the item and the app model on
// each call. The behaviour, keys and offering rules are the item commands'
// (appcore/itemcommands.h); this adds the page's texts, tooltips, hints and identifiers. The page's
// top bar, action bars and main column build their buttons and menus from it.
class ItemActions
{
public:
    ItemActions(ItemRef ref, AppModel &model);

    const ItemRef &ref() const { return m_ref; }
    // "Visit page", for an address visitableURL() accepts; none otherwise.
    std::optional<ItemAction> visit() const;
    // The read toggle, then Archive (an active item) or Restore (any other state).
    QList<ItemAction> primary() const;
    // "Add to folder…", "Read again", then with an address "Copy link" and its share entry, then
    // unless trashed a divider and "Move to trash" (which then goes back from the page).
    QList<ItemMoreEntry> more() const;

private:
    ItemAction action(const QString &commandID) const;

    ItemRef m_ref;
    AppModel *m_model;
};

} // namespace mavix
