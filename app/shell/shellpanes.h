#pragma once

#include "home/homeslots.h"
#include "records/place.h"

#include <QString>

#include <optional>

class QWidget;

namespace mavix {

class AppModel;

// The one place where the library shell gets the panes and pages it lays out. Each place of
// the content panel has an identity: a new identity builds a new page, the same identity keeps
// the page that is shown.
namespace ShellPanes {

// The pane of the sidebar column.
QWidget *makeSidebarPane(AppModel &model, QWidget *parent);

// "list" for every view (no place counts as Everything), else "home", "settings", "plan".
QString identity(const std::optional<Place> &place);
// The content of a place: a view's list pane, or the page of home, settings or plan.
QWidget *makePlacePage(AppModel &model, const std::optional<Place> &place, QWidget *parent);
// The pieces of the home page that other parts build (docs/home.md): fill a slot here when its
// part lands; an empty one leaves its place on the page empty.
HomeSlots homeSlots(AppModel &model);
// The page of an open item.
QWidget *makeItemPage(AppModel &model, const QString &itemID, QWidget *parent);

} // namespace ShellPanes

} // namespace mavix
