// The preview beside the list over an app model at the stand-in service, on a manual clock:
// what it shows for the selection, when it makes a new detail view, what it asks the item
// store for after a rest, its header texts and the width its handle stores.

#include "appmodelfixture.h"
#include "awaittask.h"
#include "testsupport.h"
#include "uitest.h"

#include "appearance/appearance.h"
#include "item/itemdetailloader.h"
#include "item/itemdetailview.h"
#include "item/previewpane.h"
#include "item/summarysection.h"
#include "records/calendar.h"
#include "state/itemstore.h"
#include "state/listmodel.h"
#include "ui/animatedvalue.h"
#include "ui/elidedtext.h"
#include "ui/painting.h"
#include "ui/resizehandle.h"
#include "ui/textlabel.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>

// The macro specialises a Qt template, so it has to stand at global scope, ahead of the data
// functions that use these types as table columns and the tests that fetch them with QFETCH.
Q_DECLARE_METATYPE(mavix::PreviewHeaderTexts)
Q_DECLARE_METATYPE(mavix::Animation)

using namespace mavix;
using namespace mavix::test;
using namespace std::chrono_literals;

namespace {

constexpr double panelWidth = 1200;
// Compared word for word with the shown text, with the joined lines when nothing is cut and with
// the accessible name, so a change of wording in the pane has to be made here too.
const QString emptyHint
    = QStringLiteral("Pick something on the left. Press Return to open it, P to hide this panel.");

// A list of rows r0, r1, … (or the ids given) at the stand-in service; every item fetch fails
// with a 500 unless a test routes it otherwise.
struct PreviewFixture : AppModelFixture
{
    // The routes have to be in place before the model is made and the list refreshed, because the
    // refresh awaited here already reads /api/browse. When the constructor returns, the list holds
    // its rows, nothing is selected and there is no pane until showPane() makes one.
    explicit PreviewFixture(const QStringList &ids)
    {
        serveSession();
        serveRows(ids);
        for (const QString &id : ids)
            service.route("GET", "/api/items/" + id.toUtf8(),
                          ScriptedResponse::json(500, QByteArray(R"({"error":"Down"})")));
        AppModel &appModel = make();
        list = &appModel.list(ViewID::everything());
        await(list->refresh());
        // Clearing it lets a test's own first setSelection() count as the first selection, which
        // the pane treats differently from a later one: it shows the detail view without waiting.
        list->setSelection(std::nullopt); // a loaded list selects its first row
    }

    // Rows with `titleSuffix` after the titles of `edited`, of every row when none is named.
    void serveRows(const QStringList &ids, const QString &titleSuffix = {},
                   const QStringList &edited = {})
    {
        BrowseResponse page;
        for (const QString &id : ids) {
            BrowseRow row = sampleRow(id);
            // An empty `edited` means every row. With ids r0 and r1, the suffix " (edited)" and
            // `edited` = {"r0"}, the titles become "R0 (edited)" and "R1".
            if (edited.isEmpty() || edited.contains(id))
                row.title = *row.title + titleSuffix;
            row.gist = QStringLiteral("What ") + id + QStringLiteral(" is about, in a sentence.");
            page.items << row;
        }
        // The total equals the number of rows served, so this one page is the whole list.
        page.total = ids.size();
        page.limit = 50;
        // A test changes what the list holds by calling serveRows() again and refreshing. The
        // route alone changes nothing in a list that is already loaded.
        service.route("GET", "/api/browse", ScriptedResponse::json(200, QJsonValue(page.toJson())));
    }

    // The pane in a window of its own, shown.
    PreviewPane &showPane(bool dark = false)
    {
        // The pane refers to the model and the list, so it has to go before they do. As a member
        // of this struct it is destroyed before the base fixture that holds the model. The
        // callback gives a fixed panel width, so the pane's own size of 480 by 560 does not depend
        // on it.
        pane = std::make_unique<PreviewPane>(*model, *list, [] { return panelWidth; });
        pane->resize(480, 560);
        render(pane.get(), dark);
        return *pane;
    }

    // Empty when the pane has no detail view. While a header covers the old view this is still the
    // old item's id, not the selected one.
    QString shownID() const
    {
        ItemDetailView *view = pane->detailView();
        return view ? view->id() : QString();
    }

    // The item ids fetched so far, in the order the requests arrived.
    QStringList fetched() const
    {
        // Keeps only paths under /api/items/ and cuts that prefix off, so "/api/items/r1" gives
        // "r1" and the list's own /api/browse requests are left out. An id fetched twice appears
        // twice.
        QStringList ids;
        for (const RecordedRequest &request : service.requests())
            if (request.path.startsWith("/api/items/"))
                ids << QString::fromUtf8(request.path.mid(int(strlen("/api/items/"))));
        return ids;
    }

    // The item fetches begun so far, counted at the service after a round trip through the
    // model's client (so a fetch begun and not yet arrived counts too).
    qsizetype itemFetches()
    {
        // Without the round trip, a count of 0 could merely mean that a request had not arrived
        // yet, and the tests that expect no fetch would prove nothing.
        roundTrip();
        return fetched().size();
    }

    // Borrowed from the app model, which keeps it; set once in the constructor.
    ListModel *list = nullptr;
    // Null until showPane(), so shownID() may only be called after that. The handle test builds a
    // pane of its own and leaves this one null.
    std::unique_ptr<PreviewPane> pane;
};

} // namespace

// Qt Test runs the private slots one by one and pairs a test with the slot of the same name ending
// in _data, running it once for each row of that table. A test that needs a model builds its own
// PreviewFixture, so no requests, selection or clock time carry over from one to the next.
class TestPreviewPane : public QObject
{
    Q_OBJECT

private slots:
    void emptyWithoutSelection();
    void emptyHintIsWholeOrCut_data();
    void emptyHintIsWholeOrCut();
    void firstSelectionShowsAtOnce();
    void restAsksForTheItemAndItsNeighbours_data();
    void restAsksForTheItemAndItsNeighbours();
    void neighbours_data();
    void neighbours();
    void burstShowsOnlyHeaders();
    void newRowsRedrawTheHeaderOnly();
    void theShownViewTakesTheNewerRow();
    void clearingShowsTheEmptyStateAtOnce();
    void detailFadesInAfterTheRest_data();
    void detailFadesInAfterTheRest();
    void signedOutWhilePreviewing();
    void hidingForgetsTheShownItem();
    void headerTexts_data();
    void headerTexts();
    void handleStoresTheFraction_data();
    void handleStoresTheFraction();
    void keyPointsStartBesideTheirBullets();
    void renders();
};

void TestPreviewPane::emptyWithoutSelection()
{
    StillMotion still;
    PreviewFixture f({"r0", "r1"});
    PreviewPane &pane = f.showPane();
    QVERIFY(pane.emptyState()->isVisible());
    QCOMPARE(pane.emptyState()->objectName(), QStringLiteral("preview"));
    QStringList texts;
    // The comparison below depends on order: the title has to be found before the hint, and no
    // third elided text may stand in the empty state.
    for (ElidedText *text : pane.emptyState()->findChildren<ElidedText *>())
        texts << text->text();
    QCOMPARE(texts, QStringList({"Nothing selected", emptyHint}));
    QVERIFY(!pane.detailView());
    QVERIFY(!pane.header()->isVisible());
    QCOMPARE(f.itemFetches(), 0);
}

void TestPreviewPane::emptyHintIsWholeOrCut_data()
{
    // The two rows 200 wide differ only in height: at 560 the wrapped hint fits whole, at 150 it
    // has to be cut. At 90 wide it is cut even with a height of 300.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("cut");
    QTest::newRow("wide") << QSize(480, 560) << false;
    QTest::newRow("narrow, on more lines") << QSize(200, 560) << false;
    QTest::newRow("narrow and short") << QSize(200, 150) << true;
    QTest::newRow("very narrow") << QSize(90, 300) << true;
}

// However small the pane, the hint stays inside it: on as many lines as it has room for, the
// last one cut with "…", never at the pane's edges; the whole text is its tip and name.
void TestPreviewPane::emptyHintIsWholeOrCut()
{
    QFETCH(QSize, size);
    QFETCH(bool, cut);
    StillMotion still;
    PreviewFixture f({"r0"});
    PreviewPane &pane = f.showPane();
    // A widget cannot be resized below its minimum size, so the minimum is lifted first; otherwise
    // the pane could stay larger than the small sizes in the table.
    pane.setMinimumSize(0, 0);
    pane.resize(size);
    savePng(grab(&pane),
            QStringLiteral("previewpane-empty-%1x%2").arg(size.width()).arg(size.height()));
    auto *hint = pane.emptyState()->findChild<QWidget *>(QStringLiteral("preview.emptyHint"));
    QVERIFY(hint);
    // The hint's rectangle is carried into the pane's coordinates, since its own position is
    // relative to its parent and could not be compared with pane.rect().
    const QRect inPane(hint->mapTo(&pane, QPoint()), hint->size());
    QVERIFY2(pane.rect().contains(inPane), qPrintable(describe(inPane)));
    const auto *text = qobject_cast<ElidedText *>(hint);
    QVERIFY(text);
    const QStringList lines = text->shownLines();
    QCOMPARE(text->isCut(), cut);
    // Being inside the pane is not enough, as text could still be clipped by the hint's own edges.
    // So each line is measured in the hint's font against the hint's width.
    for (const QString &line : lines)
        QVERIFY2(painting::textWidth(text->font(), line) <= text->width(), qPrintable(line));
    if (cut)
        QVERIFY2(lines.last().endsWith(QChar(0x2026)), qPrintable(lines.last()));
    else
        QCOMPARE(lines.join(u' '), emptyHint);
    // Assistive technology gets the full sentence in every row of the table, also where the
    // visible lines end in "…".
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(hint);
    QVERIFY(face);
    QCOMPARE(face->text(QAccessible::Name), emptyHint);

    // The title above it, on its one line.
    auto *title = pane.emptyState()->findChild<ElidedText *>(QStringLiteral("preview.emptyTitle"));
    QVERIFY(title);
    QVERIFY(pane.rect().contains(QRect(title->mapTo(&pane, QPoint()), title->size())));
    // value(0) gives an empty string when there are no lines, and the last check then fails on it
    // instead of the test reading past the end of the list.
    const QString titleLine = title->shownLines().value(0);
    QVERIFY2(painting::textWidth(title->font(), titleLine) <= title->width(),
             qPrintable(titleLine));
    QVERIFY(titleLine == title->text() || titleLine.endsWith(QChar(0x2026)));
}

void TestPreviewPane::firstSelectionShowsAtOnce()
{
    // The clock is never advanced in this test, so whatever the pane shows comes from the row the
    // list already holds, and a fetch that waits for the rest cannot have begun.
    StillMotion still;
    PreviewFixture f({"r0", "r1", "r2"});
    PreviewPane &pane = f.showPane();
    f.list->setSelection(QStringLiteral("r1"));
    // Before any rest: the detail view of the row, ready, and nothing asked yet.
    QCOMPARE(f.shownID(), QStringLiteral("r1"));
    QVERIFY(pane.detailView()->isPreview());
    QVERIFY(pane.detailView()->isVisible());
    QVERIFY(pane.isReady());
    QCOMPARE(pane.readiness(), 1.0);
    QVERIFY(!pane.emptyState()->isVisible());
    QCOMPARE(f.itemFetches(), 0);
}

void TestPreviewPane::restAsksForTheItemAndItsNeighbours_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QStringList>("asked"); // the item, then its neighbours
    QTest::newRow("middle") << QStringList {"r0", "r1", "r2"} << "r1"
                            << QStringList {"r1", "r0", "r2"};
    QTest::newRow("first") << QStringList {"r0", "r1", "r2"} << "r0" << QStringList {"r0", "r1"};
    QTest::newRow("last") << QStringList {"r0", "r1", "r2"} << "r2" << QStringList {"r2", "r1"};
    QTest::newRow("only") << QStringList {"r0"} << "r0" << QStringList {"r0"};
    // A selection the list does not hold: the item itself, nothing around it.
    QTest::newRow("not listed") << QStringList {"r0", "r1"} << "r9" << QStringList {"r9"};
}

void TestPreviewPane::restAsksForTheItemAndItsNeighbours()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, selected);
    QFETCH(QStringList, asked);
    StillMotion still;
    PreviewFixture f(rows);
    // The fixture routes only the ids of its rows, and r9 is in none of them. It needs a failing
    // answer of its own for the failure check at the end.
    f.service.route("GET", "/api/items/r9",
                    ScriptedResponse::json(500, QByteArray(R"({"error":"Down"})")));
    f.showPane();
    // Only requests made from here on are counted, so the numbers below belong to the selection
    // alone.
    f.service.clearRequests();
    f.list->setSelection(selected);
    // One millisecond short of the pause nothing may have been asked; the next millisecond
    // completes it. Together the two steps pin the pause to its exact length.
    f.clock->advance(PreviewPane::followPause - 1ms);
    QCOMPARE(f.itemFetches(), 0);
    f.clock->advance(1ms);
    QCOMPARE(f.itemFetches(), asked.size());
    QTRY_COMPARE(f.fetched().size(), asked.size());
    QStringList fetched = f.fetched();
    // Compared as sets because the order of arrival is not part of the promise. With the sizes
    // already equal, equal sets also mean that no id was fetched twice.
    QCOMPARE(QSet<QString>(fetched.cbegin(), fetched.cend()),
             QSet<QString>(asked.cbegin(), asked.cend()));
    // The item was asked for with reporting: its failure is recorded for the detail view.
    QTRY_VERIFY(f.model->items().failure(selected));
}

void TestPreviewPane::neighbours_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("expected");
    const QStringList three {"a", "b", "c"};
    QTest::newRow("middle: before, then after") << three << "b" << QStringList {"a", "c"};
    QTest::newRow("first") << three << "a" << QStringList {"b"};
    QTest::newRow("last") << three << "c" << QStringList {"b"};
    QTest::newRow("only") << QStringList {"a"} << "a" << QStringList {};
    QTest::newRow("not listed") << three << "x" << QStringList {};
    // Both rows named "a" have "b" as their only neighbour. One "b" is expected, not one for each
    // twin.
    QTest::newRow("first of twins") << QStringList {"a", "b", "a"} << "a" << QStringList {"b"};
}

void TestPreviewPane::neighbours()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, id);
    QFETCH(QStringList, expected);
    QList<BrowseRow> listed;
    for (const QString &each : rows)
        listed << sampleRow(each);
    // Called on the class with plain rows, so this table needs neither a model nor a shown pane.
    QCOMPARE(PreviewPane::neighbours(listed, id), expected);
}

void TestPreviewPane::burstShowsOnlyHeaders()
{
    StillMotion still;
    const QStringList ids {"r0", "r1", "r2", "r3", "r4", "r5", "r6"};
    PreviewFixture f(ids);
    PreviewPane &pane = f.showPane();
    f.list->setSelection(QStringLiteral("r0"));
    f.clock->advance(PreviewPane::followPause);
    // A QPointer turns null when its view is destroyed, so the check after the burst can tell that
    // the old view is gone without touching freed memory.
    const QPointer<ItemDetailView> first = pane.detailView();
    const qsizetype asked = f.itemFetches();
    // r0 is the first row, so its rest asks for itself and r1 only. This is the base for the
    // counts that follow.
    QCOMPARE(asked, 2);

    // Five moves, each within the pause of the one before: headers only.
    for (int i = 1; i <= 5; ++i) {
        // Each move changes the header at once, while the detail view stays the same hidden object
        // and shown() still names r0. The selected item and the shown item differ until the
        // selection rests.
        f.list->setSelection(ids[i]);
        QCOMPARE(pane.header()->texts().title, ids[i].toUpper());
        QVERIFY(pane.header()->isVisible());
        QVERIFY(!pane.isReady());
        QAccessibleInterface *header = QAccessible::queryAccessibleInterface(pane.header());
        QVERIFY(header->state().invisible); // never read out
        QCOMPARE(header->childCount(), 0);
        QCOMPARE(pane.readiness(), 0.0);
        QVERIFY(!pane.detailView()->isVisible()); // transparent and out of reach
        QCOMPARE(pane.detailView(), first.data());
        QCOMPARE(pane.shown()->id, QStringLiteral("r0"));
        // Each step stops 20 ms short of the pause. Every move starts the wait afresh, so the 20
        // ms after the loop complete the wait of the fifth move and of no earlier one.
        f.clock->advance(PreviewPane::followPause - 20ms);
    }
    QCOMPARE(f.itemFetches(), asked);

    // The rest after the fifth: its detail view replaces the first; the store is asked.
    f.clock->advance(20ms);
    QVERIFY(!first);
    QCOMPARE(f.shownID(), QStringLiteral("r5"));
    QVERIFY(pane.isReady());
    // Three more fetches: r5 and its neighbours r4 and r6. The rows r2 and r3, passed over in the
    // burst, are never asked for, and the total at the service is 2 + 3 = 5.
    QCOMPARE(f.itemFetches(), asked + 3);
    QTRY_COMPARE(f.fetched().size(), 2 + 3);
    const QStringList fetched = f.fetched();
    QCOMPARE(QSet<QString>(fetched.cbegin(), fetched.cend()),
             QSet<QString>({"r0", "r1", "r5", "r4", "r6"}));
}

void TestPreviewPane::newRowsRedrawTheHeaderOnly()
{
    StillMotion still;
    PreviewFixture f({"r0", "r1"});
    PreviewPane &pane = f.showPane();
    f.list->setSelection(QStringLiteral("r0"));
    f.clock->advance(PreviewPane::followPause);
    // A second selection without a rest leaves the header standing for r1, which is the state
    // whose redraws are counted here.
    f.list->setSelection(QStringLiteral("r1"));
    const qsizetype asked = f.itemFetches();
    PaintCount paints(pane.header());
    const int drawn = paints.drawn();
    // Half of the pause passes before the refreshes and half after them, so the end of the test
    // can tell whether new rows disturbed the wait.
    f.clock->advance(PreviewPane::followPause / 2);

    // The same rows again: nothing to redraw.
    await(f.list->refresh());
    QCOMPARE(paints.drawn(), drawn);
    // Another row's new title: the rows changed, the header's texts did not.
    f.serveRows({"r0", "r1"}, QStringLiteral(" (edited)"), {"r0"});
    await(f.list->refresh());
    // Proves that the changed rows did reach the list. Otherwise an unchanged paint count could
    // just mean that the refresh brought nothing new.
    QCOMPARE(f.list->rows().first().title.value_or(QString()), QStringLiteral("R0 (edited)"));
    QCOMPARE(paints.drawn(), drawn);
    // A new title for the selected row: drawn again, and the wait goes on where it was.
    f.serveRows({"r0", "r1"}, QStringLiteral(" (edited)"));
    await(f.list->refresh());
    QCOMPARE(pane.header()->texts().title, QStringLiteral("R1 (edited)"));
    QVERIFY(paints.drawn() > drawn);
    QCOMPARE(f.itemFetches(), asked);
    // The second half completes the wait that began with the selection. Had a refresh started it
    // again, the pane would still hold r0 here.
    f.clock->advance(PreviewPane::followPause / 2);
    QCOMPARE(f.shownID(), QStringLiteral("r1"));
    QTRY_VERIFY(f.model->items().failure(QStringLiteral("r1")));
}

// Until its detail comes, the view of the selected item shows the newest copy of its row, in
// the same view.
void TestPreviewPane::theShownViewTakesTheNewerRow()
{
    StillMotion still;
    PreviewFixture f({"r0", "r1"});
    PreviewPane &pane = f.showPane();
    f.list->setSelection(QStringLiteral("r0"));
    const QPointer<ItemDetailView> view = pane.detailView();
    QVERIFY(view);
    // The clock has not moved, so no detail has been asked for and the view still works from the
    // row it was given.
    QCOMPARE(view->loader().content(), ItemDetailLoader::Content::placeholder);

    f.serveRows({"r0", "r1"}, QStringLiteral(" (edited)"));
    await(f.list->refresh());
    // Only the placeholder is swapped. The same pointer shows that the view was not built anew,
    // which would lose whatever state it held.
    QCOMPARE(pane.detailView(), view.data());
    QCOMPARE(view->loader().placeholder()->displayTitle(), QStringLiteral("R0 (edited)"));
}

void TestPreviewPane::clearingShowsTheEmptyStateAtOnce()
{
    // StillMotion is left out here on purpose of the check below: readiness has to be 0 straight
    // after the clearing, without a fade to wait for.
    PreviewFixture f({"r0", "r1"});
    PreviewPane &pane = f.showPane();
    f.list->setSelection(QStringLiteral("r1"));
    f.clock->advance(PreviewPane::followPause);
    QVERIFY(pane.isReady());
    f.list->setSelection(std::nullopt);
    QVERIFY(pane.emptyState()->isVisible());
    QVERIFY(!pane.detailView());
    QVERIFY(!pane.shown());
    QCOMPARE(pane.readiness(), 0.0);
}

void TestPreviewPane::detailFadesInAfterTheRest_data()
{
    QTest::addColumn<bool>("reduceMotion");
    QTest::addColumn<Animation>("fade");
    QTest::newRow("ease-out") << false << Animation {Animation::Curve::EaseOut, 0.15};
    QTest::newRow("reduce motion") << true << Motion::reduced();
}

void TestPreviewPane::detailFadesInAfterTheRest()
{
    QFETCH(bool, reduceMotion);
    QFETCH(Animation, fade);
    Appearance::instance().setReduceMotion(reduceMotion);
    // Appearance is shared by the whole program, and a failing QVERIFY or QCOMPARE returns from
    // the function early. The guard puts the setting back on those paths too, so later tests do
    // not inherit it.
    const auto restore = qScopeGuard([] { Appearance::instance().setReduceMotion(false); });
    PreviewFixture f({"r0", "r1"});
    PreviewPane &pane = f.showPane();
    f.list->setSelection(QStringLiteral("r0"));
    QCOMPARE(pane.readiness(), 1.0); // the first selection: at once
    f.list->setSelection(QStringLiteral("r1"));
    QCOMPARE(pane.readiness(), 0.0); // losing the detail view: at once
    f.clock->advance(PreviewPane::followPause);
    // The new view fades in over the header, then the header is gone.
    QCOMPARE(f.shownID(), QStringLiteral("r1"));
    // Read before the event loop runs again, while the fade has begun but not ended. Both rows
    // expect a running animation, so reduced motion means another fade here, not none.
    QVERIFY(pane.readiness() < 1.0);
    QCOMPARE(pane.readinessRun().runningAnimation(), fade);
    QVERIFY(pane.header()->isVisible());
    // The manual clock only ends the rest; it is not advanced for the fade. QTRY_COMPARE keeps the
    // event loop running until the fade is over.
    QTRY_COMPARE(pane.readiness(), 1.0);
    QVERIFY(!pane.header()->isVisible());
    // During the wait the old view is out of reach of the mouse; once fully shown, the new one has
    // to take clicks again.
    QVERIFY(!pane.detailView()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

void TestPreviewPane::signedOutWhilePreviewing()
{
    StillMotion still;
    PreviewFixture f({"r0", "r1"});
    // Replaces the fixture's 500 for r1 alone. The neighbour r0 still answers 500, so the sign-out
    // has to come from the 401.
    f.service.route("GET", "/api/items/r1",
                    ScriptedResponse::json(401, QByteArray(R"({"error":"Signed out"})")));
    f.showPane();
    f.list->setSelection(QStringLiteral("r1"));
    // Selecting by itself sends nothing, so the session still stands until the rest is over and
    // the item is asked for.
    QVERIFY(f.model->signedIn());
    f.clock->advance(PreviewPane::followPause);
    QTRY_VERIFY(!f.model->signedIn());
}

void TestPreviewPane::hidingForgetsTheShownItem()
{
    StillMotion still;
    PreviewFixture f({"r0", "r1"});
    PreviewPane &pane = f.showPane();
    f.list->setSelection(QStringLiteral("r0"));
    f.clock->advance(PreviewPane::followPause);
    pane.hide();
    QVERIFY(!pane.shown());
    QVERIFY(!pane.detailView());
    // Counted after hiding, so the fetches for r0 and its neighbour are already in the number and
    // any growth would come from the hidden pane.
    const qsizetype asked = f.itemFetches();
    f.list->setSelection(QStringLiteral("r1"));
    f.clock->advance(PreviewPane::followPause);
    QCOMPARE(f.itemFetches(), asked); // hidden: nothing follows
    pane.show();
    QCOMPARE(f.shownID(), QStringLiteral("r1")); // shown again: the selection at once
}

void TestPreviewPane::headerTexts_data()
{
    QTest::addColumn<BrowseRow>("row");
    QTest::addColumn<PreviewHeaderTexts>("expected");

    // Each row below is a copy of an earlier one with a few fields changed, so a change here or in
    // a copy carries on into the rows built from it. The date, for instance, stays 1 March 2026
    // throughout.
    BrowseRow row = sampleRow(QStringLiteral("a"));
    // The markup characters are expected back unchanged: the header's title is plain text, neither
    // escaped nor stripped.
    row.title = QStringLiteral("Soup & <b>bread</b>");
    row.canonicalUrl = QStringLiteral("https://example.com/soup");
    row.firstSavedAt = QStringLiteral("2026-03-01T10:00:00Z");
    row.gist = QStringLiteral("A gist");
    row.description = QStringLiteral("A description");
    QTest::newRow("title, site, gist")
        << row << PreviewHeaderTexts {"Soup & <b>bread</b>", "example.com/soup", "1 Mar", "A gist"};

    BrowseRow plain = row;
    plain.title.reset();
    plain.canonicalUrl = QStringLiteral("http://example.com/a");
    plain.gist.reset();
    QTest::newRow("no title: the address; plain web scheme; description for the gist")
        << plain
        << PreviewHeaderTexts {"http://example.com/a", "example.com/a", "1 Mar", "A description"};

    BrowseRow secure = plain;
    secure.canonicalUrl = QStringLiteral("https://example.com/a");
    secure.description.reset();
    QTest::newRow("no title, secure scheme, neither gist nor description")
        << secure
        << PreviewHeaderTexts {"https://example.com/a", "example.com/a", "1 Mar", std::nullopt};

    BrowseRow inside = secure;
    inside.canonicalUrl = QStringLiteral("example.com/go?to=https://other.org");
    QTest::newRow("a scheme only goes at the start")
        << inside
        << PreviewHeaderTexts {"example.com/go?to=https://other.org",
                               "example.com/go?to=https://other.org", "1 Mar", std::nullopt};

    BrowseRow bare = secure;
    bare.canonicalUrl.reset();
    QTest::newRow("neither title nor address")
        << bare << PreviewHeaderTexts {"Untitled", std::nullopt, "1 Mar", std::nullopt};

    BrowseRow titled = bare;
    titled.title = QStringLiteral("Notes");
    QTest::newRow("a title without an address: no site")
        << titled << PreviewHeaderTexts {"Notes", std::nullopt, "1 Mar", std::nullopt};

    BrowseRow original = titled;
    // Both dates are set, and 4 July 2025 wins over the first save of 1 March 2026. The year is
    // written because the test's "now" lies in 2026; for the other rows it is left out.
    original.originalAddedAt = QStringLiteral("2025-07-04T08:00:00Z");
    QTest::newRow("the original save first, with its year when not this year")
        << original << PreviewHeaderTexts {"Notes", std::nullopt, "4 Jul 2025", std::nullopt};
}

void TestPreviewPane::headerTexts()
{
    QFETCH(BrowseRow, row);
    QFETCH(PreviewHeaderTexts, expected);
    Calendar calendar;
    // A fixed locale gives the day before the month, as in "1 Mar", whatever the settings of the
    // machine running the test.
    calendar.locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
    // The present is passed in rather than read from the system, so the rows without a year do not
    // start failing when the year changes.
    const QDateTime now(QDate(2026, 3, 15), QTime(12, 0), Qt::UTC);
    const PreviewHeaderTexts texts = PreviewHeaderTexts::of(row, now, calendar);
    QCOMPARE(texts.title, expected.title);
    QCOMPARE(texts.site, expected.site);
    QCOMPARE(texts.date, expected.date);
    QCOMPARE(texts.gist, expected.gist);
}

void TestPreviewPane::handleStoresTheFraction_data()
{
    QTest::addColumn<double>("panel");
    QTest::addColumn<int>("paneWidth");
    QTest::addColumn<int>("travel"); // towards the trailing side; 0: a double click
    QTest::addColumn<double>("expected");
    // Leftward travel is negative and widens the pane: 480 + 100 = 580 of 1200. In the next row
    // 480 - 230 = 250 is held at 300. In the third, 480 + 300 = 780 is held at 540, which leaves
    // the list 360 of 900.
    QTest::newRow("100 wider") << 1200.0 << 480 << -100 << 580.0 / 1200;
    QTest::newRow("narrower than the least width") << 1200.0 << 480 << 230 << 300.0 / 1200;
    QTest::newRow("into the list's room") << 900.0 << 480 << -300 << 540.0 / 900;
    QTest::newRow("double click") << 1200.0 << 600 << 0 << 0.4;
}

void TestPreviewPane::handleStoresTheFraction()
{
    QFETCH(double, panel);
    QFETCH(int, paneWidth);
    QFETCH(int, travel);
    QFETCH(double, expected);
    StillMotion still;
    PreviewFixture f({"r0"});
    // None of the expected fractions is 0.5, so the final comparison can only pass if the handle
    // has stored something.
    f.model->layout().setPreviewWidthFraction(0.5);

    // The pane in its column beside the list's room, as the list pane lays it out.
    QWidget host;
    // Declared after the fixture, so the host and the pane inside it are destroyed first, while
    // the model and list they refer to still exist.
    host.resize(int(panel), 560);
    auto *column = new QWidget(&host);
    // The column ends at the host's trailing edge: with a panel of 1200 and a pane of 480 it
    // starts at 720, and what lies left of it is the list's room.
    column->setGeometry(int(panel) - paneWidth, 0, paneWidth, 560);
    auto *fill = new QVBoxLayout(column);
    fill->setContentsMargins(0, 0, 0, 0);
    auto *pane = new PreviewPane(
        *f.model, *f.list, [panel] { return panel; }, column);
    fill->addWidget(pane);
    render(&host, false);
    ResizeHandle *handle = pane->handle();
    // The handle belongs to the window, not to the pane, because it starts handleLead to the left
    // of the pane's edge and a child widget would be clipped there.
    QCOMPARE(handle->parentWidget(), &host);
    QCOMPARE(
        handle->geometry(),
        QRect(int(panel) - paneWidth - PreviewPane::handleLead, 0, ResizeHandle::handleWidth, 560));
    QCOMPARE(handle->value(), double(paneWidth));
    QCOMPARE(f.model->layout().previewWidthFraction(), 0.5); // laying out stores nothing

    // Taken once, in global coordinates, so the travel is measured from a fixed point even if the
    // handle moves along with the drag.
    const QPointF start = handle->mapToGlobal(QPointF(handle->rect().center()));
    if (travel == 0) {
        QTest::mouseDClick(handle, Qt::LeftButton, {}, handle->rect().center());
    } else {
        sendLeftButton(handle, QEvent::MouseButtonPress, start);
        sendLeftButton(handle, QEvent::MouseMove, start + QPointF(travel, 0));
        sendLeftButton(handle, QEvent::MouseButtonRelease, start + QPointF(travel, 0));
    }
    // QCOMPARE allows for rounding between doubles, so a quotient such as 580.0 / 1200 can be
    // compared directly.
    QCOMPARE(f.model->layout().previewWidthFraction(), expected);
}

namespace {

// The first row in `area` of `image` where something is drawn over `background`.
int firstInkedRow(const QImage &image, const QRect &area, const QColor &background)
{
    // Goes from the top down, so the first hit is the topmost row. QRect's bottom() and right()
    // are the last pixels inside it, hence "<=". The tolerance keeps slight differences from the
    // background from counting as ink.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (!closeTo(image.pixelColor(x, y), background, 24))
                return y;
    return -1;
}

} // namespace

// Moving to the next item (j) shows its key points with each bullet beside its text's first
// line, long points wrapped or not.
void TestPreviewPane::keyPointsStartBesideTheirBullets()
{
    StillMotion still;
    PreviewFixture f({"r0", "r1"});
    QJsonObject detail = QJsonDocument::fromJson(fixture("records/item-detail.json")).object();
    const QJsonArray points {QStringLiteral("A first point long enough to wrap onto a second line "
                                            "and a third one in the preview's column"),
                             QStringLiteral("Short"),
                             QStringLiteral("Another long point that also wraps in the column "
                                            "where the preview shows it")};
    // The record carries its key points as a string that itself holds JSON, so the array is
    // written out and stored as text rather than nested as an array.
    detail["key_points_json"]
        = QString::fromUtf8(QJsonDocument(points).toJson(QJsonDocument::Compact));
    for (const QString &id : {QStringLiteral("r0"), QStringLiteral("r1")}) {
        // Both items share one body, so the id has to be set for each before the answer is written
        // out.
        detail["id"] = id;
        f.service.route("GET", "/api/items/" + id.toUtf8(),
                        ScriptedResponse::json(200, QJsonDocument(detail).toJson()));
    }
    PreviewPane &pane = f.showPane();
    for (const QString &id : {QStringLiteral("r0"), QStringLiteral("r1")}) {
        f.list->setSelection(id);
        f.clock->advance(PreviewPane::followPause);
        // Waits for the fade-in, the right item and the loaded page together; any one alone could
        // already be true of the item before or of a view still without its detail.
        QTRY_VERIFY(pane.isReady() && f.shownID() == id && pane.detailView()->page());
    }
    // Looked up only after the loop, since the view made for r0 is replaced when r1 comes to rest.
    auto *summary = pane.detailView()->findChild<SummarySection *>();
    QVERIFY(summary);
    QTRY_VERIFY(summary->isVisible());
    // Calls still waiting in the event queue get their turn before the picture is taken, so that
    // it shows the settled layout.
    QVERIFY(queuedCallsRan(&pane));
    const QImage image = grab(&pane);
    savePng(image, "previewpane-keypoints");
    const QColor background = backgroundOf(image, &pane, summary);
    int checked = 0;
    for (const QLabel *bullet : summary->findChildren<QLabel *>()) {
        if (bullet->text() != QStringLiteral("•"))
            continue;
        // The point's text stands right of its bullet, in the same row.
        const QRect bulletArea(bullet->mapTo(&pane, QPoint()), bullet->size());
        const QLabel *text = nullptr;
        for (const QLabel *other : summary->findChildren<QLabel *>())
            if (other->text() != bullet->text() && other->y() == bullet->y()
                && other->parentWidget() == bullet->parentWidget())
                text = other;
        QVERIFY(text);
        const QRect textArea(text->mapTo(&pane, QPoint()), text->size());
        const int bulletTop = firstInkedRow(image, bulletArea, background);
        const int textTop = firstInkedRow(image, textArea, background);
        // Half a line height allows for a bullet's ink starting lower than a letter's, yet catches
        // a bullet centred against a point of several lines.
        QVERIFY2(std::abs(bulletTop - textTop) <= bullet->fontMetrics().height() / 2,
                 qPrintable(QStringLiteral("%1: bullet at %2, text at %3")
                                .arg(text->text())
                                .arg(bulletTop)
                                .arg(textTop)));
        ++checked;
    }
    // One bullet for each of the three points. Without this count, a summary in which no bullet
    // was found would pass.
    QCOMPARE(checked, 3);
}

void TestPreviewPane::renders()
{
    StillMotion still;
    for (const bool dark : {false, true}) {
        const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // A new fixture for each look, so the dark round also starts with an empty pane and an
        // item not yet fetched.
        PreviewFixture f({"r0", "itm_01", "r2"});
        f.service.route("GET", "/api/items/itm_01",
                        ScriptedResponse::json(200, fixture("records/item-detail.json")));
        PreviewPane &pane = f.showPane(dark);
        QImage empty = grab(&pane);
        QVERIFY(drawnIn(empty, dark));
        savePng(empty, "previewpane-empty-" + look);

        // The first selection shows its detail view at once, so r0 has to come first for the move
        // to itm_01 to leave the bare header in the picture.
        f.list->setSelection(QStringLiteral("r0"));
        f.clock->advance(PreviewPane::followPause);
        f.list->setSelection(QStringLiteral("itm_01"));
        QVERIFY(pane.header()->isVisible());
        savePng(grab(&pane), "previewpane-header-" + look);

        f.clock->advance(PreviewPane::followPause);
        // Waits until the store holds the item, so that the last picture is not taken while its
        // answer is still on the way.
        QTRY_VERIFY(f.model->items().cached(QStringLiteral("itm_01")));
        QVERIFY(pane.isReady());
        savePng(grab(&pane), "previewpane-detail-" + look);
    }
}

// Supplies main() with an application object and runs the class above. The moc file included after
// it is needed because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestPreviewPane)
#include "tst_previewpane.moc"
