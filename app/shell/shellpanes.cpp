#include "shell/shellpanes.h"

#include "account/billingcard.h"
#include "account/planview.h"
#include "account/settingsview.h"
#include "core/appmodel.h"
#include "core/sidebarlines.h"
#include "find/homeview.h"
#include "library/listpane.h"
#include "library/sidebarpane.h"
#include "shell/placeholderpage.h"
#include "updates/appupdater.h"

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
        return new HomeView(model, homeSlots(model), parent);
    if (shown == Place::plan())
        return new PlanView(model, true, parent);
    if (shown == Place::settings())
        return new SettingsView(model, true, AppUpdater::shared(), parent);
    return new PlaceholderPage(model.title(shown), parent);
}

HomeSlots ShellPanes::homeSlots(AppModel &model)
{
    HomeSlots pieces;
    pieces.billingCard = [&model](QWidget *parent) { return makeBillingCard(model, parent); };
    // pieces.insightsFresh, pieces.insights, pieces.insightsFootnote and pieces.yearPage are
    // filled here as the insights pages land.
    return pieces;
}

QWidget *ShellPanes::makeItemPage(AppModel &model, const QString &itemID, QWidget *parent)
{
    return new ItemPlaceholderPage(model, itemID, parent);
}

} // namespace mavix
