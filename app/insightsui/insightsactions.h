#pragma once

#include "records/viewid.h"

#include <QString>

#include <functional>

namespace mavix {

class AppModel;

// What the user opens from the insights pages' sections and charts: an item, a topic, a site, a
// library view or a year's page. An empty closure does nothing. The year page's own frame (its
// breadcrumb back to Home and its year switcher) moves between the pages through the app model.
struct InsightsActions
{
    std::function<void(const QString &itemID)> openItem;
    std::function<void(const QString &topicID)> openTopic;
    std::function<void(const QString &site)> openSite;
    std::function<void(const ViewID &view)> openList;
    std::function<void(const QString &year)> openYear;

    // What the Home page hands its insights: open the item, go to the topic, site or library
    // view, open the year's page.
    static InsightsActions forHome(AppModel &model);
};

} // namespace mavix
