// The library window at the sample service driven by the mouse and keys as a user drives it: a
// click on a sidebar line scrolled far from the current place, the paging keys in the item list
// and the sidebar, and the sidebar's highlight after stepping from Home or a year page.

#include "endtoendfixture.h"
#include "mainwindowstage.h"
#include "visiblerows.h"

#include "appcore/appmodel.h"
#include "library/itemlistview.h"
#include "library/listpane.h"
#include "library/listrowsview.h"
#include "library/sidebarrowdelegate.h"
#include "shell/mainwindow.h"
#include "state/listmodel.h"
#include "state/sidebarcursor.h"
#include "ui/motion.h"

#include <QListView>
#include <QScrollBar>

using namespace mavix;
using namespace mavix::test;

namespace {

// Where the paging keys are expected to take the selection or cursor from where it stands.
enum class Target { pageAhead, pageBack, first, last };

// A small window, so that the sidebar's lines and the list's rows overflow their views.
constexpr QSize smallWindow {900, 520};

} // namespace

class TestWindowInputEndToEnd : public QObject
{
    Q_OBJECT

    EndToEndFixture m_fixture;
    std::unique_ptr<MainWindowStage> m_stage;

    AppModel &model() const { return m_stage->model(); }

    SidebarPane &sidebar() { return *m_stage->window().findChild<SidebarPane *>(); }

    // The ids of the sidebar lines drawn filled (the selected look).
    QStringList filledLines()
    {
        QStringList ids;
        for (SidebarLinesModel *lines : {sidebar().lines(), sidebar().footerLines()})
            for (int row = 0; row < lines->rowCount(); ++row)
                if (lines->index(row).data(SidebarLinesModel::SelectedRole).toBool())
                    ids << lines->item(row).id;
        return ids;
    }

    QStringList linesOfPlace(const Place &place)
    {
        QStringList ids;
        for (SidebarLinesModel *lines : {sidebar().lines(), sidebar().footerLines()})
            for (const SidebarItem &line : lines->lines())
                if (line.place == place)
                    ids << line.id;
        return ids;
    }

    // A fresh start of the program at Everything with the item list holding the keyboard.
    void startAtEverything()
    {
        m_stage.reset();
        m_stage = std::make_unique<MainWindowStage>(m_fixture, smallWindow);
        QVERIFY(m_stage->open());
        QTRY_VERIFY(model().sidebar().has_value());
        QTRY_VERIFY(!model().folders().isEmpty());
        // The first page from the service, not the copy kept from the last start.
        const ListModel &everything = model().list(ViewID::everything());
        QTRY_VERIFY(!everything.fromCache() && !everything.loading());
        QVERIFY(everything.rows().size() > 1);
        QTRY_VERIFY(m_stage->shownRows());
        QCOMPARE(model().place(), Place::everything());
        QCOMPARE(model().pane(), Pane::list);
    }

private slots:
    void initTestCase()
    {
        Motion::setAnimationsEnabled(false);
        QVERIFY2(m_fixture.isRunning(), qPrintable(m_fixture.failure()));
        m_fixture.signIn(QStringLiteral("input@example.com"));
    }

    void init() { startAtEverything(); }

    // The sidebar scrolled down, far from the current place's line: a click opens the line under
    // the pointer, and the sidebar taking the keyboard by that click scrolls nothing.
    void aClickOpensTheLineUnderThePointer()
    {
        QListView *view = sidebar().lineView();
        QScrollBar *scroll = view->verticalScrollBar();
        QTRY_VERIFY(scroll->maximum() > 0);
        scroll->setValue(scroll->maximum());
        const QRect shown = view->viewport()->rect();
        SidebarLinesModel *lines = sidebar().lines();
        QVERIFY(!view->visualRect(lines->index(lines->rowOf(QStringLiteral("everything"))))
                     .intersects(shown));

        // The lowest place fully in view.
        std::optional<SidebarItem> target;
        QPoint point;
        for (int row = lines->rowCount() - 1; row >= 0 && !target; --row) {
            const QModelIndex index = lines->index(row);
            const SidebarItem line = lines->item(row);
            if (!line.place || !line.stop || !shown.contains(view->visualRect(index)))
                continue;
            const SidebarRowLayout layout
                = SidebarRowDelegate::layout(line, view->visualRect(index), false, view->font());
            target = line;
            point = layout.labelArea.center().toPoint();
        }
        QVERIFY(target);
        QVERIFY(*target->place != Place::everything());

        const int scrolled = scroll->value();
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, point);
        QCOMPARE(scroll->value(), scrolled);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, point);
        QCOMPARE(model().place(), target->place);
    }

    void pagingKeysMove_data()
    {
        QTest::addColumn<bool>("inSidebar");
        QTest::addColumn<QList<int>>("before"); // keys pressed to get to the start
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("target"); // a Target

        for (const bool inSidebar : {false, true}) {
            const QByteArray where = inSidebar ? "sidebar: " : "list: ";
            QTest::newRow(where + "page down")
                << inSidebar << QList<int> {} << int(Qt::Key_PageDown) << int(Target::pageAhead);
            QTest::newRow(where + "page up after two pages down")
                << inSidebar << QList<int> {Qt::Key_PageDown, Qt::Key_PageDown}
                << int(Qt::Key_PageUp) << int(Target::pageBack);
            QTest::newRow(where + "end")
                << inSidebar << QList<int> {} << int(Qt::Key_End) << int(Target::last);
            QTest::newRow(where + "home after a page down")
                << inSidebar << QList<int> {Qt::Key_PageDown} << int(Qt::Key_Home)
                << int(Target::first);
        }
    }

    // The list's selection and the sidebar's cursor move a page of what the view shows, or to
    // the first or last loaded row or line; End on the list loads further pages as scrolling
    // to the bottom does.
    void pagingKeysMove()
    {
        QFETCH(bool, inSidebar);
        QFETCH(QList<int>, before);
        QFETCH(int, key);
        QFETCH(int, target);
        const auto goal = Target(target);

        ListModel &everything = model().list(ViewID::everything());
        SidebarCursor &cursor = model().sidebarCursor();
        SidebarLinesModel &lines = *sidebar().lines();
        // From the first row of the list, or the current place's line of the sidebar.
        m_stage->press(Qt::Key_Down);
        if (inSidebar) {
            m_stage->press(Qt::Key_Left);
            QCOMPARE(model().pane(), Pane::sidebar);
        }
        const auto position = [&]() -> qsizetype {
            if (inSidebar)
                return cursor.cursor() ? cursor.stops().indexOf(*cursor.cursor()) : -1;
            return everything.selection() ? everything.indexOf(*everything.selection()) : -1;
        };
        // The row of the view that shows the selection or the cursor.
        const auto shownRow = [&]() -> int {
            if (!inSidebar)
                return int(position());
            for (int row = 0; row < lines.rowCount(); ++row)
                if (cursor.cursor() && lines.item(row).stop == cursor.cursor())
                    return row;
            return -1;
        };
        for (const int step : before)
            m_stage->press(Qt::Key(step));
        const qsizetype start = position();
        const int startRow = shownRow();
        QVERIFY(start >= 0);
        const qsizetype count = inSidebar ? cursor.stops().size() : everything.rows().size();

        m_stage->press(Qt::Key(key));
        QVERIFY(position() != start);
        switch (goal) {
        case Target::pageAhead:
        case Target::pageBack: {
            const QAbstractItemView &view = inSidebar
                ? static_cast<const QAbstractItemView &>(*sidebar().lineView())
                : *m_stage->shownRows();
            const std::function<bool(int)> canStop = [&](int row) {
                return !inSidebar || lines.item(row).stop.has_value();
            };
            QCOMPARE(shownRow() > startRow, goal == Target::pageAhead);
            QTRY_COMPARE(pageMoveProblem(view, startRow, shownRow(), canStop), QString());
            break;
        }
        case Target::first:
            QCOMPARE(position(), 0);
            break;
        case Target::last:
            QCOMPARE(position(), count - 1);
            QTRY_VERIFY(everything.rows().size() > count || inSidebar);
            break;
        }
    }

    void stepsMoveTheHighlight_data()
    {
        QTest::addColumn<bool>("onYear");
        QTest::addColumn<int>("key");
        QTest::newRow("next list from Home") << false << int(Qt::Key_BracketRight);
        QTest::newRow("previous list from Home") << false << int(Qt::Key_BracketLeft);
        QTest::newRow("next list from a year page") << true << int(Qt::Key_BracketRight);
        QTest::newRow("previous list from a year page") << true << int(Qt::Key_BracketLeft);
    }

    // Home opened from the sidebar by keys, which keeps the keyboard: after Ctrl+[ or Ctrl+]
    // from Home or one of its years the filled line is the place shown.
    void stepsMoveTheHighlight()
    {
        QFETCH(bool, onYear);
        QFETCH(int, key);

        m_stage->press(Qt::Key_Left);
        QCOMPARE(model().pane(), Pane::sidebar);
        m_stage->press(Qt::Key_Up);
        QTRY_COMPARE(model().place(), Place::home());
        if (onYear)
            model().openYear(QStringLiteral("2025"));
        QCOMPARE(filledLines(), QStringList {QStringLiteral("home")});

        m_stage->press(Qt::Key(key), Qt::ControlModifier);
        QVERIFY(model().place() != Place::home());
        QVERIFY(!model().homeYear());
        QCOMPARE(filledLines(), linesOfPlace(*model().place()));
    }

    void cleanupTestCase()
    {
        m_stage.reset();
        QVERIFY(m_fixture.service.stop());
    }
};

QTEST_MAIN(TestWindowInputEndToEnd)
#include "tst_windowinputendtoend.moc"
