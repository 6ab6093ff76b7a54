// The app's own popover menu: keys and pointer, running and dismissing, accessibility, every way
// of closing through its presenter, and renders.

#include "manualclock.h"
#include "uitest.h"

#include "ui/popovermenu.h"
#include "ui/popoverpresenter.h"
#include "ui/textediting.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace mavix;
using namespace mavix::test;

namespace {

// Records what the entries and the dismissal did, in order.
struct Journal
{
    // Tests compare the whole list, so the order of steps counts as much as their text.
    QStringList steps;
};

// The action keeps a reference to the journal and its own copy of the title, so the journal must
// outlive the entry and each copy of it. Copies of one entry write to the same journal.
MenuEntry actionEntry(const QString &title, Journal &journal, const QString &identifier = {})
{
    MenuEntry entry;
    entry.title = title;
    entry.identifier = identifier;
    entry.action = [&journal, title] {
        journal.steps << QStringLiteral("run ") + title;
    };
    return entry;
}

// An action, a divider and another action.
QList<MenuEntry> threeEntries(Journal &journal)
{
    // The divider takes an index of its own: the actions are rows 0 and 2, and row 1 is the
    // divider. Only the first action has an identifier.
    return {actionEntry(QStringLiteral("Open"), journal, QStringLiteral("menu.open")),
            MenuEntry::divider(), actionEntry(QStringLiteral("Archive"), journal)};
}

// Builds a menu without a presenter. The dismissal callback writes a step and closes nothing, so a
// test can go on using the menu after a dismissal. Both callbacks refer to the journal, which
// callers therefore declare before the menu.
std::unique_ptr<PopoverMenu> shownMenu(QList<MenuEntry> entries, Journal &journal)
{
    auto menu = std::make_unique<PopoverMenu>(std::move(entries));
    menu->setOnDismiss([&journal] { journal.steps << QStringLiteral("dismiss"); });
    menu->show();
    return menu;
}

// Sends a key; true when the menu took it.
bool press(QWidget *menu, Qt::Key key)
{
    // A new event starts out accepted. Clearing the flag first means that a true result comes from
    // a handler that accepted the key, not from the default.
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    event.setAccepted(false);
    QCoreApplication::sendEvent(menu, &event);
    return event.isAccepted();
}

} // namespace

class TestPopoverMenu : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs each private slot as a test, except that a slot ending in _data supplies the
    // rows for the test of the same name.
    void arrowsWrapPastDividers();
    void returnAndEscape();
    void pointerSharesTheHighlight();
    void clicksRunActionsOnly();
    void menusWithoutActions_data();
    void menusWithoutActions();
    void checkColumnAndIdentifiers();
    void accessibleRoles();
    void titlesArePlainText();
    void everyWayOfClosingTakesOnePath_data();
    void everyWayOfClosingTakesOnePath();
    void entriesAreMadeAtEachOpening();
    void renders();
};

void TestPopoverMenu::arrowsWrapPastDividers()
{
    Journal journal;
    auto menu = shownMenu(threeEntries(journal), journal);
    // Showing the menu puts the cursor on the first action. Down then skips the divider, 0 to 2,
    // and wraps from 2 to 0; Up wraps back from 0 to 2.
    QCOMPARE(menu->cursorIndex(), 0);
    QVERIFY(press(menu.get(), Qt::Key_Down));
    QCOMPARE(menu->cursorIndex(), 2);
    press(menu.get(), Qt::Key_Down);
    QCOMPARE(menu->cursorIndex(), 0);
    press(menu.get(), Qt::Key_Up);
    QCOMPARE(menu->cursorIndex(), 2);
    // Moving the cursor neither runs an entry nor dismisses the menu.
    QVERIFY(journal.steps.isEmpty());
}

void TestPopoverMenu::returnAndEscape()
{
    Journal journal;
    auto menu = shownMenu(threeEntries(journal), journal);
    // Moves the cursor from Open to Archive, so that Return is shown to follow the cursor and not
    // just take the first entry.
    press(menu.get(), Qt::Key_Down);
    QVERIFY(press(menu.get(), Qt::Key_Return));
    // The dismissal is reported before the action runs, so the menu's owner already knows of the
    // closing when the action starts.
    QCOMPARE(journal.steps, (QStringList {"dismiss", "run Archive"}));

    journal.steps.clear();
    // Without a highlighted row, Return is still taken by the menu, but it neither runs nor
    // dismisses anything. Escape dismisses regardless of the cursor.
    menu->setCursorIndex(std::nullopt);
    QVERIFY(press(menu.get(), Qt::Key_Return));
    QVERIFY(journal.steps.isEmpty());
    QVERIFY(press(menu.get(), Qt::Key_Escape));
    QCOMPARE(journal.steps, QStringList {"dismiss"});
}

void TestPopoverMenu::pointerSharesTheHighlight()
{
    Journal journal;
    auto menu = shownMenu(threeEntries(journal), journal);
    // The pointer moves the same cursor as the arrow keys, so there is one highlight at a time and
    // leaving its row clears it.
    enter(menu->row(2));
    QCOMPARE(menu->cursorIndex(), 2);
    leave(menu->row(2));
    QCOMPARE(menu->cursorIndex(), std::nullopt);
    // With no cursor to move from, Up starts at the last action and Down at the first.
    press(menu.get(), Qt::Key_Up);
    QCOMPARE(menu->cursorIndex(), 2);
    menu->setCursorIndex(std::nullopt);
    press(menu.get(), Qt::Key_Down);
    QCOMPARE(menu->cursorIndex(), 0);

    // From one row straight into the next: the row entered last keeps the highlight.
    enter(menu->row(2));
    // The leave of row 0 arrives after the enter of row 2. A leave may clear the cursor only if it
    // still stands on the row being left; otherwise this late event would wipe out the new
    // highlight.
    leave(menu->row(0));
    QCOMPARE(menu->cursorIndex(), 2);
    // The divider is never highlighted.
    enter(menu->row(1));
    QCOMPARE(menu->cursorIndex(), 2);
}

void TestPopoverMenu::clicksRunActionsOnly()
{
    Journal journal;
    auto menu = shownMenu(threeEntries(journal), journal);
    // A click on the divider must not dismiss the menu either, so the journal stays wholly empty.
    QTest::mouseClick(menu->row(1), Qt::LeftButton);
    QVERIFY(journal.steps.isEmpty());
    QTest::mouseClick(menu->row(0), Qt::LeftButton);
    QCOMPARE(journal.steps, (QStringList {"dismiss", "run Open"}));
    // Rows refuse focus, so clicking one does not move keyboard focus onto it.
    QCOMPARE(menu->row(0)->focusPolicy(), Qt::NoFocus);
    QCOMPARE(menu->row(0)->cursor().shape(), Qt::PointingHandCursor);
}

void TestPopoverMenu::menusWithoutActions_data()
{
    QTest::addColumn<int>("dividers");
    QTest::newRow("no entries") << 0;
    QTest::newRow("dividers only") << 2;
}

void TestPopoverMenu::menusWithoutActions()
{
    QFETCH(int, dividers);
    Journal journal;
    // The parentheses choose the list constructor that repeats a value: 0 gives an empty list, 2
    // gives two dividers.
    auto menu = shownMenu(QList<MenuEntry>(dividers, MenuEntry::divider()), journal);
    QCOMPARE(menu->cursorIndex(), std::nullopt);
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Return}) {
        // The keys are taken even when there is no action to move to or run, and the cursor stays
        // unset instead of landing on a divider.
        QVERIFY(press(menu.get(), key));
        QCOMPARE(menu->cursorIndex(), std::nullopt);
    }
    // Index 0 is a divider in one data row and past the end in the other; -1 and 5 are out of
    // range in both. Each call must return without a dismissal.
    menu->run(0);
    menu->run(-1);
    menu->run(5);
    QVERIFY(journal.steps.isEmpty());
    // The minimum width holds even when no title gives the menu a width.
    QVERIFY(menu->width() >= PopoverMenu::minimumWidth);
}

void TestPopoverMenu::checkColumnAndIdentifiers()
{
    Journal journal;
    // The check has three states: unset, false and true. The copies keep the same title, so any
    // difference in width between the rows comes from the check column.
    MenuEntry none = actionEntry(QStringLiteral("Same"), journal);
    MenuEntry unchecked = none;
    unchecked.checked = false;
    MenuEntry checked = none;
    checked.checked = true;
    auto menu = shownMenu({none, unchecked, checked}, journal);
    const int column = PopoverMenu::checkColumn + PopoverMenu::partSpacing;
    // An entry with a check value, even false, reserves the column and the spacing beside it.
    // Setting it to true adds no further width, so titles do not shift when a check is toggled.
    QCOMPARE(menu->row(1)->sizeHint().width(), menu->row(0)->sizeHint().width() + column);
    QCOMPARE(menu->row(2)->sizeHint().width(), menu->row(1)->sizeHint().width());
    QCOMPARE(menu->row(0)->sizeHint().height(), PopoverMenu::rowHeight);
    // The unchecked column stays empty: its row draws like the checked one minus the mark.
    menu->resize(menu->sizeHint());
    // The two rows share title and width, and the cursor stands on row 0, so neither is
    // highlighted. What sets their images apart is the mark.
    const QImage plain = menu->row(1)->grab().toImage();
    const QImage marked = menu->row(2)->grab().toImage();
    QVERIFY(plain != marked);
    // An entry without an identifier leaves the object name empty; the title is not used in its
    // place.
    QCOMPARE(menu->row(0)->objectName(), QString());

    auto named = shownMenu(threeEntries(journal), journal);
    QCOMPARE(named->row(0)->objectName(), QStringLiteral("menu.open"));
    QCOMPARE(named->row(2)->objectName(), QString());
}

void TestPopoverMenu::accessibleRoles()
{
    Journal journal;
    auto menu = shownMenu(threeEntries(journal), journal);
    // Qt's accessibility cache owns the returned interface, so the test does not delete it. It
    // also returns the same interface for the same object, which is why pointers can be compared
    // below.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(menu.get());
    QVERIFY(face);
    QCOMPARE(face->role(), QAccessible::PopupMenu);
    QAccessibleInterface *open = QAccessible::queryAccessibleInterface(menu->row(0));
    QCOMPARE(open->role(), QAccessible::MenuItem);
    QCOMPARE(open->text(QAccessible::Name), QStringLiteral("Open"));
    QCOMPARE(QAccessible::queryAccessibleInterface(menu->row(1))->role(), QAccessible::Separator);
    // The cursor is heard as the focus.
    QVERIFY(open->state().focused);
    QCOMPARE(face->focusChild(), open);
    // Only the row under the cursor reports focus. The menu points to it through focusChild and
    // does not claim focus itself.
    QVERIFY(!face->state().focused);
    QVERIFY(press(menu.get(), Qt::Key_Down));
    QVERIFY(!open->state().focused);
    QAccessibleInterface *archive = QAccessible::queryAccessibleInterface(menu->row(2));
    QVERIFY(archive->state().focused);
    QCOMPARE(face->focusChild(), archive);

    // The shown menu is a child of the application, and its parent; hidden, it is not.
    QAccessibleInterface *application = QAccessible::queryAccessibleInterface(qApp);
    QCOMPARE(face->parent(), application);
    // The link is checked in both directions: the menu names the application as parent, and the
    // application finds the menu at an index that leads back to it.
    const int index = application->indexOfChild(face);
    QVERIFY(index >= 0);
    QCOMPARE(application->child(index), face);

    // An action row is pressed as it is clicked; a divider has nothing to press.
    QAccessibleActionInterface *actions = archive->actionInterface();
    QVERIFY(actions);
    QCOMPARE(actions->actionNames(), QStringList {QAccessibleActionInterface::pressAction()});
    QCOMPARE(QAccessible::queryAccessibleInterface(menu->row(1))->actionInterface()->actionNames(),
             QStringList {});
    // Pressing through accessibility gives the same two steps as a click, the dismissal first.
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(journal.steps, (QStringList {"dismiss", "run Archive"}));
    // Hiding does not destroy the menu, so its interface can still be looked up afterwards.
    menu->hide();
    QCOMPARE(application->indexOfChild(face), -1);
    journal.steps.clear();

    // A check mark is heard as the checked state.
    MenuEntry unchecked = actionEntry(QStringLiteral("Oldest first"), journal);
    // False still makes the row checkable. Only an entry whose check was never set, like Open
    // here, reports no checkable state.
    unchecked.checked = false;
    MenuEntry checked = actionEntry(QStringLiteral("Newest first"), journal);
    checked.checked = true;
    auto sort
        = shownMenu({actionEntry(QStringLiteral("Open"), journal), unchecked, checked}, journal);
    const QAccessible::State plain = QAccessible::queryAccessibleInterface(sort->row(0))->state();
    QVERIFY(!plain.checkable);
    const QAccessible::State off = QAccessible::queryAccessibleInterface(sort->row(1))->state();
    QVERIFY(off.checkable);
    QVERIFY(!off.checked);
    const QAccessible::State on = QAccessible::queryAccessibleInterface(sort->row(2))->state();
    QVERIFY(on.checkable);
    QVERIFY(on.checked);
}

// An "&" is drawn, never taken as a mnemonic: "R&D" and "R&&D" draw differently.
void TestPopoverMenu::titlesArePlainText()
{
    Journal journal;
    auto one = shownMenu({actionEntry(QStringLiteral("R&D"), journal)}, journal);
    auto two = shownMenu({actionEntry(QStringLiteral("R&&D"), journal)}, journal);
    one->setForcedHighlight(-1);
    two->setForcedHighlight(-1);
    QVERIFY(one->row(0)->sizeHint().width() < two->row(0)->sizeHint().width());
    // The accessible name carries the title unchanged, with no doubled ampersand.
    QCOMPARE(one->row(0)->accessibleName(), QStringLiteral("R&D"));
}

void TestPopoverMenu::everyWayOfClosingTakesOnePath_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("an entry chosen") << "choose";
    QTest::newRow("escape") << "escape";
    QTest::newRow("a click outside") << "outside";
    QTest::newRow("the anchor hidden") << "hide";
    QTest::newRow("the anchor destroyed") << "destroy";
    QTest::newRow("the bound value turned false") << "unbind";
}

void TestPopoverMenu::everyWayOfClosingTakesOnePath()
{
    QFETCH(QString, way);
    StillMotion still;
    const auto clock = std::make_shared<ManualClock>();
    // The record of the last closing lives outside the presenter and outlasts a data row, so it is
    // cleared before each one.
    clearPopoverClosed();
    QWidget window;
    window.setObjectName(QStringLiteral("main.test"));
    auto *column = new QVBoxLayout(&window);
    auto *field = new QLineEdit;
    auto *anchor = new QWidget;
    anchor->setFixedSize(40, 20);
    column->addWidget(field);
    column->addWidget(anchor);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The field gets focus first, so the check after closing can tell that focus did not stay in
    // or return to it. The window's own focus widget is compared, which does not depend on the
    // window being active.
    field->setFocus();
    QVERIFY(window.focusWidget() == field);

    Journal journal;
    bool presented = false;
    int opened = 0;
    // The presenter gets a getter and a setter for the bound value, a function that makes the
    // entries, and the clock that times the closing.
    auto *presenter = new PopoverPresenter(
        anchor,
        {[&presented] { return presented; },
         [&presented, &journal](bool shown) {
             presented = shown;
             // The bool is written as a digit, so a closing reads "presented 0". Opening does not
             // call the setter; otherwise the final list would hold a "presented 1".
             journal.steps << QStringLiteral("presented %1").arg(shown);
         }},
        [&journal] { return threeEntries(journal); }, clock);
    presenter->setOnOpened([&opened] { ++opened; });
    // The bound value is a plain variable that nobody watches, so a change takes effect only when
    // sync() is called after it.
    presented = true;
    presenter->sync();
    // A guarded pointer, since the menu is destroyed after closing and the test waits for it to
    // become null.
    QPointer<PopoverMenu> menu = presenter->menu();
    QVERIFY(menu && menu->isVisible());
    QCOMPARE(opened, 1);
    QVERIFY(!popoverJustClosed(*clock));

    if (way == QLatin1String("choose")) {
        // The cursor starts on row 0, so Return chooses Open.
        press(menu, Qt::Key_Return);
    } else if (way == QLatin1String("escape")) {
        press(menu, Qt::Key_Escape);
    } else if (way == QLatin1String("outside")) {
        // The press is sent to the menu itself, at a point above and left of its rectangle.
        QTest::mousePress(menu, Qt::LeftButton, {}, QPoint(-5, -5));
    } else if (way == QLatin1String("hide")) {
        anchor->hide();
    } else if (way == QLatin1String("destroy")) {
        delete anchor;
    } else {
        // The value is already false here, yet the journal must still show one "presented 0": the
        // presenter writes through the setter on this way of closing too.
        presented = false;
        presenter->sync();
    }
    QVERIFY(!presented);
    // The manual clock has not moved, so the closing still counts as recent however slowly the
    // test runs.
    QVERIFY(popoverJustClosed(*clock));
    QVERIFY(window.focusWidget() != field);
    // The menu may be destroyed only once events are processed, so this polls.
    QTRY_VERIFY(!menu);
    // Choosing an entry writes the bound value before its action runs. The other ways write it
    // exactly once and run nothing.
    const QStringList expected = way == QLatin1String("choose")
        ? QStringList {"presented 0", "run Open"}
        : QStringList {"presented 0"};
    QCOMPARE(journal.steps, expected);
    clock->advance(std::chrono::seconds(1));
    QVERIFY(!popoverJustClosed(*clock));
}

void TestPopoverMenu::entriesAreMadeAtEachOpening()
{
    QWidget anchor;
    anchor.show();
    bool presented = true;
    int made = 0;
    // Declared after the anchor and the captured variables, so it is destroyed before them.
    PopoverPresenter presenter(
        &anchor,
        {[&presented] { return presented; },
         [&presented](bool shown) {
             presented = shown;
         }},
        [&made] {
            ++made;
            MenuEntry entry;
            // The counter in the title shows which opening made the entry: "Entry 1" at first,
            // "Entry 2" after closing and reopening.
            entry.title = QStringLiteral("Entry %1").arg(made);
            return QList<MenuEntry> {entry};
        },
        nullptr);
    presenter.sync();
    QCOMPARE(presenter.menu()->row(0)->accessibleName(), QStringLiteral("Entry 1"));
    presenter.sync(); // already open: nothing new
    QCOMPARE(made, 1);
    presented = false;
    presenter.sync();
    // The presenter gives up its menu within the call to sync(), with no wait for events.
    QVERIFY(!presenter.menu());
    presented = true;
    presenter.sync();
    QCOMPARE(presenter.menu()->row(0)->accessibleName(), QStringLiteral("Entry 2"));
}

// Checks, symbols, hints, a destructive entry and a highlight, light and dark.
void TestPopoverMenu::renders()
{
    StillMotion still;
    Journal journal;
    MenuEntry open = actionEntry(QStringLiteral("Open"), journal);
    open.symbol = QStringLiteral("arrow.up.right.square");
    open.hint = QStringLiteral("↩");
    MenuEntry sorted = actionEntry(QStringLiteral("Newest first"), journal);
    sorted.checked = true;
    MenuEntry unsorted = actionEntry(QStringLiteral("Oldest first"), journal);
    unsorted.checked = false;
    MenuEntry trash = actionEntry(QStringLiteral("Move to trash"), journal);
    trash.symbol = QStringLiteral("trash");
    trash.hint = QStringLiteral("⌫");
    trash.destructive = true;
    // The divider is row 3, which makes the destructive entry row 4. The highlights drawn below
    // are therefore an ordinary row and the destructive one.
    const QList<MenuEntry> entries {open, sorted, unsorted, MenuEntry::divider(), trash};
    Sheet sheet;
    QList<QImage> drawn;
    for (bool dark : {false, true}) {
        for (int highlight : {0, 4}) {
            PopoverMenu menu(entries);
            menu.setForcedHighlight(highlight);
            const QImage image = render(&menu, dark);
            const QString name
                = QStringLiteral("popovermenu-%1-%2").arg(dark ? "dark" : "light").arg(highlight);
            savePng(image, name);
            sheet.add(image, name);
            drawn << image;
        }
    }
    sheet.save(QStringLiteral("sheet-popovermenu"), 2);
    // The images are stored as light 0, light 4, dark 0, dark 4. The first check compares two
    // highlights in the same appearance, the second the same highlight in light and dark.
    QVERIFY(drawn.at(0) != drawn.at(1));
    QVERIFY(drawn.at(0) != drawn.at(2));
}

QTEST_MAIN(TestPopoverMenu)
#include "tst_popovermenu.moc"
