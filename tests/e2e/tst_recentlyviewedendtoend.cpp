// Recently viewed at the sample service: items opened as pages show at once in the sidebar's
// count, at the head of Home's section (loaded before they were opened) and in the list, whose
// total matches the count; the next start's Home shows the last of them first.

#include "endtoendfixture.h"
#include "eventlimit.h"
#include "mainwindowstage.h"

#include "home/homerecentsection.h"
#include "home/homeview.h"
#include "item/itemdetailview.h"
#include "item/itempage.h"
#include "state/listmodel.h"
#include "ui/motion.h"

#include <QTest>

using namespace mavix;
using namespace mavix::test;

class TestRecentlyViewedEndToEnd : public QObject
{
    Q_OBJECT

    EndToEndFixture m_fixture;

    // Home on screen with its Recently viewed section loaded; none when it never comes.
    static HomeRecentSection *homeViewed(MainWindowStage &stage)
    {
        stage.model().go(Place::home());
        HomeRecentSection *section = nullptr;
        const bool shown = waitFor([&] {
            auto *home = stage.window().findChild<HomeView *>();
            section = home ? home->findChild<HomeRecentSection *>(QStringLiteral("home.viewed"))
                           : nullptr;
            return section && section->isVisible()
                && !stage.model().list(ViewID::viewed()).loading();
        });
        return shown ? section : nullptr;
    }

    // Opens the row's page with Return, waits for its first load and goes back with Escape.
    static bool openAndGoBack(MainWindowStage &stage, const QString &id)
    {
        AppModel &model = stage.model();
        stage.everything().setSelection(id);
        stage.press(Qt::Key_Return);
        auto *page = stage.window().findChild<ItemPage *>(QStringLiteral("item.page"));
        const bool loaded = waitFor([&] {
            page = stage.window().findChild<ItemPage *>(QStringLiteral("item.page"));
            return page && page->detailView()->page() && model.openItem()
                && model.openItem()->id == id;
        });
        if (!loaded)
            return false;
        stage.press(Qt::Key_Escape);
        return waitFor([&] { return model.itemPath().isEmpty(); });
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_fixture.isRunning(), qPrintable(m_fixture.failure()));
        m_fixture.signIn(QStringLiteral("viewer@example.com"));
        Motion::setAnimationsEnabled(false);
    }

    void openedItemsShowWhereverRecentlyViewedShows()
    {
        QStringList opened;
        {
            MainWindowStage stage(m_fixture);
            QVERIFY(stage.openAtEverything());
            AppModel &model = stage.model();
            // Home's section loads first, so it is fresh when the items are opened.
            QVERIFY(homeViewed(stage));
            const qint64 before = model.sidebar()->counts.viewed;

            model.go(Place::everything());
            QTRY_VERIFY_WITH_TIMEOUT(stage.shownRows(), eventLimitMs);
            for (const BrowseRow &row : stage.everything().rows()) {
                if (row.viewed == std::optional(false))
                    opened << row.id;
                if (opened.size() == 3)
                    break;
            }
            QCOMPARE(opened.size(), 3);
            for (const QString &id : std::as_const(opened))
                QVERIFY2(openAndGoBack(stage, id), qPrintable(id));
            // Opening one again counts it once.
            QVERIFY(openAndGoBack(stage, opened.last()));
            QTRY_COMPARE_WITH_TIMEOUT(model.sidebar()->counts.viewed, before + 3, eventLimitMs);

            HomeRecentSection *section = homeViewed(stage);
            QVERIFY(section);
            QTRY_COMPARE_WITH_TIMEOUT(section->shownIDs().mid(0, 3),
                                      (QStringList {opened.at(2), opened.at(1), opened.at(0)}),
                                      eventLimitMs);

            model.go(Place::view(ViewID::viewed()));
            ListModel &viewed = model.list(ViewID::viewed());
            QTRY_VERIFY_WITH_TIMEOUT(!viewed.loading() && !viewed.rows().isEmpty(), eventLimitMs);
            QCOMPARE(viewed.rows().first().id, opened.last());
            QCOMPARE(viewed.total(), model.sidebar()->counts.viewed);
        }

        // The next start's Home.
        MainWindowStage restarted(m_fixture);
        QVERIFY(restarted.openAtEverything());
        HomeRecentSection *section = homeViewed(restarted);
        QVERIFY(section);
        QTRY_COMPARE_WITH_TIMEOUT(section->shownIDs().value(0), opened.last(), eventLimitMs);
    }
};

QTEST_MAIN(TestRecentlyViewedEndToEnd)
#include "tst_recentlyviewedendtoend.moc"
