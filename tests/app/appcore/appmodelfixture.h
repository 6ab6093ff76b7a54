#pragma once

#include "appmodelseed.h"
#include "clientfixture.h"
#include "manualclock.h"
#include "standinservice.h"

#include "appcore/appmodel.h"
#include "client/recheckgate.h"
#include "client/sessionstore.h"
#include "core/settings.h"
#include "records/browseresponse.h"
#include "state/listmodel.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace mavix::test {

inline BrowseRow sampleRow(const QString &id)
{
    BrowseRow row;
    row.id = id;
    row.kind = QStringLiteral("article");
    row.state = QStringLiteral("active");
    row.firstSavedAt = QStringLiteral("2026-03-01T10:00:00Z");
    row.lastSavedAt = row.firstSavedAt;
    row.contentRating = QStringLiteral("safe");
    row.status = QStringLiteral("ok");
    row.title = id.toUpper();
    row.canonicalUrl = QStringLiteral("https://example.com/") + id;
    return row;
}

// A browse answer of rows with these ids.
inline ScriptedResponse pageAnswer(const QStringList &ids, qint64 total)
{
    BrowseResponse page;
    for (const QString &id : ids)
        page.items << sampleRow(id);
    page.total = total;
    page.limit = 50;
    return ScriptedResponse::json(200, QJsonValue(page.toJson()));
}

// A sidebar with one of everything: a list, a topic with a child, a kind, a site and an import
// with nested folders.
inline Sidebar sampleSidebar()
{
    Sidebar sidebar;
    sidebar.counts = {10, 4, 2, 3, 1, 1};
    sidebar.lists = {{QStringLiteral("L1"), QStringLiteral("Reading"), 2}};
    SidebarTopic child {QStringLiteral("T2"), QStringLiteral("Soup"), 1, {}};
    sidebar.topics = {{QStringLiteral("T1"), QStringLiteral("Food"), 3, {child}}};
    sidebar.kinds = {{QStringLiteral("K1"), QStringLiteral("Recipes"), 2}};
    sidebar.sites = {{QStringLiteral("example.com"), 5}};
    SidebarImport import;
    import.id = QStringLiteral("I1");
    import.source = QStringLiteral("pocket");
    import.label = QStringLiteral("Pocket");
    ImportFolderNode beta {QStringLiteral("a/b"), QStringLiteral("Beta"), 1, {}};
    import.folders = {{ QStringLiteral("a"), QStringLiteral("Alpha"), 2, { beta } }};
    sidebar.imports = {import};
    return sidebar;
}

inline Me sampleMe()
{
    return {QStringLiteral("acc1"), QStringLiteral("lib1"), QStringLiteral("ada@example.com")};
}

// Two folders, the second inside the first.
inline QList<Folder> sampleFolders()
{
    Folder drafts {QStringLiteral("F2"), QStringLiteral("Drafts"), QStringLiteral("F1"), 1, {}};
    return {{QStringLiteral("F1"), QStringLiteral("Work"), std::nullopt, 2, {drafts}}};
}

// Whether the model holds a list model of the view: made, and not dropped since.
inline bool holdsList(const AppModel &model, const ViewID &view)
{
    const QList<ListModel *> lists = model.lists();
    return std::any_of(lists.cbegin(), lists.cend(),
                       [&view](const ListModel *list) { return list->view() == view; });
}

// What the app model asked of the desktop.
struct DesktopRecord
{
    int mainWindowShown = 0;
    int widgetReloads = 0;
    QList<QList<BrowseRow>> indexed;
    QList<QStringList> removedIds;
    int domainRemovals = 0;
    QList<QUrl> openedURLs;
    QList<QUrl> copiedLinks;
    std::optional<QString> clipboard;
    // What the desktop answers: whether it shows a system tray, whether a browser opens.
    bool hasTray = true;
    bool browserOpens = true;
    // Where set, pages go to this opener instead (a real one, with a stand-in program).
    std::function<void(const QUrl &, std::function<void(bool)>)> opener;
};

// An app model over the stand-in service: memory stores and settings, a cache in a temporary
// folder, a manual clock, a date the test sets, and desktop hooks that record what they get.
// The service is declared first so that it outlives the model's client.
struct AppModelFixture
{
    explicit AppModelFixture(std::optional<QString> token = QStringLiteral("tok"))
        : sessionStore(std::make_shared<MemorySessionStore>(std::move(token)))
    {
    }

    AppModel &make()
    {
        model = std::make_unique<AppModel>(setup(), settings);
        return *model;
    }

    AppModelSetup setup()
    {
        AppModelSetup s;
        s.origin = service.baseURL();
        s.sessionStore = sessionStore;
        s.deviceStore = std::make_shared<MemoryDeviceIDStore>();
        s.cacheBase = cacheRoot.path();
        s.clock = clock;
        s.now = [this] {
            return now;
        };
        s.gate = &gate;
        DesktopRecord *record = &desktop;
        s.desktop.showMainWindow = [record] {
            ++record->mainWindowShown;
        };
        s.desktop.clipboardText = [record] {
            return record->clipboard;
        };
        s.desktop.reloadWidgets = [record] {
            ++record->widgetReloads;
        };
        s.desktop.openURL = [record](const QUrl &url, std::function<void(bool)> opened) {
            record->openedURLs << url;
            if (record->opener)
                record->opener(url, std::move(opened));
            else if (opened)
                opened(record->browserOpens);
        };
        s.desktop.copyLink = [record, then = onCopyLink](const QUrl &url) {
            record->copiedLinks << url;
            if (then)
                then(url);
        };
        s.desktop.indexItems = [record](const QList<BrowseRow> &rows) {
            record->indexed << rows;
        };
        s.desktop.removeIndexedItems = [record](const QStringList &ids) {
            record->removedIds << ids;
        };
        s.desktop.removeAllIndexedItems = [record] {
            ++record->domainRemovals;
        };
        s.desktop.hasTray = [record] {
            return record->hasTray;
        };
        return s;
    }

    // Answers the account, the sidebar and the folders as a signed-in session.
    void serveSession(const Sidebar &sidebar = sampleSidebar(),
                      const QList<Folder> &folders = sampleFolders())
    {
        service.route("GET", "/api/me",
                      ScriptedResponse::json(200, QJsonValue(sampleMe().toJson())));
        service.route("GET", "/api/sidebar",
                      ScriptedResponse::json(200, QJsonValue(sidebar.toJson())));
        QJsonArray tree;
        for (const Folder &folder : folders)
            tree.append(folder.toJson());
        service.route("GET", "/api/folders", ScriptedResponse::json(200, QJsonValue(tree)));
    }

    // Answers every state change and read toggle of the item with `answer`.
    void answerEdits(const QString &itemID,
                     const ScriptedResponse &answer = ScriptedResponse::json(200, QByteArray("{}")))
    {
        const QByteArray path = "/api/items/" + itemID.toUtf8();
        service.route("PATCH", path, answer);
        service.route("POST", path + "/read", answer);
    }

    // The newest request as "METHOD path body".
    QString lastRequestLine() const
    {
        const RecordedRequest request = service.lastRequest();
        return QString::fromUtf8(request.method + ' ' + request.path + ' ' + request.body);
    }

    // How many requests reached the path.
    qsizetype requestsTo(const QByteArray &path) const
    {
        qsizetype count = 0;
        for (const RecordedRequest &request : service.requests())
            count += request.path == path ? 1 : 0;
        return count;
    }

    // Ends the model's session and starts the next one at once, as a sign-out followed by a new
    // sign-in does.
    void signOutAndIn()
    {
        model->signOut();
        test::AppModelSeed::setSignedIn(*model, true);
    }

    // One round trip through the model's client (clientfixture.h): a test that nothing was sent
    // counts after it.
    void roundTrip()
    {
        test::roundTrip(model->api());
        ++roundTrips;
    }
    // The requests the model sent, the round trips left out.
    qsizetype modelRequests() const { return service.requestCount() - roundTrips; }

    QString cacheDir() const { return cacheRoot.path() + QStringLiteral("/MavixCache"); }
    bool cacheIsEmpty() const
    {
        return QDir(cacheDir()).entryList(QDir::Files | QDir::Hidden).isEmpty();
    }

    StandInService service;
    qsizetype roundTrips = 0;
    QTemporaryDir cacheRoot;
    std::shared_ptr<MemorySessionStore> sessionStore;
    MemorySettings settings;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    QDateTime now = QDateTime(QDate(2026, 3, 15), QTime(12, 0), Qt::UTC);
    RecheckGate gate {60, std::chrono::seconds(600), [] {
                          return std::chrono::system_clock::now();
                      }};
    DesktopRecord desktop;
    // Runs after a copied link is recorded; widget tests put the real clipboard here.
    std::function<void(const QUrl &)> onCopyLink;
    std::unique_ptr<AppModel> model;
};

} // namespace mavix::test
