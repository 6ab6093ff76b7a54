/*
 * Drives a sidebar pane over a signed-in app model with mouse clicks and key presses, then checks
 * the model's state, the rows and roles of the line models, and pixels of the rendered window. A
 * click starts from a line's id, which is looked up as a row, laid out by the delegate and turned
 * into a point in one of the two list views. Its effect is read back from the app model's place,
 * pane, cursor and sidebar state, and from the lines that follow them. Tests that need a pane
 * build a new one, so what they share is the process-wide animation switch.
 */
#include "appmodelfixture.h"
#include "awaittask.h"
#include "uitest.h"

#include "appcore/sidebarlines.h"
#include "appcore/sidebarstate.h"
#include "library/sidebarcolors.h"
#include "library/sidebarhead.h"
#include "library/sidebarlinesmodel.h"
#include "library/sidebarpane.h"
#include "library/sidebarrowdelegate.h"

#include "records/tile.h"
#include "state/searchmodel.h"
#include "state/sidebarcursor.h"
#include "ui/chromeenvironment.h"
#include "ui/mavixbutton.h"
#include "ui/mavixfield.h"

#include <QAbstractButton>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMap>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace mavix;
using namespace mavix::test;

namespace {

// Work > Drafts > Old, and Home beside Work: two levels of tree lines under Work.
QList<Folder> nestedFolders()
{
    // Built from the innermost folder outward, because a parent takes its children by value in its
    // last field. The number before the children is the count a line reads out: Home's 1234 comes
    // back in identifiers() as "Home, 1234".
    Folder old {QStringLiteral("F3"), QStringLiteral("Old"), QStringLiteral("F2"), 1, {}};
    Folder drafts {QStringLiteral("F2"), QStringLiteral("Drafts"), QStringLiteral("F1"), 2, {old}};
    Folder notes {QStringLiteral("F4"), QStringLiteral("Notes"), QStringLiteral("F1"), 1, {}};
    Folder work {QStringLiteral("F1"), QStringLiteral("Work"), std::nullopt, 4, {drafts, notes}};
    Folder home {QStringLiteral("F5"), QStringLiteral("Home"), std::nullopt, 1234, {}};
    return {work, home};
}

// A pane over an app model signed in at the stand-in service, shown in a window.
struct PaneFixture
{
    // The answers are routed before the session is loaded, and the pane is made only after the
    // load has been awaited, so its lines start from the loaded sidebar. Browsing answers with an
    // empty page, which is enough for tests that look at the open place and not at its items.
    explicit PaneFixture(const QList<Folder> &folders = nestedFolders())
    {
        fixture.serveSession(sampleSidebar(), folders);
        fixture.service.route("GET", "/api/browse", pageAnswer({}, 0));
        AppModel &model = fixture.make();
        await(model.loadSession());
        window.resize(260, 760);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        pane = new SidebarPane(model, &window);
        column->addWidget(pane);
    }

    AppModel &model() { return *fixture.model; }

    QImage show(bool dark = false) { return render(&window, dark); }

    // The centre of a line's label, or of its chevron, in the view's viewport.
    QPoint pointOf(const QString &id, bool chevron = false)
    {
        // The scrolling list is searched first and the footer second; a row of -1 means that the
        // model does not hold the id. "a:keys", for example, is missing from the first and found
        // in the second.
        QListView *view = pane->lineView();
        SidebarLinesModel *lines = pane->lines();
        int row = lines->rowOf(id);
        if (row < 0) {
            view = pane->footerView();
            lines = pane->footerLines();
            row = lines->rowOf(id);
        }
        // The null point tells click() that neither view has the line.
        if (row < 0)
            return {};
        const QModelIndex index = lines->index(row);
        // Scrolling has to come before visualRect(), which answers in viewport coordinates. For a
        // line beyond the visible part, the rectangle taken first would lie outside the viewport
        // and the click would miss.
        view->scrollTo(index);
        // Taking the areas from the delegate's own layout, with the view's font, keeps the targets
        // right when the delegate's metrics change.
        const SidebarRowLayout layout = SidebarRowDelegate::layout(
            lines->item(row), view->visualRect(index), false, view->font());
        return (chevron ? layout.leading : layout.labelArea).center().toPoint();
    }

    void click(const QString &id, bool chevron = false)
    {
        const QPoint point = pointOf(id, chevron);
        // A failed check returns from click() alone: the test is marked as failed, but the
        // caller's next lines still run.
        QVERIFY2(!point.isNull(), qPrintable(id));
        // The view is chosen by the same lookup order as in pointOf(), because the point is only
        // meaningful in the viewport it was measured in.
        QWidget *viewport = pane->lines()->rowOf(id) >= 0 ? pane->lineView()->viewport()
                                                          : pane->footerView()->viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, point);
    }

    // Covers the scrolling list only. Footer lines have to be checked through footerLines().
    QStringList ids() const
    {
        QStringList out;
        for (const SidebarItem &line : pane->lines()->lines())
            out << line.id;
        return out;
    }

    // Declared before the window on purpose. Members are destroyed in reverse order, so the
    // window, and the pane it owns as its parent, go while the app model they refer to still
    // exists.
    AppModelFixture fixture;
    QWidget window;
    SidebarPane *pane = nullptr;
};

} // namespace

// QTest runs the private slots as tests in the order they are declared, with initTestCase() once
// before them. A slot whose name ends in _data runs before its namesake and supplies the rows, and
// the namesake then runs once for each row.
class TestSidebarPane : public QObject
{
    Q_OBJECT

private slots:
    // With animations off, a state change is at its end position when the next line checks it.
    // chevronsTurnWithTheLayoutSpring() switches them on for itself and off again.
    void initTestCase() { Motion::setAnimationsEnabled(false); }

    // What the delegate colours a line's dot with.
    void dotColours()
    {
        QCOMPARE(SidebarColors::dot(SidebarDot::ofIntent(QStringLiteral("read"))),
                 intentColor(QStringLiteral("read")));
        // A line without an intent still gets a dot, in the faint ink.
        QCOMPARE(SidebarColors::dot(SidebarDot::ofIntent(std::nullopt)), Palette::inkFaint);
        // Saturation and value are those of depth 0 in treeDotColours_data(). The comparison
        // therefore ties the import hue to 220 degrees, and the dot to one colour in both light
        // and dark.
        const QColor importDot = QColor::fromHsvF(220 / 360.0f, 0.6301369863013697f, 0.6716f);
        QCOMPARE(SidebarColors::dot(SidebarDot::ofTree(SidebarLines::importHue, 0)),
                 PaletteColor(importDot.rgb(), importDot.rgb()));
    }

    void treeDotColours_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<double>("saturation");
        QTest::addColumn<double>("value");

        // Saturation falls and value rises with depth until depth 3. The row for depth 7 repeats
        // the figures of depth 3, which shows that deeper folders do not fade further.
        QTest::newRow("0") << 0 << 0.6301369863013697 << 0.6716;
        QTest::newRow("1") << 1 << 0.41780638240815215 << 0.7458;
        QTest::newRow("2") << 2 << 0.20895522388059717 << 0.804;
        QTest::newRow("3") << 3 << 0.15175097276264604 << 0.8224;
        QTest::newRow("7") << 7 << 0.15175097276264604 << 0.8224;
    }

    void treeDotColours()
    {
        QFETCH(int, depth);
        QFETCH(double, saturation);
        QFETCH(double, value);
        const QColor dot = SidebarColors::treeDot(200, depth);
        // The hue must survive the fading, so it is compared in whole degrees at each depth.
        QCOMPARE(qRound(dot.hsvHueF() * 360), 200);
        // QColor keeps its channels in 16 bits, a step of about 0.000015, so 0.0001 leaves room
        // for storage rounding. An eight-bit step is about 0.004, far outside it.
        QVERIFY(qAbs(dot.hsvSaturationF() - saturation) < 1e-4);
        QVERIFY(qAbs(dot.valueF() - value) < 1e-4);
    }

    void treeLinesFadeTowardTheBackground()
    {
        const QColor base = QColor::fromHsvF(200 / 360.0f, 0.4560570071258907f, 0.6736f);
        const PaletteColor line = SidebarColors::treeLine(200);
        // Light and dark are separate results, because the base fades toward a different panel
        // colour in each: it gets lighter in light and darker in dark. The comparisons below hold
        // each result between the base and its panel.
        const QColor light(line.light);
        const QColor dark(line.dark);
        // 62 % of the way to #F4F4F5 and to #141416: nearer the background than the base.
        QVERIFY(light.lightnessF() > base.lightnessF());
        QVERIFY(light.lightnessF() < QColor(Palette::panel.light).lightnessF());
        QVERIFY(dark.lightnessF() < base.lightnessF());
        QVERIFY(dark.lightnessF() > QColor(Palette::panel.dark).lightnessF());
        // Still of the line's hue.
        QVERIFY(qAbs(light.hslHueF() * 360 - 200) < 12);
        // The fade is part of the colour and not transparency. treeLinesWhereTheyBelong() relies
        // on this when it measures pixels directly against the line colour.
        QCOMPARE(line.opacity, 1.0);
        // Mixed in a perceptual space, not in sRGB.
        QVERIFY(line
                != PaletteColor::mix(PaletteColor(base.rgb(), base.rgb()), Palette::panel, 0.62));
    }

    void showsTheLoadedSidebar()
    {
        PaneFixture f;
        f.show();
        const QStringList ids = f.ids();
        const QStringList head {"home",        "everything",    "recent",  "viewed",
                                "t:more",      "t:sec:folders", "mine:F1", "mine:F5",
                                "a:newfolder", "t:sec:lists",   "list:L1", "t:sec:kinds"};
        // Only the first twelve lines are fixed here; what follows the kinds header is left open.
        // No folder is open yet, so mine:F5 comes straight after mine:F1 and Work's children are
        // absent.
        QCOMPARE(ids.mid(0, head.size()), head);
        QCOMPARE(f.pane->footerLines()->rowCount(), 3);
        // Row 1 is "everything" by the list above. It is also the place open after loading, hence
        // the selected check at the end.
        const QModelIndex everything = f.pane->lines()->index(1);
        QCOMPARE(everything.data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("Everything, 10"));
        QCOMPARE(everything.data(SidebarLinesModel::IdentifierRole).toString(),
                 QStringLiteral("sidebar.place.everything"));
        QVERIFY(everything.data(SidebarLinesModel::SelectedRole).toBool());
    }

    void clickingARowOpensItsPlace()
    {
        PaneFixture f;
        f.show();
        // Starting from the sidebar pane makes the later check for the list pane mean something:
        // it is the click that moves the user there.
        f.model().setPane(Pane::sidebar);
        f.click("recent");
        const Place recent = Place::view(ViewID::recent());
        QCOMPARE(f.model().place(), std::optional(recent));
        // The click takes the sidebar cursor along with the place, so keyboard movement would go
        // on from the clicked line.
        QCOMPARE(f.model().sidebarCursor().cursor(), std::optional(SidebarStop::place(recent)));
        QCOMPARE(f.model().pane(), Pane::list);
        const QModelIndex row = f.pane->lines()->index(f.pane->lines()->rowOf("recent"));
        QVERIFY(row.data(SidebarLinesModel::IsCurrentRole).toBool());
        QVERIFY(row.data(SidebarLinesModel::SelectedRole).toBool());
        // The line keeps its fill, but softly, since the list and no longer the sidebar is the
        // active pane.
        QCOMPARE(SelectionStrength(row.data(SidebarLinesModel::StrengthRole).toInt()),
                 SelectionStrength::Soft);

        f.click("settings");
        QCOMPARE(f.model().place(), std::optional(Place::settings()));
        // This line is an action and not a place, so its effect shows in the presentation state.
        f.click("a:keys");
        QVERIFY(f.model().presentation().showKeys());
    }

    void clickingAHeaderTogglesItsSection()
    {
        PaneFixture f;
        f.show();
        f.click("t:sec:lists");
        // The state stores the bare section key: the line "t:sec:lists" is recorded as "lists".
        // Shutting the section removes its lines from the model altogether, so rowOf() answers -1
        // and not the row of a hidden line.
        QVERIFY(f.model().sidebarState().shut().contains("lists"));
        QCOMPARE(f.pane->lines()->rowOf("list:L1"), -1);
        f.click("t:sec:lists");
        QVERIFY(f.pane->lines()->rowOf("list:L1") >= 0);
    }

    void aChevronOpensOnlyItsNode()
    {
        PaneFixture f;
        f.show();
        // The spies tell a precise insertion from a rebuild. A reset would give the same ids in
        // the end, but it makes a view drop its selection and current index.
        QSignalSpy reset(f.pane->lines(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(f.pane->lines(), &QAbstractItemModel::rowsInserted);
        f.click("mine:F1", true);
        // Folders are recorded as open under "f:" and their id, unlike the line's own "mine:F1".
        QCOMPARE(f.model().sidebarState().open(), QSet<QString>({"f:F1"}));
        // Everything is still the open place: the chevron area must not act as a click on the
        // label, which would open Work.
        QCOMPARE(f.model().place(), std::optional(Place::everything()));
        // Work sits at row 6. Its children F2 and F4 now stand between it and F5, while F3 stays
        // out because Drafts is still closed. Both children arrive in a single insertion, as the
        // count below requires.
        QCOMPARE(f.ids().mid(6, 4), QStringList({"mine:F1", "mine:F2", "mine:F4", "mine:F5"}));
        QCOMPARE(reset.count(), 0);
        QCOMPARE(inserted.count(), 1);

        // A leaf's chevron is only a placeholder.
        f.click("mine:F4", true);
        // Neither the open set nor the place changes, so a click there does not fall through to
        // opening Notes.
        QCOMPARE(f.model().sidebarState().open(), QSet<QString>({"f:F1"}));
        QCOMPARE(f.model().place(), std::optional(Place::everything()));

        f.click("mine:F1", true);
        QVERIFY(f.model().sidebarState().open().isEmpty());
        QCOMPARE(f.pane->lines()->rowOf("mine:F2"), -1);
    }

    void typingFilters()
    {
        PaneFixture f;
        f.show();
        f.model().setPane(Pane::sidebar);
        // Makes sure there is a cursor to lose, since the check after typing expects none.
        QVERIFY(f.model().sidebarCursor().cursor());
        MavixField *field = f.pane->filterField();
        QTest::mouseClick(field->lineEdit(), Qt::LeftButton);
        // Focus can arrive through the event loop, so it is retried and not checked once.
        QTRY_VERIFY(field->isFocused());
        QTest::keyClicks(field->lineEdit(), "draf");
        QCOMPARE(f.model().sidebarState().filter(), QStringLiteral("draf"));
        // The match ignores case: "draf" finds Drafts. Old is listed as well, although its own
        // name lacks the text, because it lies inside Drafts. The section headers give way to one
        // heading for the group.
        QCOMPARE(f.ids(), QStringList({"g:Your folders", "mine:F2", "mine:F3"}));
        QVERIFY(!f.model().sidebarCursor().cursor());
        QCOMPARE(f.model().pane(), Pane::sidebar);
        // The filter leaves the footer's three lines alone.
        QCOMPARE(f.pane->footerLines()->rowCount(), 3);

        // One Escape has to undo everything typing did: filter, field text and focus all go, and
        // the active pane becomes the list.
        QTest::keyClick(field->lineEdit(), Qt::Key_Escape);
        QCOMPARE(f.model().sidebarState().filter(), QString());
        QCOMPARE(field->text(), QString());
        QVERIFY(!field->isFocused());
        QCOMPARE(f.model().pane(), Pane::list);
        QVERIFY(f.pane->lines()->rowOf("everything") >= 0);
    }

    void downPutsTheCursorOnTheFirstStop()
    {
        PaneFixture f;
        f.show();
        MavixField *field = f.pane->filterField();
        // Setting the filter on the state replaces typing. Of the lines matching "o", Home is the
        // first stop, so that is where Down has to land.
        f.model().sidebarState().setFilter("o");
        f.model().focusSidebarFilter();
        QTRY_VERIFY(field->isFocused());
        QTest::keyClick(field->lineEdit(), Qt::Key_Down);
        // Down hands the keyboard from the field to the lines: focus is given up, but the sidebar
        // stays the active pane.
        QVERIFY(!field->isFocused());
        QCOMPARE(f.model().pane(), Pane::sidebar);
        QCOMPARE(f.model().sidebarCursor().cursor(),
                 std::optional(SidebarStop::place(Place::home())));
        const QModelIndex home = f.pane->lines()->index(f.pane->lines()->rowOf("home"));
        QVERIFY(home.data(SidebarLinesModel::IsCursorRole).toBool());
        // The cursor's place opens after its delay.
        f.fixture.clock->advance(AppModel::sidebarCursorDelay);
        // The test moves the clock by exactly the delay, so no real time is waited out; the retry
        // lets the event loop deliver the opening.
        QTRY_COMPARE(f.model().place(), std::optional(Place::home()));
    }

    void returnOpensTheFirstResult_data()
    {
        // "cursorOn" is a line id, where empty means no cursor. "opens" is the id of the place
        // expected afterwards, where empty means that Return changes nothing.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("cursorOn");
        QTest::addColumn<QString>("opens");

        QTest::newRow("first result") << "draf"
                                      << ""
                                      << "mine:F2";
        // The cursor wins over the order of results. Home comes before mine:F5 for this filter, as
        // downPutsTheCursorOnTheFirstStop() shows, yet mine:F5 opens.
        QTest::newRow("the cursor's place") << "o"
                                            << "mine:F5"
                                            << "mine:F5";
        // The more-row is a toggle and not a place, so Return ignores the cursor there and opens
        // the first place, Home.
        QTest::newRow("cursor on the more-row") << ""
                                                << "t:more"
                                                << "home";
        QTest::newRow("nothing matches") << "zebra"
                                         << ""
                                         << "";
    }

    void returnOpensTheFirstResult()
    {
        QFETCH(QString, typed);
        QFETCH(QString, cursorOn);
        QFETCH(QString, opens);
        PaneFixture f;
        f.show();
        MavixField *field = f.pane->filterField();
        f.model().sidebarState().setFilter(typed);
        field->setFocused(true);
        QTRY_VERIFY(field->isFocused());
        SidebarCursor &cursor = f.model().sidebarCursor();
        // Drops any earlier position, so that the moves below count from a known start.
        cursor.clear();
        if (!cursorOn.isEmpty()) {
            // The table names lines while the cursor moves by stops, so each stop is turned into
            // its line id until one matches.
            const int index = int(cursor.stops().indexOf([&] {
                for (const SidebarStop &stop : cursor.stops())
                    if (SidebarLines::stopLineID(stop) == cursorOn)
                        return stop;
                return SidebarStop::action("none");
            }()));
            // After clear(), a move by 0 puts the cursor on the first stop, and the next move is
            // relative to it. A stop at index 4 is thus reached by move(0) and then move(4).
            cursor.move(0);
            cursor.move(index);
        }
        QTest::keyClick(field->lineEdit(), Qt::Key_Return);
        // With nothing to open, the old place stays and the field keeps its focus, so the user can
        // go on typing.
        if (opens.isEmpty()) {
            QCOMPARE(f.model().place(), std::optional(Place::everything()));
            QVERIFY(field->isFocused());
            return;
        }
        QCOMPARE(SidebarLines::placeID(*f.model().place()), opens);
        QVERIFY(!field->isFocused());
        QCOMPARE(f.model().pane(), Pane::list);
    }

    void theCursorAndTheCurrentLine()
    {
        PaneFixture f;
        f.show();
        // The trash line is among those that the more-row reveals, so it has to be shown before
        // its row can be asked for.
        f.model().sidebarState().setShowMore(true);
        f.model().setPane(Pane::sidebar);
        SidebarLinesModel *lines = f.pane->lines();
        const auto selected = [&](const QString &id) {
            return lines->index(lines->rowOf(id)).data(SidebarLinesModel::SelectedRole).toBool();
        };
        // syncTo() moves the cursor without opening the place. While the sidebar is active the
        // fill follows the cursor to Trash, and Everything, still the open place, keeps only its
        // current mark.
        f.model().sidebarCursor().syncTo(Place::view(ViewID::trash()));
        QVERIFY(selected("trash"));
        QVERIFY(!selected("everything"));
        QVERIFY(lines->index(lines->rowOf("everything"))
                    .data(SidebarLinesModel::IsCurrentRole)
                    .toBool());

        // A cursor on a header leaves the current line filled.
        const QList<SidebarStop> stops = f.model().sidebarCursor().stops();
        // move() takes a distance, and the cursor stands on Trash, so the argument is the header's
        // index minus that of Trash.
        f.model().sidebarCursor().move(
            int(stops.indexOf(SidebarStop::toggle("sec:folders"))
                - stops.indexOf(SidebarStop::place(Place::view(ViewID::trash())))));
        QVERIFY(selected("t:sec:folders"));
        QVERIFY(selected("everything"));

        // Leaving the sidebar takes the fill away from the cursor's line and leaves it on the open
        // place.
        f.model().setPane(Pane::list);
        QVERIFY(!selected("t:sec:folders"));
        QVERIFY(selected("everything"));
        QCOMPARE(SelectionStrength(lines->index(0).data(SidebarLinesModel::StrengthRole).toInt()),
                 SelectionStrength::Soft);
    }

    void theCursorScrollsIntoView()
    {
        PaneFixture f;
        // A short window with no section shut leaves more lines than fit, which pushes the import
        // line out of sight.
        f.window.resize(260, 420);
        f.model().sidebarState().setShut({});
        f.show();
        f.model().setPane(Pane::sidebar);
        QListView *view = f.pane->lineView();
        const QModelIndex imports = f.pane->lines()->index(f.pane->lines()->rowOf("import:I1"));
        // Without this check the last one could pass with no scrolling at all.
        QVERIFY(!view->viewport()->rect().contains(view->visualRect(imports)));
        f.model().sidebarCursor().syncTo(Place::view(ViewID::imported("I1")));
        QVERIFY(view->viewport()->rect().contains(view->visualRect(imports)));
    }

    void identifiers()
    {
        PaneFixture f;
        // No show() is needed here, as the line models are filled once the pane has been built.
        const auto identifier = [&](SidebarLinesModel *lines, const QString &id) {
            return lines->index(lines->rowOf(id))
                .data(SidebarLinesModel::IdentifierRole)
                .toString();
        };
        // The identifier depends on the kind of line. Actions and the more-row swap the colon for
        // a dot, so "a:keys" becomes "sidebar.a.keys"; sections keep only their key; places keep
        // their whole id, colon included, after "sidebar.place.".
        QCOMPARE(identifier(f.pane->footerLines(), "a:keys"), QStringLiteral("sidebar.a.keys"));
        QCOMPARE(identifier(f.pane->lines(), "t:more"), QStringLiteral("sidebar.t.more"));
        QCOMPARE(identifier(f.pane->lines(), "t:sec:lists"),
                 QStringLiteral("sidebar.section.lists"));
        QCOMPARE(identifier(f.pane->lines(), "mine:F1"), QStringLiteral("sidebar.place.mine:F1"));
        const QModelIndex work = f.pane->lines()->index(f.pane->lines()->rowOf("mine:F1"));
        QCOMPARE(work.data(SidebarLinesModel::CaretIdentifierRole).toString(),
                 QStringLiteral("sidebar.caret.mine:F1"));
        const QModelIndex home = f.pane->lines()->index(f.pane->lines()->rowOf("mine:F5"));
        // Counts are read without grouping.
        QCOMPARE(home.data(Qt::AccessibleTextRole).toString(), QStringLiteral("Home, 1234"));
        QCOMPARE(f.pane->objectName(), QStringLiteral("sidebar"));
        QCOMPARE(f.pane->filterField()->fieldID(), QStringLiteral("sidebar.filter"));
    }

    void theHeadsButtons()
    {
        PaneFixture f;
        f.show();
        // A scope left from an earlier search has to be present, so that the click can be seen to
        // clear both it and its label.
        f.model().search().setScope(ViewID::folder("F1"));
        f.model().search().setScopeLabel(QStringLiteral("Work"));
        QTest::mouseClick(f.pane->head()->searchButton(), Qt::LeftButton);
        QVERIFY(f.model().presentation().findOpen());
        QVERIFY(!f.model().search().scope());
        QVERIFY(!f.model().search().scopeLabel());
        QCOMPARE(f.pane->head()->searchButton()->toolTip(),
                 QStringLiteral("Search your whole library (Ctrl+K)"));

        QTest::mouseClick(f.pane->head()->addButton(), Qt::LeftButton);
        QVERIFY(f.model().presentation().saveDraft());
        QCOMPARE(f.model().presentation().saveDraft()->value, QString());
        // Both drafts are empty, so the id is what tells them apart. A second click must start a
        // new draft and not keep the one already there.
        const QUuid first = f.model().presentation().saveDraft()->id;
        QTest::mouseClick(f.pane->head()->addButton(), Qt::LeftButton);
        QVERIFY(f.model().presentation().saveDraft()->id != first);
    }

    void theHeadFollowsTheTitleBar()
    {
        PaneFixture f;
        // The top row is the layout the add button sits in.
        const auto topRowMargins = [&f] {
            // Read through a lambda because the margins change with each geometry set below.
            return f.pane->head()->addButton()->parentWidget()->layout()->contentsMargins();
        };
        QCOMPARE(topRowMargins().left(), 4 + 8 + 28 + 8);
        QCOMPARE(topRowMargins().top(), 16);
        ChromeGeometry measured = ChromeGeometry::pad;
        measured.lightsTrailing = 79;
        measured.midY = 26;
        setChromeGeometry(&f.window, measured);
        // 123 is 79 + 8 + 28 + 8, the same sum as before with the buttons' end in place of the 4.
        QCOMPARE(topRowMargins().left(), 123);
        // The top margin is the middle less 12: 26 gives 14. A middle of 4 would give -8, and the
        // last check shows that the margin stops at 0.
        QCOMPARE(topRowMargins().top(), 14);
        measured.midY = 4;
        setChromeGeometry(&f.window, measured);
        QCOMPARE(topRowMargins().top(), 0);
    }

    void rendersNestedFolders()
    {
        Sheet sheet;
        QList<QImage> renders;
        for (const bool dark : {false, true}) {
            PaneFixture f;
            // Both Work and Drafts have to be open for the two levels of tree lines to appear.
            f.model().sidebarState().setOpen({QStringLiteral("f:F1"), QStringLiteral("f:F2")});
            f.model().setPane(Pane::sidebar);
            const QImage image = f.show(dark);
            QVERIFY(drawnIn(image, dark));
            sheet.add(image, dark ? QStringLiteral("dark") : QStringLiteral("light"));
            savePng(image,
                    dark ? QStringLiteral("sidebarpane-dark")
                         : QStringLiteral("sidebarpane-light"));
            renders << image;
        }
        sheet.save(QStringLiteral("sheet-sidebarpane"), 2);
        // Fails if the pane ignores the appearance and draws the same picture twice.
        QVERIFY(renders.first() != renders.last());
    }

    void rendersFilterResults()
    {
        Sheet sheet;
        QList<QImage> renders;
        // One filter with matches and one without, so the empty result is drawn too.
        for (const QString &typed : {QStringLiteral("o"), QStringLiteral("zebra")}) {
            PaneFixture f;
            f.window.resize(260, 520);
            f.model().sidebarState().setFilter(typed);
            const QImage image = f.show();
            sheet.add(image, typed);
            renders << image;
        }
        sheet.save(QStringLiteral("sheet-sidebarfilter"), 2);
        QVERIFY(renders.first() != renders.last());
    }

    void rendersAtTheUsersFontSize()
    {
        // Filled from inside the callback, because renderAtTextScales() hands back images only. A
        // row's height has to be measured while its pane still exists.
        QMap<qreal, int> lineHeights;
        const QMap<qreal, QImage> light
            = renderAtTextScales(QStringLiteral("sidebarpane"), [&](qreal scale, bool dark) {
                  PaneFixture f;
                  f.model().sidebarState().setOpen({QStringLiteral("f:F1")});
                  const QImage image = f.show(dark);
                  SidebarLinesModel *lines = f.pane->lines();
                  const QModelIndex work = lines->index(lines->rowOf(QStringLiteral("mine:F1")));
                  lineHeights[scale] = f.pane->lineView()->visualRect(work).height();
                  return image;
              });
        // Lines hold their larger text.
        for (const qreal scale : textScalesRendered)
            QCOMPARE(lineHeights[scale], qRound(SidebarRowDelegate::rowHeight * scale));
        QVERIFY(light[1.0] != light[1.25]);
    }

    void chevronsTurnWithTheLayoutSpring()
    {
        PaneFixture f;
        f.show();
        // Switched on only after the first drawing, so the chevron's turn is the movement being
        // watched.
        Motion::setAnimationsEnabled(true);
        f.click("mine:F1", true);
        // repaint() paints at once and not on a later event, so the delegate has drawn the opened
        // row before its angle is read. An angle under 90 then shows that the turn has begun but
        // not jumped to its end.
        f.pane->lineView()->viewport()->repaint();
        const qreal start = f.pane->delegate()->chevronAngle("mine:F1");
        QVERIFY2(start < 90, qPrintable(QString::number(start)));
        QTRY_COMPARE(f.pane->delegate()->chevronAngle("mine:F1"), 90.0);
        Motion::setAnimationsEnabled(false);
    }

    // The guide of Work's level runs past Drafts and down to the elbow of Notes; Old's own
    // elbow sits one level in; Home, a top folder, has none.
    void treeLinesWhereTheyBelong_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void treeLinesWhereTheyBelong()
    {
        QFETCH(bool, dark);
        PaneFixture f;
        f.model().sidebarState().setOpen({QStringLiteral("f:F1"), QStringLiteral("f:F2")});
        const QImage image = f.show(dark);
        QListView *view = f.pane->lineView();
        const qreal ratio = image.devicePixelRatio();
        const auto pixel = [&](const QString &id, qreal x, qreal y) {
            // The rectangle is in viewport coordinates and the image is of the window, so the
            // point is mapped across. The image also counts device pixels: at a ratio of 2, the
            // point (12, 26) is read at (24, 52).
            const QRect row = view->visualRect(f.pane->lines()->index(f.pane->lines()->rowOf(id)));
            const QPoint at
                = view->viewport()->mapTo(&f.window, row.topLeft() + QPoint(qRound(x), qRound(y)));
            return image.pixelColor(at * ratio);
        };
        // The whole tree takes its hue from the top folder's name, so the lines beside Old are
        // measured against Work's colour as well.
        const QColor line = SidebarColors::treeLine(Tile::hue("Work")).resolved(dark);
        const QColor background = Palette::panel.resolved(dark);
        // How far a pixel is from the background toward the line's colour (a 1.5-pixel line
        // covers no pixel whole).
        const auto share = [&](const QColor &pixel) {
            // Each channel gives 0 at the background and 1 at the full line colour, and the three
            // are averaged. The line and the background must differ in every channel, or the
            // division has no meaning.
            qreal sum = 0;
            sum += (pixel.redF() - background.redF()) / (line.redF() - background.redF());
            sum += (pixel.greenF() - background.greenF()) / (line.greenF() - background.greenF());
            sum += (pixel.blueF() - background.blueF()) / (line.blueF() - background.blueF());
            return sum / 3;
        };
        // The two limits leave a gap between them: a share of 0.3 counts neither as a line nor as
        // clear, so a doubtful pixel fails either check.
        const auto onLine = [&](const QString &id, qreal x, qreal y) {
            return share(pixel(id, x, y)) > 0.5;
        };
        const auto clear = [&](const QString &id, qreal x, qreal y) {
            return share(pixel(id, x, y)) < 0.1;
        };
        // Drafts (depth 1, not last): a line through the full height at x 12.
        QVERIFY(onLine("mine:F2", 12, 26));
        // Old (depth 2, last child of a parent that has a later sibling): the parent's level
        // continues at 12, its elbow is at 28 and nothing runs below the elbow.
        QVERIFY(onLine("mine:F3", 12, 2));
        // Levels are 16 apart, which puts depth 2 at 28. The next point, at x 34 and y 14, lies on
        // the elbow's arm toward the label.
        QVERIFY(onLine("mine:F3", 28, 4));
        QVERIFY(onLine("mine:F3", 34, 14));
        QVERIFY(clear("mine:F3", 28, 24));
        // Notes (last at depth 1): its elbow ends the line.
        QVERIFY(onLine("mine:F4", 12, 4));
        QVERIFY(clear("mine:F4", 12, 24));
        QVERIFY(clear("mine:F5", 12, 4));
    }
};

// Supplies main() with a QApplication. The moc file is included by hand because the Q_OBJECT class
// is defined in a source file and not in a header.
QTEST_MAIN(TestSidebarPane)
#include "tst_sidebarpane.moc"
