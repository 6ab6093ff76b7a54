// The find view and its results offscreen, over an app model whose search runs at the stand-in
// service on a manual clock: what the results list shows for each state of the search, the
// field's keys with their activity reports, the scope chip, the focus wait, the reset on
// closing, the hit menu, and renders.

#include "appmodelfixture.h"
#include "awaittask.h"
#include "searchanswers.h"
#include "uitest.h"

#include "find/findview.h"
#include "find/hitrowdelegate.h"
#include "find/modeswitch.h"
#include "find/searchresultslist.h"
#include "find/searchresultsmodel.h"
#include "state/searchmodel.h"
#include "ui/busyindicator.h"
#include "ui/mavixbutton.h"
#include "ui/mavixfield.h"
#include "ui/textlabel.h"

#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

using namespace mavix;
using namespace mavix::test;
using namespace std::chrono_literals;

namespace {

// The results list's lines in short: "hint", "none:<query>", "failed", "header:<title>[+busy]",
// "hit:<id>".
QStringList shown(const SearchResultsModel &results)
{
    QStringList lines;
    // One line per entry in list order. The tests compare the whole list, so a stray header fails
    // them as surely as a wrong hit.
    for (const ResultEntry &entry : results.entries()) {
        switch (entry.kind) {
        case ResultEntry::Kind::Hint:
            lines << QStringLiteral("hint");
            break;
        case ResultEntry::Kind::NoResults:
            lines << QStringLiteral("none:") + entry.text;
            break;
        case ResultEntry::Kind::Failure:
            lines << QStringLiteral("failed");
            break;
        case ResultEntry::Kind::Header:
            lines << QStringLiteral("header:") + entry.text
                    + (entry.busyNote ? QStringLiteral("+busy") : QString());
            break;
        case ResultEntry::Kind::HitRow:
            lines << QStringLiteral("hit:") + entry.hit.id;
            break;
        }
    }
    return lines;
}

// A find view in a window, over an app model at the stand-in service.
struct FindStage
{
    FindStage()
    {
        // The default answers, set before the model exists: two quick matches, then a full search
        // with the matches a and b and the partly matching c. Tests that count on three hits,
        // numbered 0 to 2, rest on these; others set their own route over them.
        fixture.service.route("GET", "/api/suggest", suggestionsAnswer({"q1", "q2"}));
        fixture.service.route("GET", "/api/search", searchAnswer({"m:a", "m:b", "p:c"}));
        fixture.service.route("POST", "/api/activity",
                              ScriptedResponse::json(200, QByteArray("{}")));
        model = &fixture.make();
        window.resize(720, 560);
        // The window is the view's parent and deletes it, so the plain pointer below needs no
        // clean-up.
        view = new FindView(*model, &window);
        view->resize(window.size());
    }

    SearchModel &search() { return model->search(); }
    QLineEdit *field() { return view->field()->lineEdit(); }
    SearchResultsModel &results() { return *view->results()->results(); }

    // Call this before sending keys to the field: it shows the window, moves the manual clock past
    // the focus wait and returns once the field has the keyboard.
    void show(bool dark = false)
    {
        image = render(&window, dark);
        fixture.clock->advance(FindView::focusWait);
        QTRY_VERIFY(field()->hasFocus());
    }

    // Types the text and lets both tiers answer.
    void typeAndSettle(const QString &text)
    {
        // Sets the text on the model, not through key presses, so tests of the list do not depend
        // on the field. One second on the manual clock covers the delays of both the suggestions
        // and the full search, and settle() then waits for the answers.
        search().setText(text);
        fixture.clock->advance(1s);
        QVERIFY(!waitForOutcome(search().settle()).failed());
    }

    // The bodies of the activity reports in the order of the recorded requests. The tests check
    // the count too, so that one key press gives one report.
    QList<QByteArray> activityBodies() const
    {
        QList<QByteArray> bodies;
        for (const RecordedRequest &request : fixture.service.requests())
            if (request.target == "/api/activity")
                bodies << request.body;
        return bodies;
    }

    // The order of the members matters: they are destroyed from last to first, so the window and
    // the view in it go before the fixture that holds the model they refer to.
    AppModelFixture fixture;
    AppModel *model = nullptr;
    QWidget window;
    FindView *view = nullptr;
    QImage image;
};

} // namespace

class TestFindView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Motion::setAnimationsEnabled(false); }

    // The answer column picks the service's behaviour. "m:" marks a match and "p:" a partial
    // match, the single word "none" stands for a successful answer without hits, and an empty list
    // for a status 500. With fullAnswers false the full search is held back, whatever the list
    // says.
    void resultsFollowTheSearch_data()
    {
        QTest::addColumn<bool>("keyword");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("answer"); // empty: the search fails
        QTest::addColumn<bool>("fullAnswers");
        QTest::addColumn<QStringList>("lines");

        // The empty answer would make the search fail, but with no text nothing is typed into the
        // model, so the hint is what remains.
        QTest::newRow("nothing typed")
            << false << "" << QStringList {} << true << QStringList {"hint"};
        // The full search is still out, so the suggestions stand under their own header with the
        // busy note.
        QTest::newRow("quick matches while searching")
            << false << "tea" << QStringList {"m:a"} << false
            << QStringList {"header:Quick matches+busy", "hit:q1", "hit:q2"};
        QTest::newRow("both tiers")
            << false << "tea" << QStringList {"m:a", "m:b", "p:c"} << true
            << QStringList {"header:Matches", "hit:a", "hit:b", "header:Partly matches", "hit:c"};
        // Matches without partial ones need no header to tell them apart, whereas partial ones
        // keep theirs even when they are alone, as the next row shows.
        QTest::newRow("matches only") << false << "tea" << QStringList {"m:a", "m:b"} << true
                                      << QStringList {"hit:a", "hit:b"};
        QTest::newRow("partial only") << false << "tea" << QStringList {"p:c"} << true
                                      << QStringList {"header:Partly matches", "hit:c"};
        // The spaces around the query are gone from the line that names it; the one between the
        // words stays.
        QTest::newRow("no results") << false << "  red tea  " << QStringList {"none"} << true
                                    << QStringList {"none:red tea"};
        // In keyword mode there are no quick matches to fall back on, so the failure itself is
        // shown. In the last row the same failure leaves the quick matches in place and just takes
        // the busy note off their header.
        QTest::newRow("keyword failure")
            << true << "tea" << QStringList {} << true << QStringList {"failed"};
        QTest::newRow("failure under quick matches")
            << false << "tea" << QStringList {} << true
            << QStringList {"header:Quick matches", "hit:q1", "hit:q2"};
    }

    void resultsFollowTheSearch()
    {
        QFETCH(bool, keyword);
        QFETCH(QString, text);
        QFETCH(QStringList, answer);
        QFETCH(bool, fullAnswers);
        QFETCH(QStringList, lines);

        FindStage stage;
        // Three seconds keep the full answer away long enough to look at the list while the quick
        // matches are in and the search is still busy.
        if (!fullAnswers)
            stage.fixture.service.route("GET", "/api/search",
                                        searchAnswer(answer).withDelay(std::chrono::seconds(3)));
        else if (answer.isEmpty())
            stage.fixture.service.route("GET", "/api/search",
                                        ScriptedResponse::json(500, QByteArray("{}")));
        else if (answer == QStringList {"none"})
            stage.fixture.service.route("GET", "/api/search", searchAnswer({}));
        else
            stage.fixture.service.route("GET", "/api/search", searchAnswer(answer));
        // The mode is set before the text, so that the text is searched in that mode from the
        // start.
        stage.search().setKeyword(keyword);
        stage.show();
        if (!text.isEmpty()) {
            stage.search().setText(text);
            // The suggestions are asked 60 ms after typing, the full search 450 ms after.
            stage.fixture.clock->advance(1s);
            // A held answer cannot be waited for with settle(), so that row polls for the moment
            // in between: quick matches present and the search still busy.
            if (fullAnswers)
                QVERIFY(!waitForOutcome(stage.search().settle()).failed());
            else
                QTRY_VERIFY(!stage.search().quick().isEmpty() && stage.search().busy());
        }
        QCOMPARE(shown(stage.results()), lines);
        // The indicator is checked against the model's own flag in the same moment, so the row
        // with the held answer expects it shown. isVisibleTo() asks about the indicator within the
        // view, whatever the state of the window.
        QCOMPARE(stage.view->busyIndicator()->isVisibleTo(stage.view), stage.search().busy());
    }

    void theHintAndPromptFollowTheMode()
    {
        FindStage stage;
        stage.show();
        QCOMPARE(stage.results().entries().first().text, SearchResultsModel::fullHint);
        QCOMPARE(stage.view->field()->prompt(), FindView::fullPrompt);
        // The label by the switch names the other mode, the one a switch would lead to: "keywords"
        // during full search and "full search" during keyword search.
        QCOMPARE(stage.view->modeHintText(), QStringLiteral("keywords"));
        stage.view->modeSwitch()->keywordSegment()->click();
        QVERIFY(stage.search().keyword());
        QCOMPARE(stage.results().entries().first().text, SearchResultsModel::keywordHint);
        QCOMPARE(stage.view->field()->prompt(), FindView::keywordPrompt);
        QCOMPARE(stage.view->modeHintText(), QStringLiteral("full search"));
    }

    // The window's menu binds Ctrl+/ as well: one press in the field switches the mode once.
    void ctrlSlashSwitchesOnceAndSlashTypes()
    {
        FindStage stage;
        int menuToggles = 0;
        QAction menuAction(QStringLiteral("Search Mode"));
        menuAction.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Slash));
        // With this context the action can fire while the focus is on a child of the window, so it
        // competes with the field for the same key press.
        menuAction.setShortcutContext(Qt::WindowShortcut);
        QObject::connect(&menuAction, &QAction::triggered, [&] {
            ++menuToggles;
            stage.search().toggleMode();
        });
        stage.window.addAction(&menuAction);
        stage.show();

        QTest::keyClick(stage.field(), Qt::Key_Slash, Qt::ControlModifier);
        // If the field and the menu both acted on the press, the mode would flip twice and end
        // where it began. Keyword mode together with a menu count of 0 shows that the field alone
        // took it.
        QVERIFY(stage.search().keyword());
        QCOMPARE(menuToggles, 0);
        QCOMPARE(stage.field()->text(), QString());
        // Without Ctrl the key is plain text: it lands in the field and leaves the mode alone.
        QTest::keyClick(stage.field(), Qt::Key_Slash);
        QCOMPARE(stage.field()->text(), QStringLiteral("/"));
        QVERIFY(stage.search().keyword());
    }

    void arrowsMoveAndStopAtTheEnds()
    {
        FindStage stage;
        stage.show();
        stage.typeAndSettle(QStringLiteral("tea"));
        // The first hit is selected as soon as the answers are in. Up at 0 stays at 0, five Downs
        // over three hits stop at 2, and one Up from there gives 1: the selection does not wrap
        // round.
        QCOMPARE(stage.search().selection(), 0);
        QTest::keyClick(stage.field(), Qt::Key_Up);
        QCOMPARE(stage.search().selection(), 0);
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(stage.field(), Qt::Key_Down);
        QCOMPARE(stage.search().selection(), 2);
        QTest::keyClick(stage.field(), Qt::Key_Up);
        QCOMPARE(stage.search().selection(), 1);
        // The arrows steer the list and leave the typed text as it was.
        QCOMPARE(stage.field()->text(), QStringLiteral("tea"));
    }

    void returnOpensAndReports()
    {
        FindStage stage;
        // Marked open by hand, since the stage builds the view without the app around it.
        // Otherwise the check that Return closes it would pass from the start.
        stage.model->presentation().setFindOpen(true);
        stage.show();
        stage.typeAndSettle(QStringLiteral("tea"));
        // One step down from hit 0 selects hit 1, which is b in the default answers; the path and
        // the report below have to name that one.
        QTest::keyClick(stage.field(), Qt::Key_Down);
        QTest::keyClick(stage.field(), Qt::Key_Return);
        QVERIFY(!stage.model->presentation().findOpen());
        QCOMPARE(stage.model->itemPath(), QStringList {QStringLiteral("b")});
        QVERIFY(stage.fixture.service.waitForRequests(stage.fixture.service.requestCount()));
        // The report goes out in the background after the hit has opened, so its arrival is polled
        // for.
        QTRY_COMPARE(stage.activityBodies().size(), 1);
        const QJsonObject report = QJsonDocument::fromJson(stage.activityBodies().first()).object();
        QCOMPARE(report.value("kind").toString(), QStringLiteral("open"));
        QCOMPARE(report.value("item_id").toString(), QStringLiteral("b"));
    }

    void ctrlReturnPicksAndStays()
    {
        FindStage stage;
        stage.model->presentation().setFindOpen(true);
        stage.show();
        stage.typeAndSettle(QStringLiteral("tea"));
        QTest::keyClick(stage.field(), Qt::Key_Return, Qt::ControlModifier);
        // Unlike plain Return, the pick leaves the find view open, opens no item and keeps the
        // selection on hit 0. What shows for it is a toast without an undo, and a report of kind
        // "pick".
        QVERIFY(stage.model->presentation().findOpen());
        QVERIFY(stage.model->itemPath().isEmpty());
        QVERIFY(stage.model->presentation().toast());
        QCOMPARE(stage.model->presentation().toast()->text, SearchResultsList::pickToastText);
        QVERIFY(!stage.model->presentation().toast()->undo);
        QCOMPARE(stage.search().selection(), 0);
        QTRY_COMPARE(stage.activityBodies().size(), 1);
        const QJsonObject report = QJsonDocument::fromJson(stage.activityBodies().first()).object();
        QCOMPARE(report.value("kind").toString(), QStringLiteral("pick"));
    }

    void returnWithoutHitsSearchesAtOnceAndAnEmptyFieldDoesNothing()
    {
        FindStage stage;
        stage.show();
        // With an empty field Return sends nothing: no request is counted and the hint stays.
        QTest::keyClick(stage.field(), Qt::Key_Return);
        QCOMPARE(stage.fixture.service.requestCount(), 0);
        QCOMPARE(shown(stage.results()), QStringList {"hint"});

        // Too short for the search by itself, but Return runs it now.
        stage.search().setKeyword(true);
        QTest::keyClick(stage.field(), Qt::Key_A);
        QTest::keyClick(stage.field(), Qt::Key_Return);
        // The manual clock is not moved in this test, so no typing delay can have run out. The
        // search becomes final because Return started it.
        QVERIFY(!waitForOutcome(stage.search().settle()).failed());
        QVERIFY(stage.search().isFinal());
    }

    void escapeEmptiesThenCloses()
    {
        FindStage stage;
        stage.model->presentation().setFindOpen(true);
        stage.show();
        QTest::keyClicks(stage.field(), QStringLiteral("tea"));
        // The first Escape finds text and just empties the field. The second finds it empty and
        // closes the view, so one press does not lose the query and the view together.
        QTest::keyClick(stage.field(), Qt::Key_Escape);
        QCOMPARE(stage.search().text(), QString());
        QVERIFY(stage.model->presentation().findOpen());
        QTest::keyClick(stage.field(), Qt::Key_Escape);
        QVERIFY(!stage.model->presentation().findOpen());
    }

    void theChipClearsTheScope()
    {
        FindStage stage;
        // Scope and label are set separately: the scope limits the search and the label is the
        // name the chip shows after "In". The chip's click has to clear both.
        stage.search().setScope(ViewID::archived());
        stage.search().setScopeLabel(QStringLiteral("Archive"));
        stage.show();
        QVERIFY(stage.view->scopeChip()->isVisible());
        QCOMPARE(stage.view->scopeChip()->text(), QStringLiteral("In Archive"));
        stage.view->scopeChip()->click();
        QCOMPARE(stage.search().scope(), std::nullopt);
        QCOMPARE(stage.search().scopeLabel(), std::nullopt);
        QVERIFY(!stage.view->scopeChip()->isVisible());
    }

    void theFieldTakesTheKeyboardAfterTheWait()
    {
        FindStage stage;
        auto *other = new QLineEdit(&stage.window);
        // The view is hidden before the window is first shown, so the focus wait starts at the
        // show() below, at a moment the test knows. The other field holds the keyboard meanwhile,
        // which makes the handover visible.
        stage.view->hide();
        render(&stage.window, false);
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        stage.view->show();
        QVERIFY(!stage.field()->hasFocus());
        // One millisecond short of the wait the field must not have taken the keyboard, even after
        // pending events have run; the last millisecond then brings it.
        stage.fixture.clock->advance(FindView::focusWait - 1ms);
        QCoreApplication::processEvents();
        QVERIFY(!stage.field()->hasFocus());
        stage.fixture.clock->advance(1ms);
        QTRY_VERIFY(stage.field()->hasFocus());
    }

    void hidingResetsTheSearch()
    {
        FindStage stage;
        stage.search().setScope(ViewID::archived());
        stage.search().setScopeLabel(QStringLiteral("Archive"));
        stage.show();
        stage.search().setKeyword(true);
        stage.typeAndSettle(QStringLiteral("tea"));
        // Hiding drops the text, the scope and the finished search but keeps the mode: keyword
        // search, set above, is still on at the end.
        stage.view->hide();
        QCOMPARE(stage.search().text(), QString());
        QCOMPARE(stage.search().scope(), std::nullopt);
        QVERIFY(!stage.search().isFinal());
        QVERIFY(stage.search().keyword());
    }

    // Screen readers hear the selected hit through Qt's selection; the field keeps the keyboard.
    void theSelectedHitIsQtsSelection()
    {
        FindStage stage;
        stage.show();
        stage.typeAndSettle(QStringLiteral("tea"));
        QItemSelectionModel *selection = stage.view->results()->selectionModel();
        // Gives -1 unless exactly one row is selected, so an old row left selected beside the new
        // one fails the comparison too.
        const auto selectedRow = [selection] {
            const QModelIndexList rows = selection->selectedIndexes();
            return rows.size() == 1 ? rows.first().row() : -1;
        };
        // Headers are entries of the list as well, so the number of a hit is not its row. With the
        // default answers the entries are a header, a, b, a header and c, and rowOfHit() does the
        // conversion.
        QCOMPARE(selectedRow(), stage.results().rowOfHit(0));
        QTest::keyClick(stage.field(), Qt::Key_Down);
        QCOMPARE(selectedRow(), stage.results().rowOfHit(1));
        QCOMPARE(selection->currentIndex().data(Qt::AccessibleTextRole).toString(),
                 stage.search().selected()->displayTitle());
        QVERIFY(stage.field()->hasFocus());
        stage.search().setText(QString());
        // An empty text leaves no hit to select, and Qt's selection has to be cleared with it.
        // Polled, as the list may follow a moment later.
        QTRY_COMPARE(selectedRow(), -1);
    }

    void theSelectionScrollsIntoView()
    {
        FindStage stage;
        // Forty matches, far more than a window 560 pixels high can show, so the selection has to
        // leave the visible part on its way down.
        QStringList many;
        for (int i = 0; i < 40; ++i)
            many << QStringLiteral("m:h%1").arg(i);
        stage.fixture.service.route("GET", "/api/search", searchAnswer(many));
        stage.show();
        stage.typeAndSettle(QStringLiteral("tea"));
        SearchResultsList *list = stage.view->results();
        QScrollBar *bar = list->verticalScrollBar();
        QCOMPARE(bar->value(), 0);
        // Painting still due from the search is finished here, so that it is not counted against
        // the first step.
        paintPending();
        // A step that scrolls repaints the bar's handle and its way, not the whole bar.
        PaintedRegion painted(bar);
        // 39 steps lead from hit 0 to hit 39, the last one.
        for (int i = 0; i < 39; ++i) {
            // Cleared before each press, so the limit of half the bar's height holds for a single
            // step and not for the sum. A step that draws nothing on the bar passes with a height
            // of 0.
            painted.region = {};
            QTest::keyClick(stage.field(), Qt::Key_Down);
            paintPending();
            const QRect drawn = painted.region.boundingRect();
            QVERIFY2(drawn.height() < bar->height() / 2, qPrintable(describe(drawn)));
        }
        const QModelIndex last = stage.results().index(stage.results().rowOfHit(39));
        QVERIFY(bar->value() > 0);
        // The last row has to lie within the viewport as a whole; a row cut off at the edge does
        // not pass.
        QVERIFY(list->viewport()->rect().contains(list->visualRect(last)));
    }

    // A step of the selection repaints the hit it left and the one it reached, nothing else.
    void aStepRepaintsOnlyTheTwoHits()
    {
        FindStage stage;
        stage.show();
        stage.typeAndSettle(QStringLiteral("tea"));
        SearchResultsList *list = stage.view->results();
        PaintCount settled(&stage.window);
        // Painting left over from the search is drained before the recorder below is attached, so
        // the region holds what the one key press caused.
        settled.drawn();
        const PaintedRegion painted(list->viewport());

        QTest::keyClick(stage.field(), Qt::Key_Down);
        settled.drawn();
        const QRegion twoHits
            = QRegion(list->visualRect(stage.results().index(stage.results().rowOfHit(0))))
            + list->visualRect(stage.results().index(stage.results().rowOfHit(1)));
        // Needed for the next check to mean anything: an empty region minus the two rows is empty
        // as well, and a step that painted nothing would pass.
        QVERIFY(!painted.region.isEmpty());
        QCOMPARE(painted.region - twoHits, QRegion());
    }

    void aClickOpensTheHit()
    {
        FindStage stage;
        stage.model->presentation().setFindOpen(true);
        stage.show();
        stage.typeAndSettle(QStringLiteral("tea"));
        SearchResultsList *list = stage.view->results();
        // Hit 2 is c, which stands below the second header, so a click that mistook the row for
        // the hit's number would open something else.
        const QRect row = list->visualRect(stage.results().index(stage.results().rowOfHit(2)));
        // visualRect() is in the viewport's coordinates, and the viewport is what receives the
        // mouse events of an item view.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QVERIFY(!stage.model->presentation().findOpen());
        QCOMPARE(stage.model->itemPath(), QStringList {QStringLiteral("c")});
    }

    void theHitMenuPicksAndShares()
    {
        FindStage stage;
        stage.show();
        stage.typeAndSettle(QStringLiteral("tea"));
        SearchResultsList *list = stage.view->results();
        const Hit hit = *list->hitAt(stage.results().rowOfHit(0));
        // Made without a parent, so the test owns the menu and the pointer deletes it.
        std::unique_ptr<QMenu> menu(list->makeMenu(hit, nullptr));
        QCOMPARE(menu->actions().size(), 2);
        QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("This is the one"));
        QCOMPARE(menu->actions().at(1)->text(), QStringLiteral("Share…"));
        menu->actions().at(0)->trigger();
        QCOMPARE(stage.model->presentation().toast()->text, SearchResultsList::pickToastText);

        // The same hit with an address that is no link: there is nothing to share, and the pick is
        // the one action left.
        Hit noAddress = hit;
        noAddress.url = QStringLiteral("not a link");
        std::unique_ptr<QMenu> plain(list->makeMenu(noAddress, nullptr));
        QCOMPARE(plain->actions().size(), 1);
    }

    void theMetaLineShowsThreeTags()
    {
        Hit hit;
        hit.site = QStringLiteral("example.com");
        hit.tags = {"one", "two", "three", "four"};
        // The site comes first and then at most three tags, so "four" is dropped.
        QCOMPARE(HitRowDelegate::metaParts(hit),
                 (QStringList {"example.com", "one", "two", "three"}));
        hit.site.reset();
        hit.tags.clear();
        // With neither site nor tags there are no parts at all, and the layout below leaves both
        // the meta line and the gist empty.
        QVERIFY(HitRowDelegate::metaParts(hit).isEmpty());
        ResultEntry entry;
        entry.kind = ResultEntry::Kind::HitRow;
        entry.hit = hit;
        QVERIFY(HitRowDelegate::layout(entry, 600).meta.isEmpty());
        QVERIFY(HitRowDelegate::layout(entry, 600).gist.isEmpty());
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
        // Lets pending events run before the picture is taken. The name is put together as
        // "find-", the state and the look, for example "find-quick-dark"; the image is returned
        // for the comparison at the end.
        const auto save = [&](FindStage &stage, const QString &name) {
            QCoreApplication::processEvents();
            const QImage image = grab(&stage.window);
            savePng(image, QStringLiteral("find-") + name + suffix);
            return image;
        };
        QImage empty;
        {
            FindStage stage;
            stage.show(dark);
            empty = save(stage, QStringLiteral("empty"));
        }
        {
            FindStage stage;
            stage.show(dark);
            stage.search().setText(QStringLiteral("tea"));
            // Just the 60 ms after which the suggestions are asked. The full search would start at
            // 450 ms and the clock stops here, so the picture shows the quick matches alone.
            stage.fixture.clock->advance(60ms);
            QTRY_VERIFY(!stage.search().quick().isEmpty());
            save(stage, QStringLiteral("quick"));
        }
        QImage tiers;
        {
            FindStage stage;
            stage.search().setScope(ViewID::archived());
            stage.search().setScopeLabel(QStringLiteral("Archive"));
            stage.show(dark);
            stage.typeAndSettle(QStringLiteral("tea"));
            tiers = save(stage, QStringLiteral("tiers"));
        }
        {
            FindStage stage;
            stage.fixture.service.route("GET", "/api/search", searchAnswer({}));
            stage.show(dark);
            stage.typeAndSettle(QStringLiteral("red tea"));
            save(stage, QStringLiteral("noresults"));
        }
        {
            FindStage stage;
            stage.fixture.service.route("GET", "/api/search",
                                        ScriptedResponse::json(500, QByteArray("{}")));
            // Keyword mode, because after a failed full search the quick matches would stay in
            // view and hide the failure line.
            stage.search().setKeyword(true);
            stage.show(dark);
            stage.typeAndSettle(QStringLiteral("tea"));
            save(stage, QStringLiteral("failure"));
        }
        // Guards against pictures that do not follow the state: the hint and the list of two tiers
        // must not look the same.
        QVERIFY(empty != tiers);
    }
};

QTEST_MAIN(TestFindView)
#include "tst_findview.moc"
