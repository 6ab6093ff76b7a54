// The list pane over an app model at the stand-in service: its rows under date headings,
// paging, the empty, no-match and failure states, the view notes, the preview's width and
// what clicks do.

#include "appmodelseed.h"
#include "listpanefixture.h"
#include "testsupport.h"
#include "uitest.h"

#include "library/emptylist.h"
#include "library/itemlistview.h"
#include "library/itemrowdelegate.h"
#include "library/listinteraction.h"
#include "library/listrowsview.h"
#include "library/listtopbar.h"
#include "library/loadfailure.h"
#include "library/rowmenu.h"
#include "library/sortmenu.h"
#include "state/listrowsmodel.h"
#include "state/searchmodel.h"
#include "ui/busyindicator.h"
#include "ui/mavixbutton.h"
#include "ui/popovermenu.h"
#include "ui/textediting.h"
#include "ui/textlabel.h"

#include <QMap>
#include <QMenu>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTest>
#include <QUrlQuery>

using namespace mavix;
using namespace mavix::test;
using namespace std::chrono_literals;

namespace {

// Builds the body {"error":"message"}; the list shows this message in its failure views. The text
// is pasted in as it is, without JSON escaping, so it must not contain quotes or backslashes.
ScriptedResponse failure(int status, const QByteArray &message)
{
    return ScriptedResponse::json(status, QByteArray(R"({"error":")") + message + "\"}");
}

// Returns the offsets in the order in which the service received the requests. A request without
// an offset counts as 0, because toLongLong() gives 0 for an empty string.
QList<qint64> browseOffsets(const StandInService &service)
{
    QList<qint64> offsets;
    for (const RecordedRequest &request : service.requests()) {
        if (request.path == "/api/browse")
            offsets << QUrlQuery(QString::fromUtf8(request.query))
                           .queryItemValue(QStringLiteral("offset"))
                           .toLongLong();
    }
    return offsets;
}

ItemListView *rowsOf(ListPane &pane)
{
    return pane.rowsView()->rows();
}

// In the viewport's coordinates, which is where the clicks are sent. The row must be loaded and
// laid out first, so call showLoaded() before this.
QPoint rowCentre(ListPane &pane, const QString &id)
{
    return rowsOf(pane)->rowRect(id).center();
}

// Reaching the end makes the list ask for its next page. Once that page is in, the maximum has
// grown and the bar is no longer at the end, so each further page needs another call.
void scrollToEnd(ListPane &pane)
{
    QScrollBar *bar = rowsOf(pane)->verticalScrollBar();
    bar->setValue(bar->maximum());
}

// Shows the pane and waits for the first page of its list.
void showLoaded(ListPaneFixture &fixture, ListPane &pane, int rows)
{
    // Showing the pane is what sends the first request. The rows reach the list model before the
    // view has laid them out, so both are waited for, and a test can then click a row at once.
    // "rows" must be at least 1, since the first row is looked up.
    render(&pane, false);
    QTRY_COMPARE(fixture.list().rows().size(), rows);
    QTRY_VERIFY(rowsOf(pane)->rowRect(fixture.list().rows().first().id).isValid());
}

// The area a widget was asked to paint, summed over its paint events.
class PaintedArea : public QObject
{
public:
    // Watches as an event filter and lets each event through, so the widget paints as usual.
    // Create it only after earlier painting has settled, or that painting is counted too.
    explicit PaintedArea(QWidget *widget) { widget->installEventFilter(this); }
    // A running total: a pixel painted in two events counts twice. The rectangles within one
    // region don't overlap, so the area of a single event is exact.
    qint64 pixels = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            for (const QRect &rect : static_cast<QPaintEvent *>(event)->region())
                pixels += qint64(rect.width()) * rect.height();
        }
        return false;
    }
};

} // namespace

// Each test builds its own fixture with its own service. An answer set with route() serves each
// matching request, while answers given to enqueue() are used up one per request, in order.
// Answers have to be in place before the pane is shown or the list reloads.
class TestListPane : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsRowsUnderDateHeadings();
    void sendsNothingUntilShown();
    void titleSortShowsNoHeadings();
    void pagesToTheEnd();
    void failedNextPageShowsMessageAndTriesAgainOnce();
    void failedReloadWithRowsShowsMessageAboveThem();
    void emptyStates_data();
    void emptyStates();
    void noMatchSearchesTheView();
    void loadingIndicators();
    void previewWidth_data();
    void previewWidth();
    void narrowPaneHidesPreview();
    void previewLeavingHandsKeyboardToList();
    void previewMakerFillsEachViewsColumn();
    void clickSelectsAndTakesKeyboard();
    void doubleClickOpens();
    void rightClickSelectsThenOpensMenu();
    void ctrlClickOpensMenu();
    void actionsButtonTogglesMenu();
    void closingMovedMenuLeavesItAlone();
    void backgroundClickKeepsSelection();
    void keyboardMovesScrollAtOnce();
    void aStepThatScrollsRepaintsOnlyWhatItBringsIn();
    void aPageBelowTheScreenRepaintsNoRowOnIt();
    void stepsRepaintTheScrollBarsHandleOnly();
    void sortChoiceReloadsAndIsRemembered();
    void unauthorisedSignsOut();
    void followsThePlace();
    void rendersAtTheUsersFontSize();
};

// Runs once before the other tests, so that dates and numbers formatted by the pane don't depend
// on the machine's locale.
void TestListPane::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestListPane::showsRowsUnderDateHeadings()
{
    ListPaneFixture fixture;
    // The arguments are the total and the page size: 30 rows fit into one page of 50, so no second
    // request mixes in.
    fixture.service.route("GET", "/api/browse", pagedRows(30, 50, datedRow));
    ListPane &pane = fixture.makePane();
    showLoaded(fixture, pane, 30);
    ItemListView *rows = rowsOf(pane);
    QAbstractItemModel *model = rows->model();
    // Each heading sits above the first row of its group and adds its height there only.
    const int plain = rows->visualRect(model->index(1, 0)).height();
    // Row 1 is the reference because it follows row 0 in the same group and has no heading. The
    // plain height holds at a text scale of 1; larger text makes rows higher, as
    // rendersAtTheUsersFontSize checks.
    QCOMPARE(plain, int(ItemRow::compactHeight));
    QVERIFY(model->index(0, 0).data(ListRowsModel::GroupStartRole).toBool());
    QCOMPARE(rows->visualRect(model->index(0, 0)).height(),
             plain + ItemRowDelegate::headingHeight());
    QCOMPARE(model->index(0, 0).data(ListRowsModel::GroupLabelRole).toString(),
             QStringLiteral("This week"));
    savePng(render(&pane, false), QStringLiteral("listpane-rows-light"));
    savePng(render(&pane, true), QStringLiteral("listpane-rows-dark"));
}

// A pane that was built but not yet shown must not load anything; the first time it is shown sends
// exactly one request.
void TestListPane::sendsNothingUntilShown()
{
    ListPaneFixture fixture;
    fixture.service.route("GET", "/api/browse", pagedRows(3, 50, datedRow));
    ListPane &pane = fixture.makePane();
    // Gives a request that might already be on its way the time to arrive, so that the zero below
    // means "none sent" and not "none here yet".
    fixture.roundTrip();
    QCOMPARE(fixture.requestsTo("/api/browse"), 0);
    render(&pane, false);
    QTRY_COMPARE(fixture.requestsTo("/api/browse"), 1);
    QTRY_COMPARE(fixture.list().rows().size(), 3);
}

void TestListPane::titleSortShowsNoHeadings()
{
    ListPaneFixture fixture;
    // The sort is remembered per view under this key. It has to be in the settings before the pane
    // is made, so that the first load already uses it.
    fixture.settings.setValue(QStringLiteral("mavix.sort.everything"), QStringLiteral("title"));
    fixture.service.route("GET", "/api/browse", pagedRows(10, 50, datedRow));
    ListPane &pane = fixture.makePane();
    showLoaded(fixture, pane, 10);
    ItemListView *rows = rowsOf(pane);
    // The rows are dated as in showsRowsUnderDateHeadings, where row 0 is higher by a heading.
    // Here row 0 has the plain height too, so it is the title sort that removes the headings.
    for (int i = 0; i < 9; ++i)
        QCOMPARE(rows->visualRect(rows->model()->index(i, 0)).height(),
                 int(ItemRow::compactHeight));
}

// 120 rows in pages of 50 arrive as 50, 100 and 120. Each request starts at the number of rows
// already loaded, which gives the offsets 0, 50 and 100.
void TestListPane::pagesToTheEnd()
{
    ListPaneFixture fixture;
    fixture.service.route("GET", "/api/browse", pagedRows(120, 50, datedRow));
    ListPane &pane = fixture.makePane();
    showLoaded(fixture, pane, 50);
    scrollToEnd(pane);
    QTRY_COMPARE(fixture.list().rows().size(), 100);
    scrollToEnd(pane);
    QTRY_COMPARE(fixture.list().rows().size(), 120);
    QCOMPARE(browseOffsets(fixture.service), (QList<qint64> {0, 50, 100}));
    // All 120 rows are in, so reaching the end once more must send nothing. The round trip gives a
    // stray request time to show up.
    scrollToEnd(pane);
    fixture.roundTrip();
    QCOMPARE(browseOffsets(fixture.service).size(), 3);
}

void TestListPane::failedNextPageShowsMessageAndTriesAgainOnce()
{
    ListPaneFixture fixture;
    // Two rows out of a total of 4 don't fill the pane, so the view asks for the next page without
    // any scrolling and runs into the failure queued below.
    fixture.service.enqueue("GET", "/api/browse", pageAnswer(QStringList {"a", "b"}, 4));
    fixture.service.enqueue("GET", "/api/browse", failure(500, "The library is resting"));
    ListPane &pane = fixture.makePane();
    showLoaded(fixture, pane, 2);
    LoadFailure *pageFailure = pane.rowsView()->pageFailure();
    QTRY_VERIFY(pageFailure->isVisible());
    QCOMPARE(pageFailure->message(), QStringLiteral("The library is resting"));
    // The two failures have separate places: one for a further page, one for a reload of the whole
    // list. Only the first may show here.
    QVERIFY(!pane.rowsView()->reloadFailure()->isVisible());
    savePng(render(&pane, false), QStringLiteral("listpane-nextpage-failed"));

    // Nothing goes out unasked: not on scrolling, not on another layout.
    const qsizetype sent = fixture.modelRequests();
    scrollToEnd(pane);
    rowsOf(pane)->doItemsLayout();
    fixture.roundTrip();
    QCOMPARE(fixture.modelRequests(), sent);

    // Queued only now, after the check that nothing goes out unasked, so that the button's request
    // is the one that gets it.
    fixture.service.enqueue("GET", "/api/browse", pageAnswer(QStringList {"c", "d"}, 4));
    QTest::mouseClick(pageFailure->retryButton(), Qt::LeftButton);
    QTRY_COMPARE(fixture.list().rows().size(), 4);
    QCOMPARE(fixture.modelRequests(), sent + 1);
    // The retry goes on from the two loaded rows instead of starting again at 0, and the rows
    // already shown stay.
    QCOMPARE(browseOffsets(fixture.service).last(), 2);
    QVERIFY(!pageFailure->isVisible());
}

void TestListPane::failedReloadWithRowsShowsMessageAboveThem()
{
    ListPaneFixture fixture;
    fixture.service.enqueue("GET", "/api/browse", pageAnswer(QStringList {"a", "b"}, 2));
    ListPane &pane = fixture.makePane();
    showLoaded(fixture, pane, 2);
    // Queued before setSort(), because changing the sort reloads the list.
    fixture.service.enqueue("GET", "/api/browse", failure(500, "Sorting is down"));
    fixture.list().setSort(ListSort::title);
    LoadFailure *banner = pane.rowsView()->reloadFailure();
    QTRY_VERIFY(banner->isVisible());
    QCOMPARE(banner->heading(), QStringLiteral("Couldn't load this list"));
    QCOMPARE(banner->message(), QStringLiteral("Sorting is down"));
    // A failed reload doesn't clear the list: the rows from the earlier load stay visible together
    // with the message.
    QVERIFY(rowsOf(pane)->isVisible());
    savePng(render(&pane, false), QStringLiteral("listpane-reload-failed"));

    // The same two rows in the opposite order, so that "b" in first place proves that the answer
    // to the retry replaced the old rows.
    fixture.service.enqueue("GET", "/api/browse", pageAnswer(QStringList {"b", "a"}, 2));
    const qsizetype sent = fixture.service.requestCount();
    QTest::mouseClick(banner->retryButton(), Qt::LeftButton);
    QTRY_VERIFY(!banner->isVisible());
    QTRY_COMPARE(fixture.service.requestCount(), sent + 1);
    QTRY_COMPARE(fixture.list().rows().first().id, QStringLiteral("b"));
}

// "view" is the raw form of a ViewID. "texts" lists the parts of the empty view in the order it
// reports them. A null note means that the note line has to stay hidden.
void TestListPane::emptyStates_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QStringList>("texts");

    const QString trashNote
        = QStringLiteral("Items here are erased for good 30 days after you trash them.");
    // Filter and failure together: the failure wins, since an answer that never came can't tell
    // whether anything matches.
    QTest::newRow("error beats a filter")
        << "everything"
        << "soup" << true << QString()
        << QStringList {"Couldn't load this list", "Nope", "Try again"};
    // The third text is the label of the search button and depends on the view. Everything offers
    // "search everything", while another view names itself, as in "search in Recently added"
    // below.
    QTest::newRow("no match on Everything")
        << "everything"
        << "soup" << false << QString()
        << QStringList {"Nothing here has every word of “soup”.", "Try fewer words, or",
                        "search everything", "to find it by meaning."};
    QTest::newRow("no match on Recently added")
        << "recent"
        << "soup" << false << QString()
        << QStringList {"Nothing here has every word of “soup”.", "Try fewer words, or",
                        "search in Recently added", "to find it by meaning."};
    QTest::newRow("empty trash") << "trash" << QString() << false << trashNote
                                 << QStringList {"Nothing here yet.",
                                                 "Things you move to the trash wait here."};
    QTest::newRow("empty hidden")
        << "hidden" << QString() << false
        << "Adult items are kept as metadata only: never read, never summarised, never searched."
        << QStringList {"Nothing here yet.", "Save a link with C, the Share sheet, or Shortcuts."};
    QTest::newRow("empty viewed") << "viewed" << QString() << false << QString()
                                  << QStringList {"Nothing here yet.",
                                                  "Things you open show up here."};
    QTest::newRow("empty archive")
        << "archived" << QString() << false << QString()
        << QStringList {"Nothing here yet.",
                        "Archive things you're done with (E). They stay searchable."};
}

void TestListPane::emptyStates()
{
    QFETCH(QString, view);
    QFETCH(QString, filter);
    QFETCH(bool, fails);
    QFETCH(QString, note);
    QFETCH(QStringList, texts);

    ListPaneFixture fixture;
    fixture.service.route("GET", "/api/browse",
                          fails ? failure(500, "Nope") : pageAnswer(QStringList {}, 0));
    ListPane &pane = fixture.makePane();
    // The place is set before the pane is shown, so that the first request is already the one for
    // this view.
    fixture.model->go(Place::view(*ViewID::fromRaw(view)));
    // A filter takes effect only after listFilterDelay on the fixture's clock, so the test moves
    // that clock instead of waiting. Queued events run first, so that whatever they set up is in
    // place before the time moves.
    if (!filter.isEmpty()) {
        fixture.list().setFilter(filter);
        QCoreApplication::processEvents();
        fixture.clock->advance(AppModel::listFilterDelay);
    }
    render(&pane, false);
    // The table holds both failing and successful loads, so either outcome ends the wait. Loading
    // must also be over, because the empty view stays hidden while a first page is on its way.
    QTRY_VERIFY(fixture.list().loadedAt().has_value() || fixture.list().error().has_value());
    QTRY_VERIFY(!fixture.list().loading());
    EmptyList *empty = pane.rowsView()->emptyList();
    QTRY_VERIFY(empty->isVisible());
    QCOMPARE(empty->texts(), texts);
    QCOMPARE(pane.rowsView()->note()->isVisible(), !note.isEmpty());
    if (!note.isEmpty())
        QCOMPARE(pane.rowsView()->note()->text(), note);
    QVERIFY(!rowsOf(pane)->isVisible());
    // The data tag is part of the name, so each table row gets its own picture: "empty trash"
    // becomes "listpane-empty-empty-trash".
    savePng(render(&pane, false),
            QStringLiteral("listpane-empty-")
                + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));
}

void TestListPane::noMatchSearchesTheView()
{
    ListPaneFixture fixture;
    fixture.service.route("GET", "/api/browse", pageAnswer(QStringList {}, 0));
    ListPane &pane = fixture.makePane();
    fixture.model->go(Place::view(ViewID::recent()));
    fixture.list().setFilter(QStringLiteral("soup"));
    QCoreApplication::processEvents();
    fixture.clock->advance(AppModel::listFilterDelay);
    render(&pane, false);
    EmptyList *empty = pane.rowsView()->emptyList();
    QTRY_COMPARE(empty->state(), EmptyList::State::NoMatch);
    QTRY_VERIFY(empty->searchButton()->isVisible());
    // The button opens the find panel with its scope set to the view the filter came up empty in,
    // so the search by meaning stays within Recently added.
    QTest::mouseClick(empty->searchButton(), Qt::LeftButton);
    QVERIFY(fixture.model->presentation().findOpen());
    QCOMPARE(fixture.model->search().scope(), ViewID::recent());
}

void TestListPane::loadingIndicators()
{
    ListPaneFixture fixture;
    // The delay keeps each load open long enough to look at its indicator. The first answer holds
    // 2 rows of 4, so the second load follows by itself, without scrolling.
    fixture.service.enqueue("GET", "/api/browse",
                            pageAnswer(QStringList {"a", "b"}, 4).withDelay(300ms));
    fixture.service.enqueue("GET", "/api/browse",
                            pageAnswer(QStringList {"c", "d"}, 4).withDelay(300ms));
    ListPane &pane = fixture.makePane();
    render(&pane, false);
    ListRowsView *view = pane.rowsView();
    // The first page: only the indicator over the empty list.
    QTRY_VERIFY(fixture.list().loading());
    QVERIFY(view->firstPageIndicator()->isVisible());
    QVERIFY(view->firstPageIndicator()->isTurning());
    QVERIFY(!view->emptyList()->isVisible());
    QVERIFY(!view->nextPageIndicator()->isVisible());
    // A further page: only the small indicator under the rows.
    QTRY_VERIFY(fixture.list().loadingMore());
    QVERIFY(!view->firstPageIndicator()->isVisible());
    QVERIFY(view->nextPageIndicator()->isVisible());
    QTRY_COMPARE(fixture.list().rows().size(), 4);
    QVERIFY(!view->nextPageIndicator()->isVisible());
}

// The room for the preview is the pane's width less 360. Below 300 there is no preview: 659 leaves
// 299, so 0. Otherwise the width is the fraction of the pane, held between 300 and the room: 1200
// × 0.8 is 960 and is cut to 840, 1000 × 0.2 is 200 and is raised to 300, and 660 × 0.8 is 528 and
// is cut to 300.
void TestListPane::previewWidth_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<qreal>("fraction");
    QTest::addColumn<int>("expected");
    QTest::newRow("off") << false << 1200.0 << 0.4 << 0;
    QTest::newRow("659 wide: room 299") << true << 659.0 << 0.4 << 0;
    QTest::newRow("660 wide: 300 whatever the fraction") << true << 660.0 << 0.8 << 300;
    QTest::newRow("1200 at 0.4") << true << 1200.0 << 0.4 << 480;
    QTest::newRow("1200 at 0.8: held to the room") << true << 1200.0 << 0.8 << 840;
    QTest::newRow("1000 at 0.2: at least 300") << true << 1000.0 << 0.2 << 300;
}

void TestListPane::previewWidth()
{
    QFETCH(bool, on);
    QFETCH(qreal, width);
    QFETCH(qreal, fraction);
    QFETCH(int, expected);
    QCOMPARE(ListPane::previewWidth(on, width, fraction), expected);
}

void TestListPane::narrowPaneHidesPreview()
{
    ListPaneFixture fixture;
    fixture.service.route("GET", "/api/browse", pagedRows(3, 50, datedRow));
    ListPane &pane = fixture.makePane({659, 400});
    render(&pane, false);
    QVERIFY(fixture.model->layout().previewHiddenForWidth());
    QVERIFY(!pane.previewColumn()->isVisible());
    // 1200 leaves enough room again, and the default fraction of 0.4 gives 480.
    pane.resize(1200, 400);
    QVERIFY(!fixture.model->layout().previewHiddenForWidth());
    // The computed width is right straight after the resize. The column gets it only when the
    // layout has run, so that one is waited for.
    QCOMPARE(pane.shownPreviewWidth(), 480);
    QTRY_COMPARE(pane.previewColumn()->width(), 480);
    fixture.model->layout().setShowPreview(false);
    // "Hidden for width" means only that the room is too small. A preview that the user has turned
    // off doesn't count, although the column is hidden in both cases.
    QVERIFY(!fixture.model->layout().previewHiddenForWidth());
    QVERIFY(!pane.previewColumn()->isVisibleTo(&pane));
}

void TestListPane::previewLeavingHandsKeyboardToList()
{
    ListPaneFixture fixture;
    fixture.service.route("GET", "/api/browse", pagedRows(3, 50, datedRow));
    ListPane &pane = fixture.makePane({1200, 400});
    render(&pane, false);
    // The preview has the keyboard when it is turned off. Keys would otherwise go to a pane that
    // is no longer there, so the list takes over at once.
    fixture.model->setPane(Pane::preview);
    fixture.model->layout().setShowPreview(false);
    QCOMPARE(fixture.model->pane(), Pane::list);

    // The opposite case: the preview goes because 600 is too narrow, but the sidebar has the
    // keyboard and must keep it. Only a keyboard that was in the preview is handed on.
    fixture.model->layout().setShowPreview(true);
    fixture.model->setPane(Pane::sidebar);
    pane.resize(600, 400);
    QCOMPARE(fixture.model->pane(), Pane::sidebar);
}

void TestListPane::previewMakerFillsEachViewsColumn()
{
    ListPaneFixture fixture;
    fixture.service.route("GET", "/api/browse", pagedRows(3, 50, datedRow));
    AppModel &model = fixture.make();
    AppModelSeed::setSidebar(model, sampleSidebar());
    // The preview maker below captures these two by reference, so they are declared before the
    // pane and outlive it.
    QList<ListModel *> lists;
    std::function<qreal()> panel;
    ListPane pane(model, [&](ListModel &list, std::function<qreal()> width, QWidget *column) {
        lists << &list;
        panel = std::move(width);
        // The new widget is a child of the column it was given, and the pane sizes it to fill that
        // column: 480 of the 1200 here.
        return new QWidget(column);
    });
    pane.resize(1200, 400);
    render(&pane, false);
    QCOMPARE(lists, QList<ListModel *>({pane.list()}));
    QCOMPARE(pane.preview()->parentWidget(), pane.previewColumn());
    QTRY_COMPARE(pane.preview()->width(), 480);
    // The function handed to the maker gives the width of the whole pane, not that of the
    // preview's column.
    QCOMPARE(panel(), 1200.0);

    // A QPointer becomes null when its widget is deleted. After the change of view it shows that
    // the old preview is already gone when go() returns, and that a new one was made for the new
    // list instead of reusing it.
    const QPointer<QWidget> first = pane.preview();
    model.go(Place::view(ViewID::topic(QStringLiteral("T2"))));
    QCOMPARE(lists.size(), 2);
    QCOMPARE(lists.last(), pane.list());
    QVERIFY(!first);
    QVERIFY(pane.preview());
}

void TestListPane::clickSelectsAndTakesKeyboard()
{
    ListPaneFixture fixture;
    fixture.service.route("GET", "/api/browse", pagedRows(5, 50, datedRow));
    ListPane &pane = fixture.makePane();
    showLoaded(fixture, pane, 5);
    // The keyboard starts in the sidebar with a filter being typed, so that the click has both to
    // take away. Typing that was left registered would keep counting after the list has the
    // keyboard.
    fixture.model->setPane(Pane::sidebar);
    fixture.model->setTyping(QStringLiteral("sidebar.filter"), true);
    QCOMPARE(fixture.list().selection(), QStringLiteral("r0"));
    // Sent to the viewport, because an item view receives its mouse events there and not on its
    // frame.
    QTest::mouseClick(rowsOf(pane)->viewport(), Qt::LeftButton, {}, rowCentre(pane, "r2"));
    QCOMPARE(fixture.list().selection(), QStringLiteral("r2"));
    QCOMPARE(fixture.model->pane(), Pane::list);
    QVERIFY(fixture.model->typingSources().isEmpty());
    // One click only selects; opening takes a double click.
    QVERIFY(fixture.model->itemPath().isEmpty());
}

void TestListPane::doubleClickOpens()
{
    ListPaneFixture fixture;
    fixture.service.route("GET", "/api/browse", pagedRows(5, 50, datedRow));
    ListPane &pane = fixture.makePane();
    showLoaded(fixture, pane, 5);
    // Worked out once, so that the click and the double click land on the same spot even if
    // selecting the row changes the view.
    const QPoint at = rowCentre(pane, "r3");
    QTest::mouseClick(rowsOf(pane)->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(rowsOf(pane)->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(fixture.list().selection(), QStringLiteral("r3"));
    QCOMPARE(fixture.model->itemPath(), QStringList {"r3"});
}

// A right click opens the row's actions as a context menu at the pointer; the key monitor's
// flag is up while it is open.
void TestListPane::rightClickSelectsThenOpensMenu()
{
    ListPaneFixture fixture;
    fixture.service.route("GET", "/api/browse", pagedRows(5, 50, datedRow));
    ListPane &pane = fixture.makePane();
    showLoaded(fixture, pane, 5);
    QTest::mouseClick(rowsOf(pane)->viewport(), Qt::RightButton, {}, rowCentre(pane, "r4"));
    QCOMPARE(fixture.list().selection(), QStringLiteral("r4"));
    // menuFor belongs to the popover of the actions button. The context menu leaves it empty and
    // raises only menuAttached.
    QCOMPARE(fixture.model->presentation().menuFor(), std::nullopt);
    RowMenu *menu = rowsOf(pane)->contextMenu();
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    QVERIFY(fixture.model->presentation().menuAttached());
    QCOMPARE(menu->item().id, QStringLiteral("r4"));
    // QMenu shows the part after the tab in its shortcut column, so the text holds both the title
    // and its key.
    QCOMPARE(menu->actions().first()->text(), QStringLiteral("Open\t↩"));
    const QPoint pointer = rowsOf(pane)->viewport()->mapToGlobal(rowCentre(pane, "r4"));
    // A few points of difference are allowed, since a menu may open slightly beside the pointer.
    QVERIFY((menu->pos() - pointer).manhattanLength() < 4);

    menu->close();
    QVERIFY(!fixture.model->presentation().menuAttached());
    QVERIFY(popoverJustClosed(*fixture.clock));
}

void TestListPane::ctrlClickOpensMenu()
{
    ListPaneFixture fixture;
    fixture.service.route("GET", "/api/browse", pagedRows(5, 50, datedRow));
    ListPane &pane = fixture.makePane();
    showLoaded(fixture, pane, 5);
    // A left click with Control has the same effect as a right click: it selects the row and opens
    // its context menu. The menu is closed at the end, so that no popup stays open into the next
    // test.
    QTest::mouseClick(rowsOf(pane)->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      rowCentre(pane, "r1"));
    QCOMPARE(fixture.list().selection(), QStringLiteral("r1"));
    QTRY_VERIFY(rowsOf(pane)->contextMenu() && rowsOf(pane)->contextMenu()->isVisible());
    QCOMPARE(rowsOf(pane)->contextMenu()->item().id, QStringLiteral("r1"));
    rowsOf(pane)->contextMenu()->close();
}

// The actions button opens the popover below itself with the first action highlighted; the
// key monitor's flag is up while it is open; Escape closes it and clears menuFor.
void TestListPane::actionsButtonTogglesMenu()
{
    ListPaneFixture fixture;
    fixture.service.route("GET", "/api/browse", pagedRows(5, 50, datedRow));
    ListPane &pane = fixture.makePane();
    showLoaded(fixture, pane, 5);
    ItemListView *rows = rowsOf(pane);
    // The selected row shows its actions button.
    const QModelIndex first = rows->indexOf(QStringLiteral("r0"));
    // The button is painted by the delegate and is no widget, so the delegate has to say where it
    // is. The visual rectangle of r0 also includes the date heading above it, which the delegate
    // takes into account.
    const QRect buttonRect
        = rows->rowDelegate()->actionsRect(rows->visualRect(first), first).toAlignedRect();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, buttonRect.center());
    QCOMPARE(fixture.model->presentation().menuFor(), QStringLiteral("r0"));
    // menuFor changes within the click, while the popover that follows it may open a moment later,
    // so only the popover is waited for.
    QTRY_VERIFY(rows->shownMenu() && rows->shownMenu()->isVisible());
    PopoverMenu *menu = rows->shownMenu();
    QCOMPARE(menu->cursorIndex(), 0);
    QCOMPARE(menu->entries().first().title, QStringLiteral("Open"));
    QVERIFY(fixture.model->presentation().menuAttached());
    // Both points are turned into global coordinates, because the popover and the list don't share
    // a coordinate system. The popover's visible surface is compared rather than its whole widget.
    const QPoint under = rows->viewport()->mapToGlobal(buttonRect.bottomLeft());
    QVERIFY(menu->mapToGlobal(menu->surfaceRect().topLeft()).y() > under.y());
    savePng(render(&pane, false), QStringLiteral("listpane-menu-open-row"));
    // A second press on the button closes it again.
    ListInteraction::toggleMenu(*fixture.model, QStringLiteral("r0"));
    QCOMPARE(fixture.model->presentation().menuFor(), std::nullopt);
    QTRY_VERIFY(!rows->shownMenu());
    QVERIFY(!fixture.model->presentation().menuAttached());

    // Setting menuFor is enough to open the popover, without a click. Escape then works the other
    // way round: closing the popover clears menuFor.
    fixture.model->presentation().setMenuFor(QStringLiteral("r0"));
    QTRY_VERIFY(rows->shownMenu());
    QTest::keyClick(rows->shownMenu(), Qt::Key_Escape);
    QCOMPARE(fixture.model->presentation().menuFor(), std::nullopt);
    QVERIFY(!fixture.model->presentation().menuAttached());
    QVERIFY(popoverJustClosed(*fixture.clock));
}

void TestListPane::closingMovedMenuLeavesItAlone()
{
    ListPaneFixture fixture;
    fixture.service.route("GET", "/api/browse", pagedRows(5, 50, datedRow));
    ListPane &pane = fixture.makePane();
    showLoaded(fixture, pane, 5);
    fixture.model->presentation().setMenuFor(QStringLiteral("r1"));
    QTRY_VERIFY(rowsOf(pane)->shownMenu());
    // The menu moves to another row without being closed first. The view has to swap the popover,
    // and the end of the one for r1 must not clear the new value.
    fixture.model->presentation().setMenuFor(QStringLiteral("r2"));
    QCOMPARE(fixture.model->presentation().menuFor(), QStringLiteral("r2"));
    QTRY_COMPARE(rowsOf(pane)->shownMenuRow(), std::optional<QString>(QStringLiteral("r2")));
    QVERIFY(fixture.model->presentation().menuAttached());
    // A late message that the menu of r1 has closed. It clears menuFor only if that still names
    // r1; here it names r2, so nothing changes. Closing the menu of r2 below does clear it.
    ListInteraction::menuClosed(*fixture.model, QStringLiteral("r1"));
    QCOMPARE(fixture.model->presentation().menuFor(), QStringLiteral("r2"));
    rowsOf(pane)->shownMenu()->close();
    QCOMPARE(fixture.model->presentation().menuFor(), std::nullopt);
}

void TestListPane::backgroundClickKeepsSelection()
{
    ListPaneFixture fixture;
    fixture.service.route("GET", "/api/browse", pagedRows(3, 50, datedRow));
    ListPane &pane = fixture.makePane();
    showLoaded(fixture, pane, 3);
    // The sidebar gets the keyboard before each of the two clicks, so that each click has to bring
    // it back to the list by itself.
    fixture.model->setPane(Pane::sidebar);
    ItemListView *rows = rowsOf(pane);
    // Below the last row, and on a date heading.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                      QPoint(100, rows->viewport()->height() - 5));
    QCOMPARE(fixture.model->pane(), Pane::list);
    fixture.model->setPane(Pane::sidebar);
    const QModelIndex first = rows->indexOf(QStringLiteral("r0"));
    // The heading is part of the first row's visual rectangle, so a point 8 below its top edge is
    // on the heading and not on the item.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {},
                      rows->visualRect(first).topLeft() + QPoint(40, 8));
    QCOMPARE(fixture.model->pane(), Pane::list);
    QCOMPARE(fixture.list().selection(), QStringLiteral("r0"));
}

// Selection-following scrolls are never animated, so that quick keys through a long list queue
// nothing: the first keyboard move of a burst, a click's selection and the quick moves after the
// first all bring their row into view at once.
void TestListPane::keyboardMovesScrollAtOnce()
{
    ListPaneFixture fixture;
    fixture.service.route("GET", "/api/browse", pagedRows(40, 50, datedRow));
    ListPane &pane = fixture.makePane();
    showLoaded(fixture, pane, 40);
    QScrollBar *bar = rowsOf(pane)->verticalScrollBar();
    ListModel &list = fixture.list();
    // Loading selected the first row. Without a selection, a step up starts from the end and lands
    // on the last row, the longest scroll there is.
    list.setSelection(std::nullopt);
    bar->setValue(0);
    QVERIFY(bar->maximum() > 0);

    // Up from no selection selects the last row.
    fixture.model->moveSelection(list, -1);
    // Checked without waiting: a scroll that was animated or queued would not have arrived yet.
    QCOMPARE(bar->value(), bar->maximum());

    list.setSelection(QStringLiteral("r0"));
    QCOMPARE(bar->value(), 0);

    list.setSelection(std::nullopt);
    // Only 50 ms pass on the fixture's clock, so this move counts as part of a quick burst.
    fixture.clock->advance(std::chrono::milliseconds(50));
    fixture.model->moveSelection(list, -1);
    QCOMPARE(bar->value(), bar->maximum());
    // Lets calls that are still queued run, then looks again: none of them may move the bar away.
    QVERIFY(queuedCallsRan(rowsOf(pane)));
    QCOMPARE(bar->value(), bar->maximum());
}

// A step past the bottom edge moves what is drawn and repaints the rows whose selection changed
// and the strip it brings in, never every row on screen.
void TestListPane::aStepThatScrollsRepaintsOnlyWhatItBringsIn()
{
    ListPaneFixture fixture;
    fixture.service.route("GET", "/api/browse", pagedRows(40, 50, datedRow));
    ListPane &pane = fixture.makePane();
    showLoaded(fixture, pane, 40);
    ItemListView *rows = rowsOf(pane);
    QScrollBar *bar = rows->verticalScrollBar();
    ListModel &list = fixture.list();
    bar->setValue(0);
    // Finds the last row that is wholly inside the viewport, so that the next step down has to
    // scroll. The 40 rows must be more than fit, or the loop would run past the last of them.
    int last = 0;
    while (rows->viewport()->rect().contains(rows->rowRect(list.rows().at(last + 1).id)))
        ++last;
    list.setSelection(list.rows().at(last).id);
    // Waits until the selection set above is drawn. Counting starts only after that, so its
    // repaint isn't added to that of the step.
    PaintCount settled(&pane);
    settled.drawn();

    const PaintedArea painted(rows->viewport());
    fixture.model->moveSelection(list, 1);
    QVERIFY(bar->value() > 0);
    QTRY_VERIFY(painted.pixels > 0);
    // Repainting every row on screen would reach the full area of the viewport. Two changed rows
    // and the strip that scrolls in stay below half of it.
    const QSize viewport = rows->viewport()->size();
    QVERIFY2(painted.pixels < qint64(viewport.width()) * viewport.height() / 2,
             qPrintable(QString::number(painted.pixels)));
}

// A page appended below the screen leaves the rows on screen as drawn, also while the footer
// takes its room during the load and gives it back after.
void TestListPane::aPageBelowTheScreenRepaintsNoRowOnIt()
{
    ListPaneFixture fixture;
    fixture.service.route("GET", "/api/browse", pagedRows(200, 50, datedRow));
    ListPane &pane = fixture.makePane();
    showLoaded(fixture, pane, 50);
    ItemListView *rows = rowsOf(pane);
    rows->verticalScrollBar()->setValue(0);
    PaintCount settled(&pane);
    settled.drawn();

    const PaintedArea painted(rows->viewport());
    (void)fixture.list().loadMore();
    QTRY_COMPARE(fixture.list().rows().size(), 100);
    QTRY_VERIFY(!fixture.list().loadingMore());
    // Waits for what is still to be painted once the footer has gone, so that the total covers the
    // whole load, from its start to the layout after it.
    settled.drawn();
    const QSize viewport = rows->viewport()->size();
    // The new rows lie below the screen, so even a quarter of the viewport is more than this
    // should need.
    QVERIFY2(painted.pixels < qint64(viewport.width()) * viewport.height() / 4,
             qPrintable(QString::number(painted.pixels)));
}

// A step of the selection that scrolls repaints the scroll bar's handle and its way, never the
// whole bar (a style fills the whole groove again); after the steps, End (which loads the next
// pages) and Home, the window shows the bar as the bar draws itself afresh.
void TestListPane::stepsRepaintTheScrollBarsHandleOnly()
{
    ListPaneFixture fixture;
    fixture.service.route("GET", "/api/browse", pagedRows(120, 50, datedRow));
    ListPane &pane = fixture.makePane();
    showLoaded(fixture, pane, 50);
    // handleKey() sends "down", "end" and "home" to the pane that has the keyboard, which has to
    // be the list.
    fixture.model->setPane(Pane::list);
    QScrollBar *bar = rowsOf(pane)->verticalScrollBar();
    ListModel &list = fixture.list();
    list.setSelection(list.rows().first().id);
    paintPending();
    const PaintedArea painted(bar);
    const qint64 wholeBar = qint64(bar->width()) * bar->height();
    // 45 steps from the first row end at index 45, still within the 50 rows of the first page.
    for (int step = 0; step < 45; ++step) {
        // Each step is measured by itself. In a total over all the steps, a single repaint of the
        // whole bar would be lost among the many small ones.
        const qint64 before = painted.pixels;
        QVERIFY(fixture.model->handleKey(QStringLiteral("down")));
        paintPending();
        QVERIFY2(painted.pixels - before < wholeBar / 2,
                 qPrintable(QStringLiteral("step %1: %2 of %3 pixels")
                                .arg(step)
                                .arg(painted.pixels - before)
                                .arg(wholeBar)));
    }
    QVERIFY(bar->value() > 0);
    // Compares what the window holds with a fresh drawing of the bar, which finds remains of an
    // old handle that the partial repaints left behind. The conversion is needed because QImage's
    // == also compares the formats.
    const auto showsFreshPaint = [bar] {
        return drawnInWindow(bar) == bar->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    };
    QVERIFY(showsFreshPaint());
    // Each End at the last loaded row loads the next page; compared once every page is in.
    for (const int rows : {100, 120}) {
        QVERIFY(fixture.model->handleKey(QStringLiteral("end")));
        QTRY_COMPARE(list.rows().size(), rows);
        QTRY_VERIFY(!list.loadingMore());
    }
    // The End before this one was pressed when fewer rows were loaded. With all 120 in, this one
    // goes to the real last row and the end of the bar.
    QVERIFY(fixture.model->handleKey(QStringLiteral("end")));
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(showsFreshPaint());
    QVERIFY(fixture.model->handleKey(QStringLiteral("home")));
    QCOMPARE(bar->value(), 0);
    QVERIFY(showsFreshPaint());
}

void TestListPane::sortChoiceReloadsAndIsRemembered()
{
    ListPaneFixture fixture;
    fixture.service.route("GET", "/api/browse", pagedRows(3, 50, datedRow));
    ListPane &pane = fixture.makePane();
    showLoaded(fixture, pane, 3);
    const qsizetype sent = fixture.service.requestCount();
    // Looked up by its object name, so the shown text can change without breaking the lookup.
    QAction *title = pane.topBar()->sortMenu()->menu()->findChild<QAction *>("list.sort.title");
    QVERIFY(title);
    title->trigger();
    QTRY_COMPARE(fixture.service.requestCount(), sent + 1);
    // The choice has to reach the service as a parameter, because the service does the sorting
    // across all pages.
    const QUrlQuery query(QString::fromUtf8(fixture.service.lastRequest().query));
    QCOMPARE(query.queryItemValue(QStringLiteral("sort")), QStringLiteral("title"));
    // The same key that titleSortShowsNoHeadings fills in advance, so a choice made here is what a
    // later pane of this view starts with.
    QCOMPARE(fixture.settings.value(QStringLiteral("mavix.sort.everything")).toString(),
             QStringLiteral("title"));
    QCOMPARE(pane.topBar()->sortMenu()->title(), QStringLiteral("Title A–Z"));
}

// A 401 is not shown as a failed load like the 500 answers in the tests above. It signs the model
// out, and the pane then lets go of its list and top bar, so both are null.
void TestListPane::unauthorisedSignsOut()
{
    ListPaneFixture fixture;
    fixture.service.route("GET", "/api/browse", failure(401, "Signed out"));
    ListPane &pane = fixture.makePane();
    render(&pane, false);
    QTRY_VERIFY(!fixture.model->signedIn());
    QTRY_VERIFY(!pane.list());
    QVERIFY(!pane.topBar());
}

void TestListPane::followsThePlace()
{
    ListPaneFixture fixture;
    fixture.service.route("GET", "/api/browse", pagedRows(3, 50, datedRow));
    ListPane &pane = fixture.makePane();
    showLoaded(fixture, pane, 3);
    fixture.model->go(Place::view(ViewID::topic(QStringLiteral("T2"))));
    // The pane changes to the new view's list within go(); the rows of that list arrive later and
    // are waited for.
    QCOMPARE(pane.list()->view(), ViewID::topic(QStringLiteral("T2")));
    // The title is the topic's name, not its key "T2".
    QCOMPARE(pane.topBar()->titleText(), QStringLiteral("Soup"));
    QTRY_COMPARE(pane.list()->rows().size(), 3);
    // Home keeps the last list; the shell shows another page there.
    fixture.model->go(Place::home());
    QCOMPARE(pane.list()->view(), ViewID::topic(QStringLiteral("T2")));
}

void TestListPane::rendersAtTheUsersFontSize()
{
    // Filled by the callback below, once per picture. The later lookup by a floating-point key
    // works because it uses the very same values of textScalesRendered.
    QMap<qreal, int> rowHeights;
    const QMap<qreal, QImage> light
        = renderAtTextScales(QStringLiteral("listpane"), [&](qreal scale, bool dark) {
              // Fixture and pane are built anew for each picture, so that the text scale applies
              // from the start and nothing measured at another scale is carried over.
              ListPaneFixture fixture;
              fixture.service.route("GET", "/api/browse", pagedRows(12, 50, datedRow));
              ListPane &pane = fixture.makePane();
              showLoaded(fixture, pane, 12);
              ItemListView *rows = rowsOf(pane);
              // Row 1 again, since row 0 includes a heading. The scaled height is rounded up: 38
              // at a scale of 1.25 would be 47.5, and so 48.
              rowHeights[scale] = rows->visualRect(rows->model()->index(1, 0)).height();
              return render(&pane, dark);
          });
    // Rows hold their larger text.
    for (const qreal scale : textScalesRendered)
        QCOMPARE(rowHeights[scale], qCeil(ItemRow::compactHeight * scale));
    QVERIFY(light[1.0] != light[1.25]);
}

QTEST_MAIN(TestListPane)
#include "tst_listpane.moc"
