/*
 * Builds the closures through which the insights sections open things in the app model.
 */
#include "insightsui/insightsactions.h"

#include "appcore/appmodel.h"

namespace mavix {

// The closures fill the struct by position, in the order its fields are declared. Several share
// one signature, so swapping two of those would still compile.
InsightsActions InsightsActions::forHome(AppModel &model)
{
    // Becomes null when the model is destroyed, so a closure that outlives it does nothing.
    const QPointer<AppModel> app(&model);
    return {
        [app](const QString &itemID) {
            if (app)
                app->open(itemID);
        },
        [app](const QString &topicID) {
            if (app)
                app->go(Place::view(ViewID::topic(topicID)));
        },
        [app](const QString &site) {
            if (app)
                app->go(Place::view(ViewID::site(site)));
        },
        [app](const ViewID &view) {
            if (app)
                app->go(Place::view(view));
        },
        [app](const QString &year) {
            if (app)
                app->openYear(year);
        },
    };
}

} // namespace mavix
