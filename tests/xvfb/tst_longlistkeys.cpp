// A heavy user's library at the sample service, driven with real keys through the X server
// (XTEST, US layout) on the main window: the item list keeps the selected row in view through
// hundreds of loaded rows, and Page Up and Page Down move by what the list and the sidebar show,
// at the default text size and at a larger one.

#include "endtoendfixture.h"
#include "mainwindowstage.h"
#include "testsupport.h"
#include "visiblerows.h"
#include "xcb/realkeys.h"

#include "appcore/appmodel.h"
#include "library/itemlistview.h"
#include "library/sidebarlinesmodel.h"
#include "library/sidebarpane.h"
#include "records/place.h"
#include "state/listmodel.h"
#include "state/sidebarcursor.h"
#include "ui/motion.h"

#include <QApplication>
#include <QListView>
#include <QProcess>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>

#include <X11/keysym.h>

using namespace mavix;
using namespace mavix::test;

namespace {

// Enough items that Everything pages well past 300 rows.
constexpr qsizetype libraryItems = 900;
// A window whose list shows a dozen rows and whose sidebar overflows.
constexpr QSize smallWindow {1000, 560};

bool strike(KeySymbol key)
{
    return typeChord({}, key);
}

} // namespace

class TestLongListKeys : public QObject
{
    Q_OBJECT

    EndToEndFixture m_fixture {[] {
        SampleService::Options options;
        options.items = libraryItems;
        return options;
    }()};
    std::unique_ptr<MainWindowStage> m_stage;

    ListModel &everything() const { return m_stage->everything(); }
    ItemListView &rows() const { return *m_stage->shownRows(); }
    int selectedRow() const
    {
        return everything().selection() ? int(everything().indexOf(*everything().selection())) : -1;
    }

    // A fresh start at Everything, its first page from the service, the list holding the
    // keyboard and its first row selected by a key.
    void startAtEverything()
    {
        m_stage.reset();
        m_stage = std::make_unique<MainWindowStage>(m_fixture, smallWindow);
        QVERIFY(m_stage->openAtEverything());
        QTRY_VERIFY(!everything().fromCache() && !everything().loading());
        QCOMPARE(m_stage->model().pane(), Pane::list);
        everything().setSelection(std::nullopt);
        QVERIFY(strike(XK_Down));
        QTRY_COMPARE(selectedRow(), 0);
    }

    // The selected row is wholly on screen, and stays there once what the move queued has run.
    void expectSelectionShown()
    {
        QTRY_VERIFY2(rowFullyShown(rows(), selectedRow()),
                     qPrintable(QStringLiteral("row %1 of %2 is off screen")
                                    .arg(selectedRow())
                                    .arg(everything().rows().size())));
        QVERIFY(queuedCallsRan(&rows()));
        QVERIFY(queuedCallsRan(&rows()));
        QVERIFY(rowFullyShown(rows(), selectedRow()));
    }

    // End, once a page has come after each press, until more than `rows` rows are loaded.
    void endUntilPast(qsizetype rows)
    {
        while (everything().rows().size() <= rows) {
            QVERIFY(everything().hasMore());
            const qsizetype loaded = everything().rows().size();
            QVERIFY(strike(XK_End));
            QTRY_COMPARE(selectedRow(), int(loaded - 1));
            QTRY_VERIFY(everything().rows().size() > loaded && !everything().loadingMore());
            expectSelectionShown();
            if (QTest::currentTestFailed())
                return;
        }
    }

    // "g" and then the place's letter, waiting for the place to change.
    void goTo(KeySymbol letter, const Place &place)
    {
        QVERIFY(strike(XK_g));
        QVERIFY(strike(letter));
        QTRY_VERIFY(m_stage->model().place() == place);
    }

    // Strikes the key and waits for the selection to move.
    void moveBy(KeySymbol key)
    {
        const int from = selectedRow();
        QVERIFY(strike(key));
        QTRY_VERIFY(selectedRow() != from);
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QCOMPARE(QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("us")}), 0);
        Motion::setAnimationsEnabled(false);
        QVERIFY2(m_fixture.isRunning(), qPrintable(m_fixture.failure()));
        m_fixture.signIn(QStringLiteral("heavy@example.com"));
    }

    void cleanup() { m_stage.reset(); }

    // End, once a page has come after each press, until more than 300 rows are loaded; then
    // every moving key, and a click followed by Page Down: the selected row is always in view.
    void theListFollowsTheKeyboardThroughLongLists()
    {
        startAtEverything();
        // Motion as a user sees it: the first key of a burst may animate.
        Motion::setAnimationsEnabled(true);
        const auto still = qScopeGuard([] { Motion::setAnimationsEnabled(false); });
        endUntilPast(300);
        if (QTest::currentTestFailed())
            return;
        for (const KeySymbol key : {XK_End, XK_Up, XK_k, XK_Prior, XK_Prior, XK_Down, XK_j, XK_Next,
                                    XK_Home, XK_End, XK_Next}) {
            if (key == XK_Next && selectedRow() == everything().rows().size() - 1)
                continue;
            moveBy(key);
            expectSelectionShown();
            if (QTest::currentTestFailed())
                return;
        }

        // A click on a row on screen, then Page Down: the view goes on from there.
        const int clicked = selectedRow() - 3;
        QVERIFY(rowFullyShown(rows(), clicked));
        const QRect rect = rows().visualRect(rows().model()->index(clicked, 0));
        QTest::mouseClick(rows().viewport(), Qt::LeftButton, {}, rect.center());
        QTRY_COMPARE(selectedRow(), clicked);
        moveBy(XK_Next);
        expectSelectionShown();
    }

    void aPageIsWhatIsOnScreen_data()
    {
        QTest::addColumn<int>("pixelSize"); // of the application font; 0 keeps the default
        QTest::newRow("default text") << 0;
        QTest::newRow("20 px text") << 20;
    }

    // Page Down and Page Up in the list and in the sidebar: each moves across what the view
    // shows, no further and no less, and the row reached is on screen.
    void aPageIsWhatIsOnScreen()
    {
        QFETCH(int, pixelSize);
        const QFont defaultFont = QApplication::font();
        const auto restore = qScopeGuard([defaultFont] { QApplication::setFont(defaultFont); });
        if (pixelSize > 0) {
            QFont larger = defaultFont;
            larger.setPixelSize(pixelSize);
            QApplication::setFont(larger);
        }
        startAtEverything();

        const auto anyRow = [](int) {
            return true;
        };
        for (const KeySymbol key : {XK_Next, XK_Next, XK_Next, XK_Prior, XK_Prior}) {
            const int from = selectedRow();
            moveBy(key);
            expectSelectionShown();
            QCOMPARE(pageMoveProblem(rows(), from, selectedRow(), anyRow), QString());
        }

        auto *sidebar = m_stage->window().findChild<SidebarPane *>();
        QVERIFY(strike(XK_Left));
        QTRY_COMPARE(m_stage->model().pane(), Pane::sidebar);
        SidebarLinesModel &lines = *sidebar->lines();
        QListView &lineView = *sidebar->lineView();
        QVERIFY(lineView.verticalScrollBar()->maximum() > 0);
        const SidebarCursor &cursor = m_stage->model().sidebarCursor();
        const auto cursorLine = [&] {
            for (int row = 0; row < lines.rowCount(); ++row)
                if (cursor.cursor() && lines.item(row).stop == cursor.cursor())
                    return row;
            return -1;
        };
        const auto hasStop = [&lines](int row) {
            return lines.item(row).stop.has_value();
        };
        for (const KeySymbol key : {XK_Next, XK_Next, XK_Prior}) {
            const int from = cursorLine();
            QVERIFY(strike(key));
            QTRY_VERIFY(cursorLine() != from);
            QTRY_VERIFY(rowFullyShown(lineView, cursorLine()));
            QVERIFY(queuedCallsRan(&lineView));
            QCOMPARE(pageMoveProblem(lineView, from, cursorLine(), hasStop), QString());
        }
    }

    // Deep in a long list, Home and Settings and back: the list is where it was left, the
    // selected row on screen, and the keys go on from there.
    void theListKeepsItsPlaceAcrossOtherPages()
    {
        startAtEverything();
        endUntilPast(300);
        if (QTest::currentTestFailed())
            return;
        const int selected = selectedRow();
        const int scrolled = rows().verticalScrollBar()->value();
        QVERIFY(scrolled > 0);
        for (const auto &[letter, place] :
             {std::pair {XK_i, Place::home()}, std::pair {XK_s, Place::settings()}}) {
            goTo(letter, place);
            QTRY_VERIFY(!m_stage->shownRows());
            goTo(XK_l, Place::everything());
            QTRY_VERIFY(m_stage->shownRows());
            QCOMPARE(selectedRow(), selected);
            expectSelectionShown();
            QCOMPARE(rows().verticalScrollBar()->value(), scrolled);
        }
        moveBy(XK_j);
        QCOMPARE(selectedRow(), selected + 1);
        expectSelectionShown();
    }

    // With the service gone, End reaches the last loaded row and its next page fails: the
    // failure shows under the rows and the selected row stays in view above it.
    void aFailedNextPageLeavesTheSelectionInView()
    {
        startAtEverything();
        QVERIFY(everything().hasMore());
        QVERIFY(m_fixture.service.stop());
        const auto restart = qScopeGuard([this] { QVERIFY(m_fixture.service.restart()); });
        QVERIFY(strike(XK_End));
        QTRY_COMPARE(selectedRow(), int(everything().rows().size() - 1));
        QTRY_VERIFY(everything().nextPageError().has_value());
        auto *failure = rows().findChild<QWidget *>(QStringLiteral("list.pageFailure"));
        QVERIFY(failure);
        QTRY_VERIFY(failure->isVisible());
        expectSelectionShown();
        const QRect row = rows().visualRect(rows().model()->index(selectedRow(), 0));
        QVERIFY(rows().viewport()->mapTo(&rows(), row.bottomLeft()).y()
                < failure->mapTo(&rows(), QPoint()).y());
    }
};

QTEST_MAIN(TestLongListKeys)
#include "tst_longlistkeys.moc"
