// The content panel over an app model at the stand-in service: the page of each place, the
// kept rows of a view shown again, and the open item's page over a list that stays underneath.

#include "appmodelseed.h"
#include "shellfixture.h"

#include "appearance/appearance.h"
#include "item/itempage.h"
#include "library/listpane.h"
#include "shell/contentpanel.h"
#include "shell/paneltransition.h"
#include "shell/shelllayout.h"
#include "state/listmodel.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

// Looks the view up by its object name and searches the whole page below it, not just direct
// children. A null page gives null, and so does a page with no item view of that name. The tests
// use the result without a check, so they call this only while a list is on the panel.
QAbstractItemView *rowsOf(QWidget *page)
{
    return page ? page->findChild<QAbstractItemView *>(QStringLiteral("list")) : nullptr;
}

// The view of the list on the panel, none when it shows another page.
std::optional<ViewID> shownView(ContentPanel *panel)
{
    // The cast gives null both for no page and for a page of another class, so one test covers
    // both. A pane that has no list also ends in nullopt.
    auto *pane = qobject_cast<ListPane *>(panel->placePage());
    return pane && pane->list() ? std::optional(pane->list()->view()) : std::nullopt;
}

ContentPanel *panelOf(LibraryShell &shell)
{
    return shell.shellLayout()->contentPanel();
}

} // namespace

// Each test builds its own ShellStage, drives the model with go, open or goBack, and reads the
// outcome from the panel, so what is tested is the path from model to panel. The back button's
// click goes the other way. Tests that check pages straight after a call hold a StillMotion; the
// transition test leaves it out because it needs an animation to watch.
class TestContentPanel : public QObject
{
    Q_OBJECT

private slots:
    // Reduce motion lives in the one Appearance instance, which outlasts a test. Qt Test runs this
    // after each data row, even one that stopped at a failed check, so the setting cannot leak
    // into the next.
    void cleanup() { Appearance::instance().setReduceMotion(false); }

    void eachPlaceHasItsPage_data()
    {
        QTest::addColumn<std::optional<Place>>("place");
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QString>("title"); // empty: a list
        QTest::addColumn<QString>("titleID");

        const QString placeholder = QStringLiteral("page.title");
        // An empty optional is a case of its own: the panel must then show the list of Everything,
        // and the test puts ViewID::everything() in for the missing view.
        QTest::newRow("no place") << std::optional<Place>() << "list" << QString() << QString();
        QTest::newRow("Everything")
            << std::optional(Place::everything()) << "list" << QString() << QString();
        QTest::newRow("Archive") << std::optional(Place::view(ViewID::archived())) << "list"
                                 << QString() << QString();
        QTest::newRow("home") << std::optional(Place::home()) << "home"
                              << "Home" << placeholder;
        QTest::newRow("settings") << std::optional(Place::settings()) << "settings"
                                  << "Settings"
                                  << "settings.title";
        QTest::newRow("plan") << std::optional(Place::plan()) << "plan"
                              << "Plan" << placeholder;
    }

    void eachPlaceHasItsPage()
    {
        QFETCH(std::optional<Place>, place);
        QFETCH(QString, identity);
        QFETCH(QString, title);
        QFETCH(QString, titleID);

        StillMotion still;
        ShellStage stage;
        // Set before the shell is shown, so each row checks the page the panel starts with, not a
        // switch made by go().
        AppModelSeed::setPlace(*stage.model, place);
        LibraryShell &shell = stage.show();
        ContentPanel *panel = panelOf(shell);
        QCOMPARE(panel->placeIdentity(), identity);
        QVERIFY(panel->placePage()->isVisible());
        // The panel's rect starts at 0,0, so equality means that the page fills the panel with no
        // offset or margin.
        QCOMPARE(panel->placePage()->geometry(), panel->rect());
        if (title.isEmpty()) {
            QCOMPARE(shownView(panel),
                     place ? place->viewID() : std::optional(ViewID::everything()));
        } else {
            // The home and plan pages name their titles themselves.
            const QString titleName = identity == QLatin1String("plan")
                ? QStringLiteral("plan.title")
                : identity == QLatin1String("home") ? QStringLiteral("home.title")
                                                    : titleID;
            auto *label = panel->placePage()->findChild<QLabel *>(titleName);
            // A failed QVERIFY returns from the test, so the next line never reads the text of a
            // null label.
            QVERIFY(label);
            QCOMPARE(label->text(), title);
        }
    }

    void comingBackToAViewShowsItsKeptRows()
    {
        StillMotion still;
        ShellStage stage(5);
        LibraryShell &shell = stage.show();
        ContentPanel *panel = panelOf(shell);
        // The rows come from the service after the shell is up. Waiting for all five here means
        // the first load has finished before the requests are counted.
        QTRY_COMPARE(rowsOf(panel->placePage())->model()->rowCount(), 5);
        // Taken as a baseline, so the test does not depend on how many requests the start needed.
        const qsizetype loads = stage.fixture.requestsTo("/api/browse");

        stage.model->go(Place::view(ViewID::archived()));
        QCOMPARE(shownView(panel), ViewID::archived());
        // The archive has no kept rows yet, so it costs exactly one request. Waiting for it here
        // also keeps a late arrival from being mistaken for a reload of Everything below.
        QTRY_COMPARE(stage.fixture.requestsTo("/api/browse"), loads + 1);

        stage.model->go(Place::everything());
        QCOMPARE(shownView(panel), ViewID::everything());
        // A plain compare, not a waiting one: the five rows must be there as soon as go() returns.
        // With the count still at loads + 1, they can only be the kept ones.
        QCOMPARE(rowsOf(panel->placePage())->model()->rowCount(), 5);
        QCOMPARE(stage.fixture.requestsTo("/api/browse"), loads + 1);
    }

    void anOpenItemCoversTheListWhichKeepsItsScroll()
    {
        StillMotion still;
        // Sixty rows, so that the list is taller than the panel and has something to scroll.
        ShellStage stage(60);
        LibraryShell &shell = stage.show();
        ContentPanel *panel = panelOf(shell);
        QWidget *list = panel->placePage();
        QAbstractItemView *rows = rowsOf(list);
        QTRY_COMPARE(rows->model()->rowCount(), 60);
        // The scroll range follows from the layout of the rows and may come later than the rows
        // themselves, hence a wait of its own.
        QTRY_VERIFY(rows->verticalScrollBar()->maximum() > 0);
        rows->verticalScrollBar()->setValue(rows->verticalScrollBar()->maximum() / 2);
        const int scrolled = rows->verticalScrollBar()->value();
        // Guards the last check on the scroll position: with a maximum of 1, half is 0, and a list
        // that had jumped back to the top would pass unnoticed.
        QVERIFY(scrolled > 0);
        // Gives the rows the focus, so the test can see it move to the item page and come back.
        rows->setFocus();

        stage.model->open(QStringLiteral("r7"));
        QVERIFY(panel->itemPage());
        QCOMPARE(panel->shownItem(), QStringLiteral("r7"));
        QVERIFY(panel->itemPage()->isVisible());
        QVERIFY(!list->isVisible());
        QVERIFY(!rows->hasFocus());
        QVERIFY(panel->itemPage()->hasFocus());
        const QPoint middle = panel->rect().center();
        QVERIFY(panel->childAt(middle) != rows->viewport());
        // childAt gives the deepest visible child, or null where there is none. Null would pass
        // the check above but fails here, since the item page is no ancestor of null. isAncestorOf
        // does not count the widget itself, so the page's bare background needs the second half.
        QVERIFY(panel->itemPage()->isAncestorOf(panel->childAt(middle))
                || panel->childAt(middle) == panel->itemPage());

        auto *back = qobject_cast<ItemPage *>(panel->itemPage())->backButton();
        // Closes by the page's own button, so the click has to reach the model, and the model's
        // change has to reach the panel.
        QTest::mouseClick(back, Qt::LeftButton);
        QVERIFY(stage.model->itemPath().isEmpty());
        // The same pointer as before the item was opened: the list page was kept, not built again,
        // which is why its scroll position can be compared.
        QCOMPARE(panel->placePage(), list);
        QVERIFY(list->isVisible());
        QVERIFY(!panel->itemPage());
        QCOMPARE(rows->verticalScrollBar()->value(), scrolled);
        QVERIFY(rows->hasFocus());
    }

    void aSecondItemReplacesThePage()
    {
        StillMotion still;
        ShellStage stage;
        LibraryShell &shell = stage.show();
        ContentPanel *panel = panelOf(shell);
        stage.model->open(QStringLiteral("r1"));
        // A QPointer turns null when its widget is destroyed, so it can be asked about the first
        // page after that page is gone.
        QPointer<QWidget> first = panel->itemPage();
        stage.model->open(QStringLiteral("r2"));
        QCOMPARE(panel->shownItem(), QStringLiteral("r2"));
        QVERIFY(panel->itemPage() != first);
        // The old page may be deleted only when control is back in the event loop, so this waits,
        // and fails if the page is kept alive.
        QTRY_VERIFY(!first);
        QCOMPARE(qobject_cast<ItemPage *>(panel->itemPage())->itemID(), "r2");
    }

    // Going to another place closes the item and shows the new place's page.
    void anotherPlaceClosesTheItem()
    {
        StillMotion still;
        ShellStage stage;
        LibraryShell &shell = stage.show();
        ContentPanel *panel = panelOf(shell);
        stage.model->open(QStringLiteral("r1"));
        // The item is still open here; go() alone has to close it, with no goBack() first.
        stage.model->go(Place::home());
        QVERIFY(!panel->itemPage());
        QCOMPARE(panel->placeIdentity(), "home");
        QVERIFY(panel->placePage()->isVisible());
    }

    // Opening slides the item page in from the trailing edge as it fades in, with the panel's
    // ease-in-out; under reduce motion it only fades, for 0.12 s. Either way the live pages
    // are in their final state at once, under the pictures.
    void itemsComeInWithTheTransition_data()
    {
        QTest::addColumn<bool>("reduce");
        QTest::addColumn<bool>("slides");
        QTest::addColumn<Animation>("animation");
        QTest::newRow("motion") << false << true << Motion::panel();
        QTest::newRow("reduce motion") << true << false << Motion::reduced();
    }

    void itemsComeInWithTheTransition()
    {
        QFETCH(bool, reduce);
        QFETCH(bool, slides);
        QFETCH(Animation, animation);

        ShellStage stage;
        LibraryShell &shell = stage.show();
        // Set in both rows, after the shell is up and before the first open, so both passes of the
        // loop run under the row's setting.
        Appearance::instance().setReduceMotion(reduce);
        ContentPanel *panel = panelOf(shell);
        PanelTransition *transition = panel->transition();

        // Opening has to come first, as the second pass closes the item that the first one opened.
        // The wait at the end of each pass lets one transition finish before the next starts.
        for (const bool opening : {true, false}) {
            if (opening)
                stage.model->open(QStringLiteral("r1"));
            else
                stage.model->goBack();
            QVERIFY(transition->isRunning());
            QVERIFY(transition->isVisible());
            QCOMPARE(transition->slides(), slides);
            QCOMPARE(*transition->animation(), animation);
            // Checked while the transition is still running: the list is already hidden on opening
            // and already shown on closing.
            QCOMPARE(panel->placePage()->isVisible(), !opening);
            QTRY_VERIFY(!transition->isVisible());
        }
    }
};

// Makes main() with the application object the widgets need. The moc file is included below
// because a Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestContentPanel)
#include "tst_contentpanel.moc"
