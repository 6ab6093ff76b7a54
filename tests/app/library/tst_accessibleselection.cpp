// Screen readers follow the keyboard: the item list and the sidebar show the app's selection
// and keyboard pane through Qt's selection and focus, which the accessibility tree reports.

#include "listpanefixture.h"
#include "uitest.h"

#include "library/itemlistview.h"
#include "library/listrowsview.h"
#include "library/sidebarlinesmodel.h"
#include "library/sidebarpane.h"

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
        }
        QVERIFY(notes > 0);
    }
};

QTEST_MAIN(TestAccessibleSelection)
#include "tst_accessibleselection.moc"
