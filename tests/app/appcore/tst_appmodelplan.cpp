// The app model's side of the plan and of the desktop search, at the stand-in service: the plan
// link, becoming active, payment pages, sign-out, and the index file behind the hooks.

#include "appmodelfixture.h"
#include "awaittask.h"
#include "planservice.h"
#include "scopedenvironment.h"

#include "appcore/desktopsearchindexing.h"
#include "appcore/planmodel.h"
#include "core/mavixconfig.h"
#include "desktopsearch/searchindex.h"
#include "records/deeplink.h"
#include "state/listmodel.h"
#include "state/searchmodel.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QTest>

using namespace mavix;
using namespace mavix::test;
using namespace mavix::test::plan;
using namespace std::chrono_literals;

namespace {

// Keeps the order of the items, so a comparison checks the order in the index as well as its
// content.
QStringList idsOf(const QList<SearchableItem> &items)
{
    QStringList ids;
    for (const SearchableItem &item : items)
        ids << item.id;
    return ids;
}

} // namespace

class TestAppModelPlan : public QObject
{
    Q_OBJECT

private slots:
    // Plays the return from a checkout: a purchase is already pending in the settings, and the
    // link's "checkout=done" has to lead to the banner and clear the pending record.
    void planLinkShowsTheWindowAndFollowsTheReturn()
    {
        AppModelFixture fixture;
        // Saved before make(), so the record is in place whenever the model reads its settings.
        PendingCheckout {.product = "pack", .total = 100, .grants = 1, .at = fixture.now}.save(
            fixture.settings);
        serve(fixture.service, true);
        AppModel &model = fixture.make();
        const std::optional<DeepLink> link
            = DeepLink::fromURL(QUrl("mavix://plan?checkout=done"), fixture.service.baseURL());
        // Stops the test if the address is not recognised, as the link is dereferenced next.
        QVERIFY(link);
        model.handleLink(*link);
        QCOMPARE(fixture.desktop.mainWindowShown, 1);
        QCOMPARE(model.place(), std::optional(Place::plan()));
        // The banner depends on answers from the service, so it is polled for; the pending record
        // is checked only once the banner is there.
        QTRY_COMPARE(model.plan().banner(),
                     std::optional<QString>("Dreb Pack added: 1,000 drebs."));
        QCOMPARE(model.plan().pending(), std::nullopt);
    }

    // The plan page counts as shown only in the wide layout.
    void becomingActiveOnThePlanPage_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::addColumn<int>("historyRequests");
        QTest::newRow("wide") << false << 1;
        QTest::newRow("compact") << true << 0;
    }
    void becomingActiveOnThePlanPage()
    {
        QFETCH(bool, compact);
        QFETCH(int, historyRequests);
        AppModelFixture fixture;
        serve(fixture.service);
        AppModel &model = fixture.make();
        // The layout is set before the plan page is entered, because it decides whether the page
        // counts as shown. The history count covers go() and refreshStale() together.
        model.layout().setCompact(compact);
        model.go(Place::plan());
        model.refreshStale();
        // A full load sends its three requests at once: once a later summary has been
        // answered, a history request of the refresh has arrived too.
        await(model.plan().loadSummary());
        // In the compact row the expected zero would hold at once, before a stray request could
        // arrive. The awaited summary above is what gives that zero its meaning.
        QTRY_COMPARE(requestsTo(fixture.service, historyPath), historyRequests);
    }

    void paymentPagesOpenThroughTheDesktop()
    {
        AppModelFixture fixture;
        serve(fixture.service);
        fixture.service.route("POST", "/api/billing/portal",
                              addressAnswer("https://pay.example.com/p"));
        AppModel &model = fixture.make();
        await(model.plan().open("portal"));
        // Compares the whole list, so opening the page twice would fail as well.
        QCOMPARE(fixture.desktop.openedURLs, QList<QUrl> {QUrl("https://pay.example.com/p")});
    }

    // Signs out while the load is under way. The late answer must not fill the plan again, and the
    // load that was cut short must not show as failed.
    void signOutMidLoadLeavesThePlanEmpty()
    {
        AppModelFixture fixture;
        serve(fixture.service);
        // Replaces the summary route set by serve(). The delay keeps that answer back, so the
        // sign-out falls in the middle of the load.
        fixture.service.route("GET", summaryPath, summaryAnswer(false).withDelay(100ms));
        AppModel &model = fixture.make();
        // The task starts running at once; it is kept here and awaited only after the sign-out.
        QCoro::Task<void> loading = model.plan().loadAll();
        QVERIFY(fixture.service.waitForRequests(3));
        model.signOut();
        await(std::move(loading));
        // All answers have to be out and their events handled before the checks, or a late write
        // to the plan would go unseen.
        QVERIFY(fixture.service.waitForAnswers(fixture.service.requestCount()));
        QCoreApplication::processEvents();
        QCOMPARE(model.plan().summary(), std::nullopt);
        QCOMPARE(model.plan().failed(), false);
    }

    void desktopSearchResultsOpenInTheApp()
    {
        AppModelFixture fixture;
        AppModel &model = fixture.make();
        const DesktopSearchActions actions = desktopSearchActions(model);
        actions.openItem("a");
        QCOMPARE(fixture.desktop.mainWindowShown, 1);
        QCOMPARE(model.itemPath(), QStringList {"a"});
        actions.openSearch("fresh pasta");
        // The counter goes from 1 to 2, so each action brings the window forward itself.
        QCOMPARE(fixture.desktop.mainWindowShown, 2);
        QVERIFY(model.presentation().findOpen());
        QCOMPARE(model.search().text(), "fresh pasta");
    }

    // The index file behind the hooks, in a data folder of the test's own.
    void theIndexFollowsFirstPagesAndSignOut()
    {
        QTemporaryDir data;
        // Has to be set before the default path is worked out. The check on the path below also
        // keeps the test from touching the user's own index.
        const ScopedEnvironment dataHome("XDG_DATA_HOME", data.path().toUtf8());
        const QString path = SearchIndex::defaultFilePath();
        QVERIFY(path.startsWith(data.path() + "/" + MavixConfig::appGroup() + "/"));

        AppModelFixture fixture;
        BrowseResponse page;
        page.items = {sampleRow("a"), sampleRow("b"), sampleRow("c")};
        // The row rated adult must stay out of the index, which is why only a and c are expected
        // later.
        page.items[1].contentRating = "adult";
        // Row c is described by its gist, while row a, which is given none, is described by its
        // address without the scheme.
        page.items[2].gist = "A gist";
        page.total = 3;
        fixture.service.route("GET", "/api/browse", ScriptedResponse::json(200, page.toJson()));
        AppModelSetup setup = fixture.setup();
        // The program's one writer of the file.
        const auto index = std::make_shared<SearchIndex>(path);
        useSearchIndex(setup.desktop, index);
        AppModel model(setup, fixture.settings);

        await(model.list(ViewID::everything()).refresh());
        // Qt reports the rights of the owner and of the current user separately, and here they are
        // the same person. Equality rules out any right for group or others, which is mode 0600.
        QCOMPARE(QFile::permissions(path),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        // A second SearchIndex on the same path, so the check is on what reached the file and not
        // on what the writer holds in memory.
        const QList<SearchableItem> indexed = SearchIndex(path).items();
        QCOMPARE(idsOf(indexed), QStringList({"a", "c"}));
        QCOMPARE(indexed.at(0).title, "A");
        QCOMPARE(indexed.at(0).description, std::optional<QString>("example.com/a"));
        QCOMPARE(indexed.at(1).description, std::optional<QString>("A gist"));
        QCOMPARE(indexed.at(1).url, std::optional(QUrl("https://example.com/c")));

        model.signOut();
        QVERIFY(SearchIndex(path).items().isEmpty());

        // Clearing this computer's copy empties it too.
        index->add(searchableItems({sampleRow("d")}));
        QCOMPARE(idsOf(SearchIndex(path).items()), QStringList {"d"});
        AppModelSeed::removeDesktopSearchItems(model);
        QVERIFY(SearchIndex(path).items().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAppModelPlan)
#include "tst_appmodelplan.moc"
