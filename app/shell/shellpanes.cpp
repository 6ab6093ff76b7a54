#include "shell/shellpanes.h"

#include "core/appmodel.h"
#include "core/sidebarlines.h"
#include "library/listpane.h"
#include "library/sidebarpane.h"
#include "shell/interimhomepage.h"
#include "shell/placeholderpage.h"

namespace mavix {

namespace {

Place placeOrEverything(const std::optional<Place> &place)
{
    return place.value_or(Place::everything());
}

} // namespace

QWidget *ShellPanes::makeSidebarPane(AppModel &model, QWidget *parent)
{
    return new SidebarPane(model, parent);
}

QString ShellPanes::identity(const std::optional<Place> &place)
{
    const Place shown = placeOrEverything(place);
    // The list pane follows the place itself from one view to the next.
    return shown.viewID() ? QStringLiteral("list") : SidebarLines::placeID(shown);
}

QWidget *ShellPanes::makePlacePage(AppModel &model, const std::optional<Place> &place,
                                   QWidget *parent)
{
    const Place shown = placeOrEverything(place);
    if (shown.viewID())
        return new ListPane(model, parent);
    if (shown == Place::home())
        return new InterimHomePage(model, parent);
    return new PlaceholderPage(model.title(shown), parent);
}

QWidget *ShellPanes::makeItemPage(AppModel &model, const QString &itemID, QWidget *parent)
{
    return new ItemPlaceholderPage(model, itemID, parent);
}

} // namespace mavix
