// The row actions menu in the main window at the sample service: "." on the selected row opens
// the popover, the arrows and Return archive the row; a right click opens the same actions as a
// context menu at the pointer.

#include "awaittask.h"
#include "endtoendfixture.h"

#include "core/appmodel.h"
#include "library/itemlistview.h"
#include "library/rowmenu.h"
#include "shell/mainwindow.h"
#include "state/listmodel.h"
#include "ui/popovermenu.h"
#include "updates/appupdater.h"

#include <QAction>
#include <QApplication>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

class TestRowMenuEndToEnd : public QObject
{
    Q_OBJECT

    EndToEndFixture m_fixture;
    AppUpdater m_updater {AppUpdater::Setup {}};

    // The main window signed in, active, with Everything loaded and its rows on screen.
    struct Stage
    {
        std::unique_ptr<AppModel> model;
        std::unique_ptr<MainWindow> window;
        ListModel *everything = nullptr;
        ItemListView *rows = nullptr;
    };
    Stage stage()
    {
        Stage made;
        made.model = m_fixture.makeModel();
        made.window = std::make_unique<MainWindow>(*made.model, m_updater);
        made.window->show();
        made.window->activateWindow();
        if (!QTest::qWaitForWindowActive(made.window.get()))
            qFatal("the main window did not become active");
        made.everything = &made.model->list(ViewID::everything());
        const bool listed = QTest::qWaitFor(
            [&made] { return !made.everything->rows().isEmpty() && shownRows(*made.window); },
            10000);
        if (!listed)
            qFatal("Everything did not list its rows");
        made.rows = shownRows(*made.window);
        return made;
    }

    static ItemListView *shownRows(MainWindow &window)
    {
        for (ItemListView *rows : window.findChildren<ItemListView *>()) {
            if (rows->isVisible())
                return rows;
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_fixture.isRunning(), qPrintable(m_fixture.failure()));
        m_fixture.signIn(QStringLiteral("rowmenu@example.com"));
    }

    void dotOpensThePopoverAndReturnArchives()
    {
        Stage shown = stage();
        AppModel *model = shown.model.get();
        ListModel &everything = *shown.everything;
        ItemListView *rows = shown.rows;
        const QString first = everything.rows().first().id;
        everything.setSelection(first);

        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : shown.window.get(), Qt::Key_Period);
        QCOMPARE(model->presentation().menuFor(), std::optional<QString>(first));
        QTRY_VERIFY(rows->shownMenu() && rows->shownMenu()->isVisible());
        PopoverMenu *menu = rows->shownMenu();
        QCOMPARE(menu->cursorIndex(), 0);
        QVERIFY(model->presentation().menuAttached());
        qsizetype archive = -1;
        for (qsizetype i = 0; i < menu->entries().size(); ++i) {
            if (menu->entries().at(i).title == QLatin1String("Archive"))
                archive = i;
        }
        QVERIFY(archive > 0);
        while (menu->cursorIndex() != archive)
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        QVERIFY(!model->presentation().menuFor());
        QVERIFY(!model->presentation().menuAttached());
        QCOMPARE(everything.indexOf(first), -1);
        QTRY_VERIFY(model->presentation().toast());
        QCOMPARE(model->presentation().toast()->text, AppModel::archivedText);
        // The service kept it: Archive lists it.
        ListModel &archived = model->list(ViewID::archived());
        await(archived.refresh());
        QVERIFY(archived.indexOf(first) >= 0);
    }

    void rightClickOpensTheContextMenu()
    {
        Stage shown = stage();
        AppModel *model = shown.model.get();
        ListModel &everything = *shown.everything;
        ItemListView *rows = shown.rows;
        const QString second = everything.rows().value(1, everything.rows().first()).id;
        QTRY_VERIFY(rows->rowRect(second).isValid());
        QTest::mouseClick(rows->viewport(), Qt::RightButton, {}, rows->rowRect(second).center());
        QCOMPARE(everything.selection(), second);
        QTRY_VERIFY(rows->contextMenu() && rows->contextMenu()->isVisible());
        QCOMPARE(rows->contextMenu()->item().id, second);
        QCOMPARE(rows->contextMenu()->actions().first()->text(), QStringLiteral("Open\t↩"));
        QVERIFY(model->presentation().menuAttached());
        rows->contextMenu()->close();
        QVERIFY(!model->presentation().menuAttached());
    }
};

QTEST_MAIN(TestRowMenuEndToEnd)
#include "tst_rowmenuendtoend.moc"
