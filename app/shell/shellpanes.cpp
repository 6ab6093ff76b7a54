/*
 * Builds the real widgets behind the library shell's panes and places and returns most of them as
 * plain QWidget pointers, so callers need none of the page headers. The identity of a place and
 * the page made for it both resolve a missing place through the same helper, which keeps the two
 * in step. The home page is put together from factories that run only when called. Those factories
 * hold the app model by reference, so it has to outlive them.
 */
#include "shell/shellpanes.h"

#include "account/billingcard.h"
#include "account/planview.h"
#include "account/settingsview.h"
#include "appcore/appmodel.h"
#include "appcore/sidebarlines.h"
#include "home/homeview.h"
#include "insightsui/insightshome.h"
#include "insightsui/insightsyearpage.h"
#include "item/itempage.h"
#include "item/previewpane.h"
#include "library/listpane.h"
#include "library/sidebarpane.h"
#include "updates/appupdater.h"

namespace mavix {

namespace {

Place placeOrEverything(const std::optional<Place> &place)
{
    return place.value_or(Place::everything());
}

// The list pane's preview column holds the item preview (the list pane may not link it).
ListPane::MakePreview previewMaker(AppModel &model)
{
    // The maker keeps only a reference to the model; the list and the panel-width callback come in
    // with each call, and the callback is moved into the new pane.
    return [&model](ListModel &list, std::function<qreal()> panel, QWidget *column) {
        return new PreviewPane(model, list, std::move(panel), column);
    };
}

} // namespace

QWidget *ShellPanes::makeSidebarPane(AppModel &model, QWidget *parent)
{
    return new SidebarPane(model, parent);
}

QString ShellPanes::identity(const std::optional<Place> &place)
{
    // Going from Trash to Recent gives "list" both times, so the identity does not change; going
    // on to a place without a view ID does change it.
    const Place shown = placeOrEverything(place);
    // The list pane follows the place itself from one view to the next.
    return shown.viewID() ? QStringLiteral("list") : SidebarLines::placeID(shown);
}

QWidget *ShellPanes::makePlacePage(AppModel &model, const std::optional<Place> &place,
                                   QWidget *parent)
{
    switch (placeOrEverything(place).which()) {
    case Place::Case::view:
        return new ListPane(model, previewMaker(model), parent);
    case Place::Case::home:
        return new HomeView(model, homeSlots(model), parent);
    case Place::Case::plan:
        return new PlanView(model, true, parent);
    case Place::Case::settings:
        return new SettingsView(model, true, AppUpdater::shared(), parent);
    }
    // Each case above returns, so only a value outside the enum gets here. A new Place case needs
    // its own branch, since Q_UNREACHABLE lets an optimised build assume this point is never
    // reached.
    Q_UNREACHABLE();
    return nullptr;
}

HomeSlots ShellPanes::homeSlots(AppModel &model)
{
    HomeSlots pieces;
    pieces.billingCard = [&model](QWidget *parent) {
        return makeBillingCard(model, parent);
    };
    pieces.insightsFresh = [&model](QWidget *parent) {
        return new InsightsFresh(model, parent);
    };
    pieces.insights = [&model](QWidget *parent) {
        return new InsightsHome(model, InsightsActions::forHome(model), parent);
    };
    pieces.insightsFootnote = [&model](QWidget *parent) {
        return new InsightsFootnote(model, parent);
    };
    pieces.yearPage = [&model](const QString &year, QWidget *parent) {
        auto *page = new InsightsYearPage(model, year, parent);
        // The page is the connection's context object, so the connection ends with it and the
        // captured pointer is not used afterwards. When the year is cleared the page keeps the
        // last one it had.
        QObject::connect(&model, &AppModel::homeYearChanged, page, [&model, page] {
            if (const std::optional<QString> &shown = model.homeYear())
                page->setYear(*shown);
        });
        return page;
    };
    return pieces;
}

QWidget *ShellPanes::makeItemPage(AppModel &model, const QString &itemID, QWidget *parent)
{
    return new ItemPage(model, itemID, parent);
}

} // namespace mavix
