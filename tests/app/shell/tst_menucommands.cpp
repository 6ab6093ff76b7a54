// The main window's menu commands offscreen: titles and enabled states that follow the app
// model, the Item menu's target, and what the commands do.

#include "uitest.h"
#include "windowstage.h"

#include "appcore/itemcommands.h"
#include "insights/insightsmodel.h"
#include "shell/menucommands.h"
#include "state/searchmodel.h"
#include "updates/widgets/checkforupdatesaction.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>

using namespace mavix;
using namespace mavix::test;

namespace {

// The commands that are on for an ordinary selected row. "restore" is left out, because it stays
// off until the target is archived.
const QStringList itemCommands {"open",   "visit",   "read",    "note",
                                "folder", "actions", "archive", "trash"};

// The titles come in the bar's order and keep the "&" that marks the access key, so the expected
// list has to spell it too.
QStringList menuTitles(const QMenuBar &bar)
{
    QStringList titles;
    for (const QAction *menu : bar.actions())
        titles << menu->text();
    return titles;
}

} // namespace

// Each test takes a WindowStage and works on the commands of its real main window, so triggering
// an action runs through the same model that sets its title and enabled state.
class TestMenuCommands : public QObject
{
    Q_OBJECT

    MenuCommands &commands(WindowStage &stage) { return *stage.window->commands(); }
    // For names that must exist: a missing one stops the whole run and is named in the message,
    // instead of crashing on a null pointer. Where an action may rightly be absent, the tests ask
    // MenuCommands::action() themselves.
    QAction *action(WindowStage &stage, const char *name)
    {
        QAction *found = commands(stage).action(QString::fromLatin1(name));
        if (!found)
            qFatal("no command %s", name);
        return found;
    }

private slots:
    void menusInTheirPlaces();
    void titlesFollowTheModel();
    void itemCommandsWaitWhileTypingOrFinding_data();
    void itemCommandsWaitWhileTypingOrFinding();
    void listCommandsNeedAList();
    void ctrlBracketGoesBackOrStepsPlaces();
    void reloadOnHomeAsksForAllHomeShows_data();
    void reloadOnHomeAsksForAllHomeShows();
    void itemCommandsActOnTheirTarget();
    void addToFolderTakesThePointedRow();
    void settingsAndTheWeb();
    void menusDrawTheirState();
    void stateCommandsFollowTheTarget();
    void moveToTrashClosesOnlyThePageOfTheItem();
    void oneObjectNamePerAction();
    void itemCommandsTakeTheirTableShortcuts();
};

void TestMenuCommands::menusInTheirPlaces()
{
    WindowStage stage;
    QCOMPARE(menuTitles(*stage.window->menuBar()),
             (QStringList {"&Mavix", "&File", "&View", "&Go", "&Item", "&Help"}));
    const QList<QAction *> application = stage.window->applicationMenu()->actions();
    QCOMPARE(application.at(1), static_cast<QAction *>(stage.window->updatesAction()));
    QCOMPARE(application.at(2), action(stage, "settings"));
    QCOMPARE(action(stage, "settings")->shortcut(), QKeySequence(QStringLiteral("Ctrl+,")));
    QCOMPARE(action(stage, "add")->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    QCOMPARE(action(stage, "open")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Down")));
    // No command takes a key that types text from the key dispatcher: each holds Ctrl or is a
    // function key.
    for (QAction *command : stage.window->findChildren<QAction *>())
        for (const QKeySequence &shortcut : command->shortcuts()) {
            // The first chord of a shortcut decides, since that is the press the menu would take
            // away. Ctrl+N passes by its modifier and F5 by its range, while a plain "R" would
            // fail.
            const Qt::Key key = shortcut[0].key();
            QVERIFY2(shortcut[0].keyboardModifiers().testFlag(Qt::ControlModifier)
                         || (key >= Qt::Key_F1 && key <= Qt::Key_F35),
                     qPrintable(shortcut.toString()));
        }
}

void TestMenuCommands::titlesFollowTheModel()
{
    WindowStage stage;
    AppModel &model = *stage.model;
    // A title names what the command will do next, so an open sidebar reads "Hide". Both titles
    // must follow in the same call as the trigger, as nothing waits here.
    QCOMPARE(action(stage, "sidebar")->text(), QStringLiteral("Hide Sidebar"));
    QCOMPARE(action(stage, "preview")->text(), QStringLiteral("Hide Preview Panel"));
    action(stage, "sidebar")->trigger();
    action(stage, "preview")->trigger();
    QVERIFY(!model.layout().sidebarOpen());
    QCOMPARE(action(stage, "sidebar")->text(), QStringLiteral("Show Sidebar"));
    QCOMPARE(action(stage, "preview")->text(), QStringLiteral("Show Preview Panel"));
    // The choice is also written to the settings at once, not just held in the layout.
    QCOMPARE(stage.fixture.settings.boolean(WindowLayout::previewKey), false);

    // The mode is changed once through the model and once through the command, and the title has
    // to follow both.
    model.search().setKeyword(true);
    QCOMPARE(action(stage, "searchMode")->text(), QStringLiteral("Switch to Full Search"));
    action(stage, "searchMode")->trigger();
    QVERIFY(!model.search().keyword());
    QCOMPARE(action(stage, "searchMode")->text(), QStringLiteral("Switch to Keywords"));
}

void TestMenuCommands::itemCommandsWaitWhileTypingOrFinding_data()
{
    QTest::addColumn<QString>("busy");

    // The first two rows set the model's state directly. The other two are object names of line
    // edits, which the test looks up and focuses.
    QTest::newRow("typing") << "typing";
    QTest::newRow("find open") << "find";
    QTest::newRow("list filter focused") << "list.filter";
    QTest::newRow("sidebar filter focused") << "sidebar.filter";
}

void TestMenuCommands::itemCommandsWaitWhileTypingOrFinding()
{
    QFETCH(QString, busy);

    WindowStage stage;
    AppModel &model = *stage.model;
    // With a selected row the commands must be on first, so that finding them off later is a
    // change.
    stage.everything().setSelection(QStringLiteral("r1"));
    for (const QString &name : itemCommands)
        QVERIFY2(commands(stage).action(name)->isEnabled(), qPrintable(name));
    QCOMPARE(commands(stage).target().value_or(ItemRef {}).id, QStringLiteral("r1"));

    // Null for "typing" and "find", which name no field. The clean-up below tests for that before
    // clearing the focus.
    QLineEdit *field = stage.window->findChild<QLineEdit *>(busy);
    if (busy == QLatin1String("typing")) {
        model.setTyping(QStringLiteral("list.filter"), true);
    } else if (busy == QLatin1String("find")) {
        model.presentation().setFindOpen(true);
    } else {
        QVERIFY(field);
        // A field gets the keyboard focus only in an active window, so this must hold before
        // setFocus().
        QVERIFY(stage.active());
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QCOMPARE(model.typingSources().size(), 1);
        // A focused field registers as a typing source under its object name, a "#" and a further
        // part, so only the beginning is compared.
        QVERIFY(model.typingSources().values().first().startsWith(busy + QLatin1Char('#')));
    }
    QVERIFY(!commands(stage).target());
    for (const QString &name : itemCommands)
        QVERIFY2(!commands(stage).action(name)->isEnabled(), qPrintable(name));
    // Reload waits like the item commands do, while find and going Home stay available during
    // typing.
    QVERIFY(!action(stage, "reload")->isEnabled());
    QVERIFY(action(stage, "find")->isEnabled());
    QVERIFY(action(stage, "home")->isEnabled());

    // All the ways of being busy are undone here, whichever row ran, so one ending serves the four
    // rows. A call that does not apply changes nothing.
    model.setTyping(QStringLiteral("list.filter"), false);
    model.presentation().setFindOpen(false);
    if (field)
        field->clearFocus();
    QVERIFY(model.typingSources().isEmpty());
    QVERIFY(action(stage, "open")->isEnabled());
    QVERIFY(action(stage, "reload")->isEnabled());
}

void TestMenuCommands::listCommandsNeedAList()
{
    WindowStage stage;
    QVERIFY(action(stage, "searchList")->isEnabled());
    QVERIFY(action(stage, "filter")->isEnabled());
    // Home is a place without a list, so the list commands go off, and with no target the item
    // commands do too.
    action(stage, "home")->trigger();
    QCOMPARE(stage.model->place(), Place::home());
    QVERIFY(!action(stage, "searchList")->isEnabled());
    QVERIFY(!action(stage, "filter")->isEnabled());
    QVERIFY(!commands(stage).target());
    QVERIFY(!action(stage, "open")->isEnabled());
}

void TestMenuCommands::reloadOnHomeAsksForAllHomeShows_data()
{
    QTest::addColumn<QKeySequence>("chord");
    QTest::newRow("Ctrl+R") << QKeySequence(Qt::CTRL | Qt::Key_R);
    QTest::newRow("F5") << QKeySequence(Qt::Key_F5);
}

// Going Home leaves the focus where it was (outside the page): either key reloads the insights,
// both lists of the page, the sidebar and the folders.
void TestMenuCommands::reloadOnHomeAsksForAllHomeShows()
{
    QFETCH(QKeySequence, chord);
    WindowStage stage;
    QVERIFY(stage.active());
    stage.model->go(Place::home());
    // Counts the browse requests for one view by a piece of their query: "recent" matches those
    // containing "view=recent". The path alone would mix the page's two lists.
    const auto browsing = [&stage](const char *view) {
        qsizetype count = 0;
        for (const RecordedRequest &request : stage.fixture.service.requests())
            count += request.path == "/api/browse"
                    && request.query.contains(QByteArray("view=") + view)
                ? 1
                : 0;
        return count;
    };
    // The first loads must have started before the counts are taken, or a late one could pass for
    // the reload.
    QTRY_VERIFY(browsing("recent") > 0 && browsing("viewed") > 0);
    QTRY_VERIFY(stage.fixture.requestsTo("/api/insights") > 0);
    // A reload while the page's own first load runs would join it rather than ask again.
    QTRY_VERIFY(!stage.model->insights().busy());
    // The counts before the key press. The checks after it ask for more than these, not for an
    // exact number.
    const qsizetype recent = browsing("recent");
    const qsizetype viewed = browsing("viewed");
    const qsizetype insights = stage.fixture.requestsTo("/api/insights");
    const qsizetype sidebar = stage.fixture.requestsTo("/api/sidebar");
    const qsizetype folders = stage.fixture.requestsTo("/api/folders");

    // Sent as a key press rather than by triggering the action, so that the shortcut's way to the
    // command is tested as well. F5 goes in with no modifiers.
    stage.press(chord[0].key(), chord[0].keyboardModifiers());
    QTRY_VERIFY(browsing("recent") > recent);
    QTRY_VERIFY(browsing("viewed") > viewed);
    QTRY_VERIFY(stage.fixture.requestsTo("/api/insights") > insights);
    QTRY_VERIFY(stage.fixture.requestsTo("/api/sidebar") > sidebar);
    QTRY_VERIFY(stage.fixture.requestsTo("/api/folders") > folders);
}

void TestMenuCommands::ctrlBracketGoesBackOrStepsPlaces()
{
    WindowStage stage;
    AppModel &model = *stage.model;
    QVERIFY(stage.active());
    model.go(Place::view(ViewID::recent()));

    // Two pages are opened on top of each other, so the path is r1, r2. The first press leaves r1,
    // the second empties the path, and the place stays Recent through both.
    model.open(QStringLiteral("r1"));
    model.open(QStringLiteral("r2"));
    stage.press(Qt::Key_BracketLeft, Qt::ControlModifier);
    QCOMPARE(model.itemPath(), QStringList {QStringLiteral("r1")});
    QCOMPARE(model.place(), Place::view(ViewID::recent()));

    stage.press(Qt::Key_BracketLeft, Qt::ControlModifier);
    QVERIFY(model.itemPath().isEmpty());
    QCOMPARE(model.place(), Place::view(ViewID::recent()));

    // With no page left, the same keys go back from Recent to Everything, the place before it.
    stage.press(Qt::Key_BracketLeft, Qt::ControlModifier);
    QCOMPARE(model.place(), Place::everything());
    // "Back" without a page does nothing.
    action(stage, "back")->trigger();
    QCOMPARE(model.place(), Place::everything());
}

void TestMenuCommands::itemCommandsActOnTheirTarget()
{
    WindowStage stage;
    AppModel &model = *stage.model;
    stage.everything().setSelection(QStringLiteral("r1"));

    action(stage, "visit")->trigger();
    QCOMPARE(stage.fixture.desktop.openedURLs, QList<QUrl> {QUrl("https://example.com/r1")});

    action(stage, "actions")->trigger();
    QCOMPARE(model.presentation().menuFor(), QStringLiteral("r1"));

    action(stage, "open")->trigger();
    QCOMPARE(model.itemPath(), QStringList {QStringLiteral("r1")});
    // The page of r1 is already open, so there is nothing left to open. The note command still
    // works on it.
    QVERIFY(!action(stage, "open")->isEnabled());

    // The spy starts after the page was opened, so it counts the request of the note command
    // alone.
    QSignalSpy noteFocus(&model, &AppModel::noteFocusRequested);
    action(stage, "note")->trigger();
    QCOMPARE(model.itemPath(), QStringList {QStringLiteral("r1")});
    QCOMPARE(noteFocus.size(), 1);

    // A second "Add…" replaces the draft with a new, empty one.
    action(stage, "add")->trigger();
    // The ids tell the drafts apart: if the second command had kept the first draft, the id would
    // be the same.
    const QUuid first = model.presentation().saveDraft().value().id;
    action(stage, "add")->trigger();
    QVERIFY(model.presentation().saveDraft().value().id != first);
}

void TestMenuCommands::addToFolderTakesThePointedRow()
{
    WindowStage stage;
    AppModel &model = *stage.model;
    stage.everything().setSelection(QStringLiteral("r1"));
    // The pointer is on r2 while r1 is selected, and the command has to take r2. With the folder
    // picker open the command is then off.
    model.hoveredRow = QStringLiteral("r2");
    action(stage, "folder")->trigger();
    QCOMPARE(model.presentation().folderPickerFor().value_or(ItemRef {}).id, QStringLiteral("r2"));
    QVERIFY(!action(stage, "folder")->isEnabled());
}

void TestMenuCommands::settingsAndTheWeb()
{
    WindowStage stage;
    AppModel &model = *stage.model;
    action(stage, "settings")->trigger();
    QCOMPARE(model.place(), Place::settings());
    // Choosing Settings also asks the desktop to bring up the main window, exactly once.
    QCOMPARE(stage.fixture.desktop.mainWindowShown, 1);

    action(stage, "keys")->trigger();
    QVERIFY(model.presentation().showKeys());

    const QUrl web = model.webOrigin();
    // An empty address would also equal itself in the comparison below, so the scheme is checked
    // first.
    QVERIFY(web.scheme() == QLatin1String("https") || web.scheme() == QLatin1String("http"));
    action(stage, "web")->trigger();
    QCOMPARE(stage.fixture.desktop.openedURLs, QList<QUrl> {web});
}

// The Go and Item menus as drawn, with a selected row and while the user types.
void TestMenuCommands::menusDrawTheirState()
{
    WindowStage stage;
    stage.everything().setSelection(QStringLiteral("r1"));
    QMenu *item = stage.window->findChild<QMenu *>(QStringLiteral("menu.item"));
    QMenu *go = stage.window->findChild<QMenu *>(QStringLiteral("menu.go"));
    QVERIFY(item && go);
    const auto drawn = [](QMenu *menu) {
        // The menu is not popped up, so it has to be sized to its entries by hand before it is
        // grabbed.
        menu->adjustSize();
        return grab(menu);
    };
    const QImage ready = drawn(item);
    savePng(ready, QStringLiteral("menucommands-item"));
    savePng(drawn(go), QStringLiteral("menucommands-go"));
    stage.model->setTyping(QStringLiteral("list.filter"), true);
    const QImage typing = drawn(item);
    savePng(typing, QStringLiteral("menucommands-item-typing"));
    // The same menu is drawn twice and only the typing state changed between, so a difference
    // means the disabled entries look different.
    QVERIFY(ready != typing);
}

void TestMenuCommands::stateCommandsFollowTheTarget()
{
    WindowStage stage;
    // Both edits get an answer, so that the model has no failure to react to while the states are
    // checked.
    stage.fixture.service.route("PATCH", "/api/items/r1",
                                ScriptedResponse::json(200, QByteArray("{}")));
    stage.fixture.service.route("POST", "/api/items/r1/read",
                                ScriptedResponse::json(200, QByteArray("{}")));
    AppModel &model = *stage.model;
    stage.everything().setSelection(QStringLiteral("r1"));

    QVERIFY(action(stage, "archive")->isEnabled());
    QVERIFY(!action(stage, "restore")->isEnabled());
    QCOMPARE(action(stage, "read")->text(), QStringLiteral("Mark as Read"));
    action(stage, "read")->trigger();
    // The title turns without waiting for the service. The same goes for the archived row below,
    // which has left the list before the edit is seen to arrive.
    QCOMPARE(action(stage, "read")->text(), QStringLiteral("Mark as Unread"));

    // Archived, the row leaves Everything; the next row is the target.
    action(stage, "archive")->trigger();
    QCOMPARE(stage.everything().indexOf(QStringLiteral("r1")), -1);
    QCOMPARE(commands(stage).target().value_or(ItemRef {}).id, QStringLiteral("r2"));
    QTRY_COMPARE(stage.editsTo("/api/items/r1"), 1);

    // The states are set on a copy of the target, which then becomes the open item. That tests the
    // commands' rules for archived and trashed items without moving one there.
    ItemRef archived = *commands(stage).target();
    archived.state = QStringLiteral("archived");
    model.setOpenItem(archived);
    QVERIFY(!action(stage, "archive")->isEnabled());
    QVERIFY(action(stage, "restore")->isEnabled());
    QVERIFY(action(stage, "trash")->isEnabled());
    archived.state = QStringLiteral("trashed");
    model.setOpenItem(archived);
    QVERIFY(!action(stage, "trash")->isEnabled());
}

void TestMenuCommands::moveToTrashClosesOnlyThePageOfTheItem()
{
    WindowStage stage;
    for (const char *id : {"/api/items/r1", "/api/items/r2"})
        stage.fixture.service.route("PATCH", id, ScriptedResponse::json(200, QByteArray("{}")));
    AppModel &model = *stage.model;
    model.go(Place::view(ViewID::trash()));
    ListModel &trash = model.list(ViewID::trash());
    // The Trash list has to be loaded before a row in it can be selected.
    await(trash.refresh());

    trash.setSelection(QStringLiteral("r1"));
    // r1 is both the selected row and the open page here, so moving it to the trash has to close
    // the page.
    model.open(QStringLiteral("r1"));
    QCOMPARE(commands(stage).target().value_or(ItemRef {}).id, QStringLiteral("r1"));
    action(stage, "trash")->trigger();
    QVERIFY(model.itemPath().isEmpty());

    // A selected row goes to the trash; the window stays where it is.
    model.go(Place::everything());
    // Here r2 is selected but not open, so there is no page to close and the place must stay as it
    // is.
    stage.everything().setSelection(QStringLiteral("r2"));
    QVERIFY(action(stage, "trash")->isEnabled());
    action(stage, "trash")->trigger();
    QTRY_COMPARE(stage.editsTo("/api/items/r2"), 1);
    // The two edits may reach the service over two connections, in either order.
    QTRY_COMPARE(stage.editsTo("/api/items/r1"), 1);
    QCOMPARE(model.place(), Place::everything());
}

// Every action of the menu bar has a name of its own (tools and tests find them by it).
void TestMenuCommands::oneObjectNamePerAction()
{
    WindowStage stage;
    QSet<QString> names;
    int actions = 0;
    // The search also finds nested menus, which come round as menus of their own. The entry that
    // opens one is therefore passed over below.
    for (const QMenu *menu : stage.window->menuBar()->findChildren<QMenu *>()) {
        for (const QAction *action : menu->actions()) {
            // Qt's and the shell's own entries ("About …") carry no name.
            if (action->isSeparator() || action->menu() || action->objectName().isEmpty())
                continue;
            ++actions;
            QVERIFY2(!names.contains(action->objectName()), qPrintable(action->objectName()));
            names.insert(action->objectName());
        }
    }
    // The loop would also pass on an empty menu bar, so a fair number of named actions has to have
    // been seen.
    QVERIFY(actions > 20);
    // Going to the Archive and archiving an item are different commands, so each needs its own
    // name.
    QVERIFY(names.contains(QStringLiteral("command.goArchive")));
    QVERIFY(names.contains(QStringLiteral("command.archive")));
}

// Move to Trash answers both Ctrl+Backspace (the key the shortcuts sheet names) and Ctrl+Delete.
void TestMenuCommands::itemCommandsTakeTheirTableShortcuts()
{
    WindowStage stage;
    // The order matters as well: the shortcuts sheet shows the first of the two.
    QCOMPARE(action(stage, "trash")->shortcuts(),
             (QList<QKeySequence> {QKeySequence(Qt::CTRL | Qt::Key_Backspace),
                                   QKeySequence(Qt::CTRL | Qt::Key_Delete)}));
    for (const ItemCommand &command : ItemCommands::all()) {
        // An action must have the table's shortcuts, all of them and in the same order. A command
        // without an action is right only if the table gives it no menu bar title; one with a
        // title but no action fails.
        if (QAction *item = commands(stage).action(command.id))
            QCOMPARE(item->shortcuts(),
                     QList<QKeySequence>(command.shortcuts.cbegin(), command.shortcuts.cend()));
        else
            QVERIFY2(command.menuBarTitle.isEmpty(), qPrintable(command.id));
    }
}

QTEST_MAIN(TestMenuCommands)
#include "tst_menucommands.moc"
