#pragma once

#include "records/viewid.h"

#include <QString>

#include <functional>

namespace mavix {

class AppModel;

// The insights pages' only ways out: what the user opens from them. An empty closure does
// nothing.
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
