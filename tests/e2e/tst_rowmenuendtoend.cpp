// The row actions menu in the main window at the sample service: "." on the selected row opens
// the popover, the arrows and Return archive the row; a right click opens the same actions as a
// context menu at the pointer.

#include "awaittask.h"
#include "endtoendfixture.h"
#include "mainwindowstage.h"

#include "library/rowmenu.h"
#include "ui/popovermenu.h"

#include <QAction>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

// Each test opens its own MainWindowStage over the one signed-in fixture, acts on the rows on
// screen, then checks presentation state, list model and widgets against each other. The account
// is shared and the tests run in order, so what the first archives stays archived for the second,
// which therefore picks its row from the list as it then stands.
class TestRowMenuEndToEnd : public QObject
{
    Q_OBJECT

    EndToEndFixture m_fixture;

private slots:
    void initTestCase()
    {
        QVERIFY2(m_fixture.isRunning(), qPrintable(m_fixture.failure()));
        m_fixture.signIn(QStringLiteral("rowmenu@example.com"));
    }

    void dotOpensThePopoverAndReturnArchives()
    {
        MainWindowStage stage(m_fixture);
        QVERIFY(stage.openAtEverything());
        AppModel &model = stage.model();
        ListModel &everything = stage.everything();
        ItemListView *rows = stage.shownRows();
        // Copied before the row is archived, because the id is still needed once the row has left
        // Everything.
        const QString first = everything.rows().first().id;
        everything.setSelection(first);

        stage.press(Qt::Key_Period);
        QCOMPARE(model.presentation().menuFor(), std::optional<QString>(first));
        // The presentation names the row at once, but the popover may appear later, so only the
        // widget is waited for.
        QTRY_VERIFY(rows->shownMenu() && rows->shownMenu()->isVisible());
        PopoverMenu *menu = rows->shownMenu();
        QCOMPARE(menu->cursorIndex(), 0);
        QVERIFY(model.presentation().menuAttached());
        qsizetype archive = -1;
        for (qsizetype i = 0; i < menu->entries().size(); ++i) {
            if (menu->entries().at(i).title == QLatin1String("Archive"))
                archive = i;
        }
        // Rejects both a missing entry (-1) and one in first place: the cursor starts at 0, so no
        // Down would be pressed and the arrows would go untested.
        QVERIFY(archive > 0);
        while (menu->cursorIndex() != archive)
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        QVERIFY(!model.presentation().menuFor());
        QVERIFY(!model.presentation().menuAttached());
        // Checked without waiting: the row must leave the list as soon as Return is handled.
        QCOMPARE(everything.indexOf(first), -1);
        QTRY_VERIFY(model.presentation().toast());
        QCOMPARE(model.presentation().toast()->text, AppModel::archivedText);
        // The service kept it: Archive lists it.
        ListModel &archived = model.list(ViewID::archived());
        // Loads the list anew, so the check rests on the service's answer and not on the local
        // change.
        await(archived.refresh());
        QVERIFY(archived.indexOf(first) >= 0);
    }

    void rightClickOpensTheContextMenu()
    {
        MainWindowStage stage(m_fixture);
        QVERIFY(stage.openAtEverything());
        AppModel &model = stage.model();
        ListModel &everything = stage.everything();
        ItemListView *rows = stage.shownRows();
        // Falls back to the first row when the list holds only one; an empty list is not allowed
        // here.
        const QString second = everything.rows().value(1, everything.rows().first()).id;
        QTRY_VERIFY(rows->rowRect(second).isValid());
        QTest::mouseClick(rows->viewport(), Qt::RightButton, {}, rows->rowRect(second).center());
        QCOMPARE(everything.selection(), second);
        QTRY_VERIFY(rows->contextMenu() && rows->contextMenu()->isVisible());
        QCOMPARE(rows->contextMenu()->item().id, second);
        QCOMPARE(rows->contextMenu()->actions().first()->text(), QStringLiteral("Open\t↩"));
        QVERIFY(model.presentation().menuAttached());
        rows->contextMenu()->close();
        QVERIFY(!model.presentation().menuAttached());
    }
};

QTEST_MAIN(TestRowMenuEndToEnd)
#include "tst_rowmenuendtoend.moc"
