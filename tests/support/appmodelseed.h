#pragma once

#include "appcore/appmodel.h"

namespace mavix::test {

// Puts what a session load would have brought straight into an app model, for tests whose
// subject is what is drawn or done over it rather than the load itself. Below those, the
// model's own bookkeeping and inner operations, for the tests of the operations that keep them.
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

    // The sidebar sections whose counts wait for a sidebar load.
    static const QSet<CountDelta::Section> &sidebarStale(const AppModel &model)
    {
        return model.m_sidebarStale;
    }
    // When the sidebar last loaded; none before the first load of a session.
    static std::optional<QDateTime> &lastSidebarRefresh(AppModel &model)
    {
        return model.m_lastSidebarRefresh;
    }
    // The optimistic count edits in flight and taken since the last sidebar load.
    static CountEditLog &countLog(AppModel &model) { return model.m_countLog; }
    // The items opened on this computer this session.
    static const QSet<QString> &viewedHere(const AppModel &model) { return model.m_viewedHere; }
    static QList<Place> placeOrder(const AppModel &model) { return model.placeOrder(); }
    static void clearLists(AppModel &model) { model.clearLists(); }
    static QCoro::Task<> loadSidebar(AppModel &model) { return model.loadSidebar(); }
    static void removeDesktopSearchItems(AppModel &model) { model.removeDesktopSearchItems(); }
    static void markStaleAfterEdit(AppModel &model) { model.markStaleAfterEdit(); }
    static QUrl webPageOf(const QUrl &origin, const QString &path)
    {
        return AppModel::webPageOf(origin, path);
    }
};

} // namespace mavix::test
