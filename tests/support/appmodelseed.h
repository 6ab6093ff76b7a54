#pragma once

#include "appcore/appmodel.h"

namespace mavix::test {

// Puts what a session load would have brought straight into an app model, for tests whose
// subject is what is drawn or done over it rather than the load itself.
struct AppModelSeed
{
    static void setSignedIn(AppModel &model, bool signedIn) { model.setSignedIn(signedIn); }
    static void setMe(AppModel &model, const std::optional<Me> &me) { model.setMe(me); }
    static void setSidebar(AppModel &model, const std::optional<Sidebar> &sidebar)
    {
        model.setSidebar(sidebar);
    }
    static void setFolders(AppModel &model, const QList<Folder> &folders)
    {
        model.setFolders(folders);
    }
    // Any place, also none, which no operation leaves.
    static void setPlace(AppModel &model, const std::optional<Place> &place)
    {
        model.setPlace(place);
    }
    static void setItemPath(AppModel &model, const QStringList &path) { model.setItemPath(path); }
    static void setSidebarStale(AppModel &model, const QSet<CountDelta::Section> &sections)
    {
        model.setSidebarStale(sections);
    }
};

} // namespace mavix::test
