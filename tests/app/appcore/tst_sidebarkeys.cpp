// The sidebar's keys, running its lines, and showing, hiding and focusing the sidebar, on the
// app model without widgets.

#include "appmodelfixture.h"
#include "awaittask.h"

#include "appcore/sidebarlines.h"
#include "appcore/sidebarstate.h"
#include "state/sidebarcursor.h"

#include <QSignalSpy>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

using Set = QSet<QString>;

// Answers of handleSidebarKey as a table value: none, or true.
constexpr int none = -1;
constexpr int handled = 1;

// Flattens the optional into one int that a table column can hold: no value gives -1, false gives
// 0 and true gives 1. No row expects 0, so an answer of false fails wherever it turns up.
int answerOf(std::optional<bool> answer)
{
    return answer ? (*answer ? handled : 0) : none;
}

// A signed-in app model whose sidebar cursor and carets follow its lines, as the pane keeps
// them.
struct KeysFixture
{
    KeysFixture()
    {
        // The answers are set up before the model is made and loads its session, so its requests
        // find them.
        fixture.serveSession();
        fixture.service.route("GET", "/api/browse", pageAnswer({}, 0));
        AppModel &model = fixture.make();
        await(model.loadSession());
        sync();
        // Tests start in the sidebar pane, so a row that expects the list proves that the key
        // moved there.
        model.setPane(Pane::sidebar);
    }

    AppModel &model() { return *fixture.model; }
    SidebarState &state() { return model().sidebarState(); }
    SidebarCursor &cursor() { return model().sidebarCursor(); }

    // Stops and carets are derived from the lines and are not refreshed by this fixture on their
    // own. Call it again after changing what is open, as keys() does, or the cursor works on the
    // old lines.
    void sync()
    {
        const QList<SidebarItem> lines = model().sidebarItems();
        cursor().setStops(SidebarLines::stops(lines));
        state().carets = SidebarLines::carets(lines);
    }

    // Puts the cursor on the line with that id; empty for no cursor.
    void putCursorOn(const QString &id)
    {
        // Clearing first makes the result independent of where the cursor stood, and is all that
        // an empty id needs.
        cursor().clear();
        if (id.isEmpty())
            return;
        const QList<SidebarStop> stops = cursor().stops();
        for (qsizetype i = 0; i < stops.size(); ++i) {
            if (SidebarLines::stopLineID(stops.at(i)) != id)
                continue;
            // A place without a pending commit; toggles and actions never commit.
            if (const std::optional<Place> place = stops.at(i).placeValue()) {
                // Syncing leaves no commit pending; keys() checks hasPendingCommit() afterwards,
                // so one left over from the setup would spoil that check.
                cursor().syncTo(*place);
            } else {
                // From a cleared cursor the first move lands on the first stop and the second
                // steps on from there: a stop at index 3 is reached by move(0), then move(3).
                cursor().move(0);
                cursor().move(int(i));
            }
            break;
        }
        // An id that no stop carries fails here, at the setup, and not later as a puzzling result
        // of the key.
        QCOMPARE(cursor().cursor() ? SidebarLines::stopLineID(*cursor().cursor()) : QString(), id);
    }

    // A model without a place counts as showing everything, which is why rows that select nothing
    // expect "everything".
    QString placeID()
    {
        return SidebarLines::placeID(model().place().value_or(Place::everything()));
    }

    AppModelFixture fixture;
};

} // namespace

class TestSidebarKeys : public QObject
{
    Q_OBJECT

private slots:
    void keys_data()
    {
        QTest::addColumn<Set>("open");
        QTest::addColumn<QString>("cursorOn");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("answer");
        QTest::addColumn<Pane>("pane");
        QTest::addColumn<QString>("cursorAfter");
        QTest::addColumn<QString>("place");
        QTest::addColumn<Set>("openAfter");
        QTest::addColumn<bool>("showMore");

        // The open set knows the folder as "f:F1", while the line the cursor stands on is
        // "mine:F1"; the two ids are not interchangeable.
        const Set folder {"f:F1"};
        // The return type is spelled out because a plain auto would drop the reference, and the
        // values have to be streamed into the row that QTest keeps.
        const auto row = [](const char *name) -> QTestData & {
            return QTest::newRow(name);
        };
        // open, cursor, key, answer, pane, cursor after, place, open after, showMore
        row("up") << Set() << "recent"
                  << "up" << handled << Pane::sidebar << "everything"
                  << "everything" << Set() << false;
        row("k") << Set() << "recent"
                 << "k" << handled << Pane::sidebar << "everything"
                 << "everything" << Set() << false;
        // The cursor stops at the first line and does not wrap round to the last.
        row("up at the top") << Set() << "home"
                             << "up" << handled << Pane::sidebar << "home"
                             << "everything" << Set() << false;
        row("down") << Set() << "everything"
                    << "down" << handled << Pane::sidebar << "recent"
                    << "everything" << Set() << false;
        row("j") << Set() << "everything"
                 << "j" << handled << Pane::sidebar << "recent"
                 << "everything" << Set() << false;
        // Without a cursor the first step lands on the first line, not on the second.
        row("down without a cursor") << Set() << ""
                                     << "down" << handled << Pane::sidebar << "home"
                                     << "everything" << Set() << false;
        // Return selects the folder at once, without the cursor's delay, and goes to the list; it
        // leaves the folder open.
        row("return on an open folder") << folder << "mine:F1"
                                        << "return" << handled << Pane::list << "mine:F1"
                                        << "mine:F1" << folder << false;
        // On a folder, space works the caret where return selects: the folder closes, and both
        // pane and place stay.
        row("space on an open folder") << folder << "mine:F1"
                                       << "space" << handled << Pane::sidebar << "mine:F1"
                                       << "everything" << Set() << false;
        // The key may also arrive as the character itself, with the same result as the name
        // "space".
        row("space character") << folder << "mine:F1"
                               << " " << handled << Pane::sidebar << "mine:F1"
                               << "everything" << Set() << false;
        row("space on a closed folder") << Set() << "mine:F1"
                                        << "space" << handled << Pane::sidebar << "mine:F1"
                                        << "everything" << folder << false;
        // The more-row is a toggle, not a place, so return keeps the pane in the sidebar and only
        // turns showMore on.
        row("return on the more-row") << Set() << "t:more"
                                      << "return" << handled << Pane::sidebar << "t:more"
                                      << "everything" << Set() << true;
        row("space on the more-row") << Set() << "t:more"
                                     << "space" << handled << Pane::sidebar << "t:more"
                                     << "everything" << Set() << true;
        // With nothing to run, return still goes to the list, while space in the next row stays in
        // the sidebar.
        row("return without a cursor") << Set() << ""
                                       << "return" << handled << Pane::list << ""
                                       << "everything" << Set() << false;
        row("space without a cursor") << Set() << ""
                                      << "space" << handled << Pane::sidebar << ""
                                      << "everything" << Set() << false;
        // A line without a caret has nothing to fold, so space selects it just as return would.
        row("space on a place") << Set() << "recent"
                                << "space" << handled << Pane::list << "recent"
                                << "recent" << Set() << false;
        row("right opens") << Set() << "mine:F1"
                           << "right" << handled << Pane::sidebar << "mine:F1"
                           << "everything" << folder << false;
        // Once the folder is open, right goes on to the list but selects nothing: the place is
        // still "everything", where return would give "mine:F1".
        row("right on an open folder") << folder << "mine:F1"
                                       << "right" << handled << Pane::list << "mine:F1"
                                       << "everything" << folder << false;
        row("right without a caret") << Set() << "recent"
                                     << "right" << handled << Pane::list << "recent"
                                     << "everything" << Set() << false;
        row("left closes") << folder << "mine:F1"
                           << "left" << handled << Pane::sidebar << "mine:F1"
                           << "everything" << Set() << false;
        // There is nothing left to close, yet the key still counts as handled. The cursor does not
        // jump to another line.
        row("left on a closed folder") << Set() << "mine:F1"
                                       << "left" << handled << Pane::sidebar << "mine:F1"
                                       << "everything" << Set() << false;
        row("left without a caret") << Set() << "recent"
                                    << "left" << handled << Pane::sidebar << "recent"
                                    << "everything" << Set() << false;
        row("escape") << Set() << "recent"
                      << "escape" << handled << Pane::list << "recent"
                      << "everything" << Set() << false;
        // Handled without any effect on cursor, pane, place or open folders.
        row("delete") << Set() << "recent"
                      << "delete" << handled << Pane::sidebar << "recent"
                      << "everything" << Set() << false;
        // The pane moves to the list although no answer comes back, so a missing answer does not
        // mean that nothing changed.
        row("f") << Set() << "recent"
                 << "f" << none << Pane::list << "recent"
                 << "everything" << Set() << false;
        // No answer and no change: the plain case of a key the sidebar does not take.
        row("e") << Set() << "recent"
                 << "e" << none << Pane::sidebar << "recent"
                 << "everything" << Set() << false;
    }

    void keys()
    {
        QFETCH(Set, open);
        QFETCH(QString, cursorOn);
        QFETCH(QString, key);
        QFETCH(int, answer);
        QFETCH(Pane, pane);
        QFETCH(QString, cursorAfter);
        QFETCH(QString, place);
        QFETCH(Set, openAfter);
        QFETCH(bool, showMore);

        KeysFixture f;
        // The order matters: the open set shapes the lines, sync() derives stops and carets from
        // them, and only then can the cursor be put on one of those stops.
        f.state().setOpen(open);
        f.sync();
        f.putCursorOn(cursorOn);

        QCOMPARE(answerOf(f.model().handleSidebarKey(key)), answer);
        QCOMPARE(f.model().pane(), pane);
        QCOMPARE(f.state().open(), openAfter);
        QCOMPARE(f.state().showMore(), showMore);
        const std::optional<SidebarStop> cursor = f.cursor().cursor();
        // A missing cursor is compared as the empty string, the same way the table writes it.
        QCOMPARE(cursor ? SidebarLines::stopLineID(*cursor) : QString(), cursorAfter);
        // A move onto a place commits it only after the cursor's delay.
        QCOMPARE(f.placeID(), place);
        // Only the four moving keys may leave a commit pending, and only on a place: "down" from
        // "everything" to "recent" expects one, "return" on "mine:F1" expects none.
        const bool moved = QStringList({"up", "k", "down", "j"}).contains(key);
        QCOMPARE(f.cursor().hasPendingCommit(),
                 moved && cursor && cursor->placeValue().has_value());
    }

    void aMoveCommitsAfterTheDelay()
    {
        KeysFixture f;
        // This leaves no commit pending, so the one that fires below comes from the key.
        f.putCursorOn("everything");
        f.model().handleSidebarKey("down");
        // The clock belongs to the fixture, so the whole delay passes without real waiting.
        f.fixture.clock->advance(AppModel::sidebarCursorDelay);
        // Keeps the event loop running until the place changes, so the commit need not have
        // arrived by the time advance() returns.
        QTRY_COMPARE(f.placeID(), QStringLiteral("recent"));
    }

    // Making the pane the list always assigns, so its change handling runs.
    void leavingAssignsThePaneEvenWhenUnchanged()
    {
        KeysFixture f;
        f.model().setPane(Pane::list);
        f.model().setPane(Pane::sidebar);
        f.putCursorOn("");
        // Created after the pane changes above, so it counts only what escape causes.
        QSignalSpy pane(&f.model(), &AppModel::paneChanged);
        f.model().handleSidebarKey("escape");
        QCOMPARE(pane.count(), 1);
    }

    void toggleSidebar()
    {
        KeysFixture f;
        QSignalSpy pane(&f.model(), &AppModel::paneChanged);
        // The sidebar starts open with the pane on it, so this closes it; the pane has to go to
        // the list, as the sidebar can't keep it while hidden.
        f.model().toggleSidebar();
        QCOMPARE(pane.count(), 1);
        QCOMPARE(f.model().pane(), Pane::list);
        QVERIFY(!f.model().layout().sidebarOpen());
        // The new state is also written to the settings, under the layout's own key.
        QCOMPARE(f.fixture.settings.boolean(WindowLayout::sidebarKey), std::optional(false));

        // Opening the sidebar again shows it without taking the pane: the list keeps it.
        f.model().toggleSidebar();
        QVERIFY(f.model().layout().sidebarOpen());
        QCOMPARE(f.model().pane(), Pane::list);
        QCOMPARE(f.fixture.settings.boolean(WindowLayout::sidebarKey), std::optional(true));
    }

    void focusSidebarFilter()
    {
        KeysFixture f;
        // Starts from the opposite of what is expected, hidden and with the pane on the list, so
        // both changes must come from focusSidebarFilter().
        f.model().layout().setSidebarOpen(false);
        f.model().setPane(Pane::list);
        QSignalSpy focus(&f.state(), &SidebarState::filterFocusRequested);
        QSignalSpy listFocus(&f.model(), &AppModel::listFilterFocusRequested);
        f.model().focusSidebarFilter();
        QVERIFY(f.model().layout().sidebarOpen());
        QCOMPARE(f.model().pane(), Pane::sidebar);
        QCOMPARE(focus.count(), 1);
        QCOMPARE(f.fixture.settings.boolean(WindowLayout::sidebarKey), std::optional(true));
        // The list filter's request is another one.
        QCOMPARE(listFocus.count(), 0);
        // The sidebar is already open and has the pane, yet the request is sent again, so asking
        // twice counts two signals.
        f.model().focusSidebarFilter();
        QCOMPARE(focus.count(), 2);
    }

    void activatingStops()
    {
        KeysFixture f;
        f.model().activateSidebarStop(SidebarStop::action("keys"));
        QVERIFY(f.model().presentation().showKeys());
        // The spy starts once the sheet is up. The action sets it and does not toggle it, so a
        // second run neither closes the sheet nor signals a change.
        QSignalSpy keys(&f.model().presentation(), &Presentation::showKeysChanged);
        f.model().activateSidebarStop(SidebarStop::action("keys"));
        QVERIFY(f.model().presentation().showKeys());
        QCOMPARE(keys.count(), 0);

        f.model().activateSidebarStop(SidebarStop::action("newfolder"));
        QVERIFY(f.model().presentation().namingFolder());
        // An action id the model does not know must pass without harm; the pane check at the end
        // covers this call too.
        f.model().activateSidebarStop(SidebarStop::action("unknown"));

        // The part before the colon picks what is toggled: "sec:lists" puts "lists" without its
        // prefix into the shut set, while "topics:all" sets showAllTopics.
        f.model().activateSidebarStop(SidebarStop::toggle("sec:lists"));
        QVERIFY(f.state().shut().contains("lists"));
        f.model().activateSidebarStop(SidebarStop::toggle("topics:all"));
        QVERIFY(f.state().showAllTopics());
        // Neither actions nor toggles leave the sidebar; selecting a place does, as the next test
        // shows.
        QCOMPARE(f.model().pane(), Pane::sidebar);
    }

    void selectingAPlace()
    {
        KeysFixture f;
        // Stands for a sidebar filter that is being typed in, so that the empty typing sources
        // below prove the selection cleared it.
        f.model().setTyping("sidebar.filter", true);
        const Place folder = Place::view(ViewID::folder("F1"));
        f.model().activateSidebarStop(SidebarStop::place(folder));
        // The clock was not advanced, so the place was set directly and not through the cursor's
        // delayed commit.
        QCOMPARE(f.model().place(), std::optional(folder));
        QCOMPARE(f.cursor().cursor(), std::optional(SidebarStop::place(folder)));
        // A commit left pending here could later set a place over the one just selected.
        QVERIFY(!f.cursor().hasPendingCommit());
        QCOMPARE(f.model().pane(), Pane::list);
        QVERIFY(f.model().typingSources().isEmpty());

        // A place the stops do not hold leaves the cursor where it is.
        f.model().selectSidebarPlace(Place::view(ViewID::folder("gone")));
        QCOMPARE(f.cursor().cursor(), std::optional(SidebarStop::place(folder)));
    }
};

QTEST_GUILESS_MAIN(TestSidebarKeys)
#include "tst_sidebarkeys.moc"
