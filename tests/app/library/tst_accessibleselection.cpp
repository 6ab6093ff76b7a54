// Screen readers follow the keyboard: the item list and the sidebar show the app's selection
// and keyboard pane through Qt's selection and focus, which the accessibility tree reports.

#include "listpanefixture.h"
#include "uitest.h"

#include "library/accessiblerows.h"
#include "library/itemlistview.h"
#include "library/listrowsview.h"
#include "library/loadfailure.h"
#include "library/sidebarlinesmodel.h"
#include "library/sidebarpane.h"
#include "ui/mavixbutton.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QListView>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

// The sidebar beside a list pane, over one signed-in app model, in an active window.
struct Window : ListPaneFixture
{
    Window()
    {
        service.route("GET", "/api/browse", pagedRows(5, 50, datedRow));
        ListPane &listPane = makePane();
        auto *row = new QHBoxLayout(&window);
        sidebar = new SidebarPane(*model, &window);
        row->addWidget(sidebar);
        row->addWidget(&listPane);
        window.resize(1100, 600);
        render(&window, false);
        window.activateWindow();
    }
    // The fixture owns the list pane: take it out of the window before the window goes.
    ~Window() { pane->setParent(nullptr); }

    ItemListView *rows() const { return pane->findChild<ItemListView *>(); }

    // The name the accessibility tree gives the child of `view` that has its focus.
    static QString focusedName(QAbstractItemView *view)
    {
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(view);
        QAccessibleInterface *child = table ? table->focusChild() : nullptr;
        return child ? child->text(QAccessible::Name) : QString();
    }

    // The accessible child of `view` that answers `identifier`; none when no row does.
    static QAccessibleInterface *rowNamed(QAbstractItemView *view, const QString &identifier)
    {
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(view);
        for (int i = 0; list && i < list->childCount(); ++i) {
            QAccessibleInterface *row = list->child(i);
            if (row && row->text(rowIdentifierText) == identifier)
                return row;
        }
        return nullptr;
    }

    // The first line of the sidebar that opens and closes.
    QAccessibleInterface *firstExpandableLine() const
    {
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(sidebar->lineView());
        for (int i = 0; i < list->childCount(); ++i)
            if (list->child(i)->state().expandable)
                return list->child(i);
        return nullptr;
    }

    QWidget window;
    SidebarPane *sidebar = nullptr;
};

} // namespace

class TestAccessibleSelection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QAccessible::setActive(true); }

    void theListFollowsTheKeyboard()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QTRY_COMPARE(w.list().rows().size(), 5);
        w.model->setPane(Pane::list);
        // The loaded list selects its first row; "j" moves to the second.
        QTRY_COMPARE(w.list().selection(), std::optional<QString>(QStringLiteral("r0")));
        QVERIFY(w.model->handleKey(QStringLiteral("j")));
        QCOMPARE(w.list().selection(), std::optional<QString>(QStringLiteral("r1")));
        ItemListView *rows = w.rows();
        QTRY_VERIFY(rows->hasFocus());
        QCOMPARE(rows->selectionModel()->currentIndex().row(), 1);
        QVERIFY(rows->selectionModel()->isRowSelected(1, {}));
        // The focused row reads with its title.
        QVERIFY2(Window::focusedName(rows).startsWith(QStringLiteral("Row 1")),
                 qPrintable(Window::focusedName(rows)));
    }

    void theSidebarFollowsThePlaceAndTakesTheKeyboard()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.model->setPane(Pane::list);
        QVERIFY(w.model->handleKey(QStringLiteral("g")));
        QVERIFY(w.model->handleKey(QStringLiteral("t")));
        QListView *lines = w.sidebar->lineView();
        const QModelIndexList selected = lines->selectionModel()->selectedIndexes();
        QCOMPARE(selected.size(), 1);
        QVERIFY2(selected.first()
                     .data(Qt::AccessibleTextRole)
                     .toString()
                     .contains(QStringLiteral("Trash")),
                 qPrintable(selected.first().data(Qt::AccessibleTextRole).toString()));

        // Focus arriving in the sidebar gives it the keyboard, and the other way round.
        lines->setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(w.model->pane(), Pane::sidebar);
        w.model->setPane(Pane::list);
        QTRY_VERIFY(w.rows()->hasFocus());
    }

    // A row selected through Qt's selection model (as by a screen reader) becomes the list's
    // selection; a mere move of Qt's current row (as when rows go) does not.
    void aSelectionMadeInQtReachesTheList()
    {
        Window w;
        QTRY_COMPARE(w.list().rows().size(), 5);
        w.model->setPane(Pane::list);
        QTRY_COMPARE(w.list().selection(), std::optional<QString>(QStringLiteral("r0")));
        QItemSelectionModel *selection = w.rows()->selectionModel();
        const QAbstractItemModel *rows = w.rows()->model();

        selection->setCurrentIndex(rows->index(3, 0), QItemSelectionModel::NoUpdate);
        QCOMPARE(w.list().selection(), std::optional<QString>(QStringLiteral("r0")));

        selection->select(rows->index(2, 0),
                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QCOMPARE(w.list().selection(), std::optional<QString>(QStringLiteral("r2")));
        QCOMPARE(selection->currentIndex().row(), 2);
        QCOMPARE(selection->selectedRows().size(), 1);
    }

    // The row's actions from the accessibility tree do what the mouse and the keys do.
    void aRowsActionsDoWhatTheMouseDoes_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("showsMenu");
        QTest::newRow("press selects")
            << QAccessibleActionInterface::pressAction() << false << false;
        QTest::newRow("activate opens") << RowActions::activate() << true << false;
        QTest::newRow("show menu") << QAccessibleActionInterface::showMenuAction() << false << true;
    }

    void aRowsActionsDoWhatTheMouseDoes()
    {
        QFETCH(QString, action);
        QFETCH(bool, opens);
        QFETCH(bool, showsMenu);
        Window w;
        QTRY_COMPARE(w.list().rows().size(), 5);
        QAccessibleInterface *row = Window::rowNamed(w.rows(), QStringLiteral("row.r2"));
        QVERIFY(row);
        QCOMPARE(row->role(), QAccessible::ListItem);
        QVERIFY(row->text(QAccessible::Name).startsWith(QStringLiteral("Row 2")));
        QVERIFY(row->actionInterface()->actionNames().contains(action));
        QVERIFY(!row->state().selected);

        row->actionInterface()->doAction(action);
        QTRY_COMPARE(w.list().selection(), std::optional<QString>(QStringLiteral("r2")));
        QCOMPARE(w.model->itemPath(), opens ? QStringList {QStringLiteral("r2")} : QStringList());
        QCOMPARE(w.model->presentation().menuFor() == QStringLiteral("r2"), showsMenu);
        QVERIFY(row->state().selected);
    }

    void aLinesActivateOpensItsPlace_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("activate") << RowActions::activate();
        QTest::newRow("press") << QAccessibleActionInterface::pressAction();
    }

    void aLinesActivateOpensItsPlace()
    {
        QFETCH(QString, action);
        Window w;
        // The Trash shows once its more-line is open.
        QListView *lines = w.sidebar->lineView();
        QAccessibleInterface *more = Window::rowNamed(lines, QStringLiteral("sidebar.t.more"));
        QVERIFY(more);
        QVERIFY(more->state().collapsed);
        more->actionInterface()->doAction(RowActions::expand());
        QTRY_VERIFY(Window::rowNamed(lines, QStringLiteral("sidebar.place.trash")));
        QAccessibleInterface *trash
            = Window::rowNamed(lines, QStringLiteral("sidebar.place.trash"));
        QVERIFY(trash->text(QAccessible::Name).startsWith(QStringLiteral("Trash")));
        QVERIFY(!trash->state().expandable);
        trash->actionInterface()->doAction(action);
        QTRY_COMPARE(w.model->place(), std::optional(Place::view(ViewID::trash())));
        QCOMPARE(w.model->pane(), Pane::list);
    }

    // "Collapse" closes a line that opens and closes, "Expand" opens it again; the other of the
    // two does nothing.
    void aLineCollapsesAndExpands()
    {
        Window w;
        QAccessibleInterface *line = w.firstExpandableLine();
        QVERIFY(line);
        const QString identifier = line->text(rowIdentifierText);
        QVERIFY(!identifier.isEmpty());
        const QStringList actions = line->actionInterface()->actionNames();
        QVERIFY(actions.contains(RowActions::expand()));
        QVERIFY(actions.contains(RowActions::collapse()));
        const auto lineIsOpen = [&w, &identifier] {
            QAccessibleInterface *now = Window::rowNamed(w.sidebar->lineView(), identifier);
            return now && now->state().expanded && !now->state().collapsed;
        };
        const bool open = lineIsOpen();
        const QString first = open ? RowActions::collapse() : RowActions::expand();
        const QString second = open ? RowActions::expand() : RowActions::collapse();

        line->actionInterface()->doAction(second); // already so: nothing changes
        line->actionInterface()->doAction(first);
        QTRY_COMPARE(lineIsOpen(), !open);
        Window::rowNamed(w.sidebar->lineView(), identifier)->actionInterface()->doAction(second);
        QTRY_COMPARE(lineIsOpen(), open);
    }

    // A widget the list shows under its rows (a failed next page's "Try again") is reachable
    // after the rows.
    void theFooterFollowsTheRows()
    {
        ListPaneFixture fixture;
        fixture.service.enqueue("GET", "/api/browse", pageAnswer(QStringList {"a", "b"}, 4));
        fixture.service.enqueue("GET", "/api/browse",
                                ScriptedResponse::json(500, QByteArray(R"({"error":"Resting"})")));
        ListPane &pane = fixture.makePane();
        render(&pane, false);
        QTRY_COMPARE(fixture.list().rows().size(), 2);
        QTRY_VERIFY(pane.rowsView()->pageFailure()->isVisible());

        QAccessibleInterface *list
            = QAccessible::queryAccessibleInterface(pane.findChild<ItemListView *>());
        QCOMPARE(list->childCount(), 3);
        QCOMPARE(list->indexOfChild(list->child(1)), 1);
        QCOMPARE(list->indexOfChild(list->child(2)), 2);
        // From "Try again" up to the list, each node is its parent's child.
        QAccessibleInterface *node
            = QAccessible::queryAccessibleInterface(pane.rowsView()->pageFailure()->retryButton());
        while (node && node != list) {
            QAccessibleInterface *parent = node->parent();
            QVERIFY(parent);
            QVERIFY(parent->indexOfChild(node) >= 0);
            node = parent;
        }
        QCOMPARE(node, list);
    }

    void aLineSpeaksItsNote()
    {
        Window w;
        SidebarLinesModel *lines = w.sidebar->lines();
        int notes = 0;
        for (int row = 0; row < lines->rowCount(); ++row) {
            const SidebarItem &line = lines->item(row);
            if (!line.note)
                continue;
            ++notes;
            QCOMPARE(lines->index(row).data(Qt::AccessibleDescriptionRole).toString(), *line.note);
            QAccessibleInterface *list
                = QAccessible::queryAccessibleInterface(w.sidebar->lineView());
            QCOMPARE(list->child(row)->text(QAccessible::Description), *line.note);
        }
        QVERIFY(notes > 0);
    }
};

QTEST_MAIN(TestAccessibleSelection)
#include "tst_accessibleselection.moc"
