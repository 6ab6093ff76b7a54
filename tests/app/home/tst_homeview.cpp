// The home page offscreen over an app model at the stand-in service: sections only with rows,
// the lists grid by the sidebar and the width, where each action goes, the pieces the page
// leaves to other parts, the year page, what showing and hiding ask for, and renders.

#include "appmodelfixture.h"
#include "appmodelseed.h"
#include "awaittask.h"
#include "uitest.h"

#include "appcore/featuresprefs.h"
#include "home/cardgridlayout.h"
#include "home/featurescard.h"
#include "home/homecardbutton.h"
#include "home/homerecentsection.h"
#include "home/homeview.h"
#include "insights/insightsmodel.h"
#include "state/listmodel.h"
#include "state/searchmodel.h"
#include "ui/elidedtext.h"
#include "ui/mavixbutton.h"
#include "ui/motion.h"

#include <QAccessible>
#include <QScrollArea>
#include <QTest>
#include <QUrlQuery>

using namespace mavix;
using namespace mavix::test;

namespace {

// IDs count from zero, so prefix "n" and count 3 give n0, n1, n2. A count of 0 gives an empty
// list, which stands for a section without rows.
QStringList homeIDs(const QString &prefix, int count)
{
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids << prefix + QString::number(i);
    return ids;
}

// Answers each view's list with its own rows: `recent` and `viewed` rows by count.
struct HomeStage
{
    // The routes are in place before the model is made, and the session is loaded before a test
    // can build the page, so the page starts with its sidebar known.
    explicit HomeStage(int recent = 8, int viewed = 1, QList<SidebarList> lists = {})
    {
        Sidebar sidebar = sampleSidebar();
        // An empty `lists` keeps the sample's own lists; it does not mean a sidebar without lists.
        // A test that needs none clears them on the model afterwards.
        if (!lists.isEmpty())
            sidebar.lists = lists;
        fixture.serveSession(sidebar);
        // The counts are captured by value because the handler runs long after the constructor's
        // arguments are gone.
        fixture.service.route(
            "GET", "/api/browse", [recent, viewed](const RecordedRequest &request) {
                const QString view = QUrlQuery(QString::fromUtf8(request.query))
                                         .queryItemValue(QStringLiteral("view"));
                if (view == QLatin1String("recent"))
                    return pageAnswer(homeIDs(QStringLiteral("n"), recent), recent);
                if (view == QLatin1String("viewed"))
                    return pageAnswer(homeIDs(QStringLiteral("v"), viewed), viewed);
                // Any other view gets an empty page, so its request still ends in a normal answer.
                return pageAnswer({}, 0);
            });
        model = &fixture.make();
        await(model->loadSession());
    }

    // Builds a new page over the same model, replacing an earlier one, so a returned reference is
    // good until the next call or the end of the stage. The size is set before rendering so that
    // the first layout already happens at that width. Rows come in answers to requests and may
    // arrive after this returns, which is why tests wait for them.
    HomeView &show(HomeSlots pieces = {}, bool dark = false, QSize size = {1000, 900})
    {
        view = std::make_unique<HomeView>(*model, std::move(pieces));
        view->resize(size);
        image = render(view.get(), dark);
        return *view;
    }

    // The path must match exactly, the query by a part of it. The default empty query is contained
    // in any query, so it counts every request to the path.
    qsizetype requestsTo(const QByteArray &path, const QByteArray &query = {}) const
    {
        qsizetype count = 0;
        for (const RecordedRequest &request : fixture.service.requests())
            if (request.path == path && request.query.contains(query))
                ++count;
        return count;
    }

    // Order matters here: members are destroyed in reverse, so the view goes before the fixture
    // behind the model it refers to.
    AppModelFixture fixture;
    AppModel *model = nullptr;
    std::unique_ptr<HomeView> view;
    QImage image;
};

} // namespace

class TestHomeView : public QObject
{
    Q_OBJECT

private slots:
    // Without animations a state can be checked right after the call that changes it, not midway
    // through a transition.
    void initTestCase() { Motion::setAnimationsEnabled(false); }

    void sectionsShowOnlyWithRows()
    {
        HomeStage stage(8, 1);
        HomeView &home = stage.show();
        // Eight rows are served, but the section stops at its own limit. Dividers stand between
        // rows, so there is one fewer than rows, and a single row has none.
        QTRY_COMPARE(home.recentSection()->shownIDs().size(), HomeRecentSection::shownRows);
        QVERIFY(home.recentSection()->isVisible());
        QCOMPARE(home.recentSection()->dividerCount(), HomeRecentSection::shownRows - 1);
        QTRY_COMPARE(home.viewedSection()->shownIDs(), QStringList {"v0"});
        QCOMPARE(home.viewedSection()->dividerCount(), 0);

        HomeStage empty(0, 0);
        HomeView &bare = empty.show();
        // A list that has not started loading is also "not loading", so the request has to be seen
        // first. Otherwise the hidden sections could be checked before the empty answer had
        // arrived.
        QTRY_VERIFY(empty.requestsTo("/api/browse", "view=viewed") > 0);
        QTRY_VERIFY(!empty.model->list(ViewID::viewed()).loading());
        QVERIFY(!bare.recentSection()->isVisible());
        QVERIFY(!bare.viewedSection()->isVisible());
    }

    // Each heading gets the width of its text as drawn, letter spacing and all, so none is
    // elided where the row has room.
    void sectionHeadingsAreWhole()
    {
        HomeStage stage(8, 2);
        HomeView &home = stage.show();
        QTRY_COMPARE(home.recentSection()->shownIDs().size(), HomeRecentSection::shownRows);
        QTRY_COMPARE(home.viewedSection()->shownIDs().size(), 2);
        // The rows came in after the first drawing, so the page is drawn again to settle the
        // widths measured below.
        render(&home, false);
        QStringList headings;
        for (SectionLabel *label : home.findChildren<SectionLabel *>()) {
            if (!label->isVisible())
                continue;
            headings << label->text();
            // The fractional width is compared, as rounding could hide a small shortage: text
            // drawn 120.4 wide does not fit a label of 120.
            const qreal drawn = QFontMetricsF(label->font()).horizontalAdvance(label->text());
            QVERIFY2(label->width() >= drawn,
                     qPrintable(label->text()
                                + QStringLiteral(": %1 < %2").arg(label->width()).arg(drawn)));
            // Asks the elision question directly, with the label's own metrics: text that fits
            // comes back unchanged.
            QCOMPARE(label->fontMetrics().elidedText(label->text(), Qt::ElideRight, label->width()),
                     label->text());
        }
        // Guards the loop above, which would pass without checking anything if no heading were
        // visible.
        QVERIFY(headings.contains(QStringLiteral("RECENTLY ADDED")));
        QVERIFY(headings.contains(QStringLiteral("RECENTLY VIEWED")));
    }

    void actionsGoWhereTheyShould()
    {
        HomeStage stage(3, 0);
        HomeView &home = stage.show();
        // A scope is set beforehand so that the click has something to clear; starting from none,
        // the check below would prove nothing.
        stage.model->search().setScope(ViewID::archived());
        stage.model->search().setScopeLabel(QStringLiteral("Archive"));
        home.findButton()->click();
        QVERIFY(stage.model->presentation().findOpen());
        QCOMPARE(stage.model->search().scope(), std::nullopt);
        stage.model->presentation().setFindOpen(false);

        home.addButton()->click();
        // The draft must exist and be empty, which is different from having no draft. A failed
        // first check leaves the test, so the next line never reads a missing draft.
        QVERIFY(stage.model->presentation().saveDraft());
        QVERIFY(stage.model->presentation().saveDraft()->value.isEmpty());
        stage.model->presentation().setSaveDraft(std::nullopt);

        QTRY_COMPARE(home.recentSection()->shownIDs().size(), 3);
        // Row positions and served IDs both count from zero, so row 1 must open n1.
        static_cast<QAbstractButton *>(home.recentSection()->rowButton(1))->click();
        QCOMPARE(stage.model->itemPath(), QStringList {QStringLiteral("n1")});
        // Closes the opened item so that the next action starts from an empty path.
        AppModelSeed::setItemPath(*stage.model, {});

        home.recentSection()->seeAllButton()->click();
        QCOMPARE(stage.model->place(), Place::view(ViewID::recent()));
    }

    // The expected number is of columns that fit, not of cards: the wide row expects 6 although
    // three lists are served.
    void theListsGridFollowsTheSidebarAndTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("wide: capped column") << 1400 << 6;
        QTest::newRow("middle") << 560 << 3;
        QTest::newRow("narrow") << 300 << 1;
    }

    void theListsGridFollowsTheSidebarAndTheWidth()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        const QList<SidebarList> lists {
            {"L1", "Reading", 1}, {"L2", "Buy later", 12}, {"L3", "Watch", 3}};
        HomeStage stage(0, 0, lists);
        HomeView &home = stage.show({}, false, QSize(width, 900));
        QVERIFY(home.listsSection()->isVisible());
        QCOMPARE(home.listsGrid()->count(), 3);
        QVERIFY(home.column()->width() <= HomeView::columnMaxWidth);
        QCOMPARE(home.listsGrid()->columnCount(), columns);
        // Cards are found by an object name that ends in the list's ID. The count of 1 also checks
        // the singular wording.
        auto *card = home.findChild<HomeCardButton *>(QStringLiteral("home.list.L1"));
        QVERIFY(card);
        QCOMPARE(card->accessibleDescription(), QStringLiteral("1 thing"));
        card->click();
        QCOMPARE(stage.model->place(), Place::view(ViewID::list(QStringLiteral("L1"))));

        // The section must hide within the call that sets the sidebar, as the check that follows
        // does not wait.
        Sidebar none = *stage.model->sidebar();
        none.lists.clear();
        AppModelSeed::setSidebar(*stage.model, none);
        QVERIFY(!home.listsSection()->isVisible());
    }

    void theColumnIsCentredAndCapped()
    {
        HomeStage stage(2, 0);
        // The window is wider than the cap, so the column reaches its full width and leaves
        // margins to compare.
        HomeView &home = stage.show({}, false, QSize(1600, 900));
        const QRect column = home.column()->geometry();
        QCOMPARE(column.width(), HomeView::columnMaxWidth);
        const int viewport = home.scrollArea()->viewport()->width();
        // QRect::right() is left + width - 1, hence the extra 1. With a viewport of 1600 and a
        // column of 700 at 450, right is 1149 and both margins are 450. An odd remainder cannot be
        // halved, so a difference of 1 is allowed.
        QVERIFY(qAbs(column.left() - (viewport - column.right() - 1)) <= 1);
    }

    void slotsAreFilledByTheirFactories()
    {
        HomeStage stage(0, 0);
        // Two slots get a factory; the insights one stays empty, and its accessor must then give
        // null.
        HomeSlots pieces;
        pieces.billingCard = [](QWidget *parent) {
            auto *card = new QWidget(parent);
            card->setObjectName(QStringLiteral("slot.billing"));
            card->setFixedHeight(40);
            return card;
        };
        pieces.yearPage = [](const QString &year, QWidget *parent) {
            auto *page = new QWidget(parent);
            page->setObjectName(QStringLiteral("slot.year.") + year);
            return page;
        };
        HomeView &home = stage.show(pieces);
        QVERIFY(home.billingCard());
        QCOMPARE(home.billingCard()->objectName(), QStringLiteral("slot.billing"));
        QVERIFY(!home.insightsBlock());
        // The billing card comes right after the find row, the features card after it.
        auto *column = home.column()->layout();
        // indexOf gives -1 for a widget outside this layout, so a missing billing card fails here:
        // the right side is at least 0.
        QCOMPARE(column->indexOf(home.billingCard()), column->indexOf(home.findButton()) + 1);
        QCOMPARE(column->indexOf(home.featuresCard()), column->indexOf(home.billingCard()) + 1);

        // The year reaches the factory as its argument and comes back in the object name. While
        // the year page is up the body is hidden but kept, and clearing the year brings it back.
        stage.model->showYear(QStringLiteral("2025"));
        QVERIFY(home.yearPage());
        QCOMPARE(home.yearPage()->objectName(), QStringLiteral("slot.year.2025"));
        QVERIFY(home.yearPage()->isVisible());
        QVERIFY(!home.pageBody()->isVisible());
        stage.model->setHomeYear(std::nullopt);
        QVERIFY(!home.yearPage());
        QVERIFY(home.pageBody()->isVisible());
    }

    void showingAsksForWhatIsStale()
    {
        HomeStage stage(2, 1);
        // Requests made before the page is shown are taken as the baseline, so the count has to
        // grow because of showing.
        const qsizetype before = stage.requestsTo("/api/browse", "view=recent");
        stage.show();
        QTRY_VERIFY(stage.requestsTo("/api/browse", "view=recent") > before);
        QTRY_VERIFY(stage.requestsTo("/api/browse", "view=viewed") > 0);
        QTRY_VERIFY(stage.requestsTo("/api/billing/summary") > 0);
    }

    // The page's own hide stops the insights' polling (the service is still building them, so
    // the model asks again after each wait on the clock); showing it again asks afresh.
    void hidingThePageStopsTheInsightsPollingAndShowingAsksAgain()
    {
        HomeStage stage(1, 0);
        // Each request gets the same pending answer, so the polling never finishes by itself.
        stage.fixture.service.route(
            "GET", "/api/insights",
            ScriptedResponse::json(200, QJsonValue(QJsonObject {{"pending", true}})));
        InsightsModel &insights = stage.model->insights();
        ManualClock &clock = *stage.fixture.clock;
        HomeView &home = stage.show();
        QTRY_VERIFY(insights.pending());
        // The clock moves by hand, so the model must already be waiting on it; advancing earlier
        // would wake nothing.
        QTRY_COMPARE(clock.sleeping(), 1);
        const qsizetype first = stage.requestsTo("/api/insights");
        clock.advance(std::chrono::minutes(1));
        QTRY_VERIFY(stage.requestsTo("/api/insights") > first);
        // The next wait has begun, so hiding interrupts a poll that is really under way.
        QTRY_COMPARE(clock.sleeping(), 1);

        home.hide();
        // These two must be down as soon as hide() returns; the cancelled wait may leave the clock
        // a little later, so that check retries.
        QVERIFY(!insights.pending());
        QVERIFY(!insights.loading());
        QTRY_COMPARE(clock.sleeping(), 0);
        const qsizetype paused = stage.requestsTo("/api/insights");
        // The same minute that brought a new request before must now bring none.
        clock.advance(std::chrono::minutes(1));
        QCOMPARE(clock.sleeping(), 0);
        QCOMPARE(stage.requestsTo("/api/insights"), paused);

        home.show();
        QTRY_VERIFY(stage.requestsTo("/api/insights") > paused);
        QTRY_VERIFY(insights.pending());
    }

    void renders_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void renders()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        // Kept outside the blocks so that the empty page can be compared with the full one after
        // its stage is gone.
        QImage fresh;
        {
            HomeStage stage(0, 0);
            HomeView &home = stage.show({}, dark);
            QTRY_VERIFY(stage.requestsTo("/api/browse", "view=viewed") > 0);
            QTRY_VERIFY(!stage.model->list(ViewID::viewed()).loading());
            fresh = grab(&home);
            savePng(fresh, QStringLiteral("home-new") + suffix);
        }
        {
            HomeStage stage(8, 2, {{"L1", "Reading", 1}, {"L2", "Buy later", 12}});
            HomeView &home = stage.show({}, dark);
            QTRY_COMPARE(home.recentSection()->shownIDs().size(), HomeRecentSection::shownRows);
            // The rows can be in the section before the column has grown to hold them; grabbing
            // then would save a cut-off page.
            QTRY_VERIFY(home.column()->height()
                        >= home.column()->layout()->totalSizeHint().height());
            const QImage full = grab(&home);
            savePng(full, QStringLiteral("home-full") + suffix);
            // Catches a full page that was drawn as if it had no content.
            QVERIFY(full != fresh);
        }
    }
};

QTEST_MAIN(TestHomeView)
#include "tst_homeview.moc"
