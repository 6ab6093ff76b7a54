#include "shell/shellpanes.h"

#include "core/appmodel.h"
#include "shell/placeholderpage.h"
#include "shell/standinpanes.h"

namespace mavix {

namespace {

Place placeOrEverything(const std::optional<Place> &place)
{
    return place.value_or(Place::everything());
}

} // namespace

QWidget *ShellPanes::makeSidebarPane(AppModel &model, QWidget *parent)
{
    return new StandInSidebarPane(model, parent);
}

QString ShellPanes::identity(const std::optional<Place> &place)
{
    const Place shown = placeOrEverything(place);
    switch (shown.which()) {
    case Place::Case::home:
        return QStringLiteral("home");
    case Place::Case::settings:
        return QStringLiteral("settings");
    case Place::Case::plan:
        return QStringLiteral("plan");
    case Place::Case::view:
        break;
    }
    return QStringLiteral("list:") + shown.viewID().value_or(ViewID::everything()).raw();
}

QWidget *ShellPanes::makePlacePage(AppModel &model, const std::optional<Place> &place,
                                   QWidget *parent)
{
    const Place shown = placeOrEverything(place);
    if (const std::optional<ViewID> view = shown.viewID())
        return new StandInListPane(model, *view, parent);
    return new PlaceholderPage(model.title(shown), parent);
}

QWidget *ShellPanes::makeItemPage(AppModel &model, const QString &itemID, QWidget *parent)
{
    return new ItemPlaceholderPage(model, itemID, parent);
}

} // namespace mavix
