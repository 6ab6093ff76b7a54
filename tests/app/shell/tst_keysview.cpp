// The keyboard shortcuts sheet: its rows, how their keys read here, and Return closing it
// through the root view.

#include "appmodelfixture.h"
#include "uitest.h"

#include "appcore/itemcommands.h"
#include "appcore/sidebarlines.h"
#include "shell/keysview.h"
#include "shell/menucommands.h"
#include "shell/rootview.h"
#include "ui/keyhint.h"
#include "ui/mavixbutton.h"
#include "ui/palette.h"
#include "ui/sheetframe.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QSet>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

// The dispatcher's name of a key as a key cap shows it.
QString dispatcherKey(const QString &cap)
{
    // Lowercasing leaves the two symbols as they are, so they are mapped to words by hand first. A
    // letter needs no entry of its own: "E" becomes "e".
    if (cap == QStringLiteral("↩"))
        return QStringLiteral("return");
    if (cap == QStringLiteral("⌫"))
        return QStringLiteral("delete");
    return cap.toLower();
}

} // namespace

// The table tests read KeysView::rows() directly, the command tests set it against a menu bar
// built by MenuCommands, and the remaining ones look at a sheet on its own or opened by the root
// view.
class TestKeysView : public QObject
{
    Q_OBJECT

private slots:
    void thirtyTwoRowsWithDistinctIds();
    void keysReadAsThisDesktopNamesThem_data();
    void keysReadAsThisDesktopNamesThem();
    void everyRowNamesTheKeyItsCommandIsBoundTo();
    void singleKeysDoWhatTheirRowsCommandsDo();
    void everyRowIsShown();
    void returnClosesAndClearsTheFlag();
    void listFillsTheSheetOnItsSurface_data();
    void listFillsTheSheetOnItsSurface();
    void renders();
};

void TestKeysView::thirtyTwoRowsWithDistinctIds()
{
    const QList<KeysView::Row> &rows = KeysView::rows();
    // The count and the two end rows pin the table's length and order. The checks by index below
    // rely on that order, so a row added to the table moves them too.
    QCOMPARE(rows.size(), 32);
    QCOMPARE(rows.first().what, QStringLiteral("Find"));
    QCOMPARE(rows.last().keys, QStringLiteral("Esc"));
    // Equal ids would fall together in the set and make it smaller than the table. shownRows()
    // finds a line's row by id, so two rows sharing one could not be told apart there.
    QSet<QString> ids;
    for (const KeysView::Row &row : rows)
        ids.insert(row.id());
    QCOMPARE(ids.size(), rows.size());
    // Two "Archive" rows and two "Settings" rows, told apart by their keys.
    QCOMPARE(rows.at(17).id(), QStringLiteral("ArchiveE  or  Ctrl+E"));
    // The id is the title followed directly by the shown keys: "Archive" and "G A  ·  Ctrl+5" give
    // this string. Changing a row's shortcut therefore changes its id as well.
    QCOMPARE(rows.at(27).id(), QStringLiteral("ArchiveG A  ·  Ctrl+5"));
    QVERIFY(rows.at(29).id() != rows.at(30).id());
}

void TestKeysView::keysReadAsThisDesktopNamesThem_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("shown");
    // The comparison is exact, down to the two spaces on either side of "or" and "·". Keys or
    // chords that stand side by side have one space between them.
    QTest::newRow("alternative") << "Find"
                                 << "/  or  Ctrl+K";
    QTest::newRow("two modifiers in desktop order") << "Search only in this list"
                                                    << "Ctrl+Shift+K";
    QTest::newRow("alt") << "Preview panel on / off"
                         << "P  or  Ctrl+Alt+P";
    QTest::newRow("two chords") << "Previous / next list"
                                << "[ ]  or  Ctrl+[ Ctrl+]";
    QTest::newRow("middle dot") << "Home"
                                << "G I  ·  Ctrl+1";
    QTest::newRow("trash: the key the menu binds") << "Move to trash"
                                                   << "⌫  or  Ctrl+Backspace";
    QTest::newRow("a key without a shortcut") << "Open"
                                              << "↩";
    QTest::newRow("a menu command without a key") << "All actions for this item"
                                                  << ".";
    QTest::newRow("plain key") << "Back, or clear search"
                               << "Esc";
    QTest::newRow("arrows") << "Move"
                            << "↑ ↓  or  J K";
    QTest::newRow("paging keys") << "Move a page"
                                 << "PgUp PgDown";
    QTest::newRow("to the ends") << "To the first / last row"
                                 << "Home End";
    QTest::newRow("two shortcuts of one command") << "Reload: the list, the sidebar and the folders"
                                                  << "Ctrl+R F5";
}

void TestKeysView::keysReadAsThisDesktopNamesThem()
{
    QFETCH(QString, what);
    QFETCH(QString, shown);
    for (const KeysView::Row &row : KeysView::rows()) {
        // The first row with the title decides, so a title that occurs twice, such as "Archive",
        // can't be used to reach its second row. A title missing from the table ends in the
        // failure below rather than passing without a comparison.
        if (row.what == what) {
            QCOMPARE(row.shown(), shown);
            return;
        }
    }
    QFAIL("no such row");
}

namespace {

// What a line of the sheet shows, and the row of the table it was made from.
struct ShownRow
{
    // Points into the list behind KeysView::rows() and owns nothing, so that list has to outlive
    // this entry. It stays null when no row has the line's id.
    const KeysView::Row *row = nullptr;
    QString keys;
};

// Reads the built widgets instead of the table: the rowID property leads back to the row, and the
// KeyHint inside the line gives the text. A line without a KeyHint keeps empty keys, which then
// fail the comparison with the expected text.
QList<ShownRow> shownRows(const KeysView &sheet)
{
    QList<ShownRow> shown;
    for (const QWidget *line :
         sheet.list()->widget()->findChildren<QWidget *>(QStringLiteral("keys.row"))) {
        ShownRow entry;
        for (const KeysView::Row &row : KeysView::rows()) {
            if (row.id() == line->property("rowID").toString())
                entry.row = &row;
        }
        if (const KeyHint *hint = line->findChild<KeyHint *>())
            entry.keys = hint->keys();
        shown << entry;
    }
    return shown;
}

// A signed-in model at a place, with the main window's menu commands over it.
struct CommandStage
{
    // The routes are set before the model is made and sent to its place, so that its requests find
    // an answer. The connection comes after go(), which makes filterRequests count from the
    // starting place on. Its lambda holds this stage's address, so a stage has to stay where it
    // was built.
    explicit CommandStage(const Place &start)
    {
        fixture.serveSession();
        fixture.service.route("GET", "/api/browse", pageAnswer({"r0", "r1"}, 2));
        fixture.make().go(start);
        QObject::connect(&model(), &AppModel::listFilterFocusRequested, &model(),
                         [this] { ++filterRequests; });
        commands = std::make_unique<MenuCommands>(model());
        commands->addApplicationItems(&application);
        commands->addMenus(&bar);
    }

    AppModel &model() { return *fixture.model; }

    // What a key or a command may change.
    QString effect()
    {
        // The state is flattened into one string so that two stages can be compared in a single
        // check, and a mismatch prints both. The draft counts only as there or not, because drafts
        // have ids of their own and would differ between stages. Whatever is not listed here goes
        // unnoticed by the comparison.
        const AppModel &m = model();
        return QStringLiteral("place %1, find %2, preview %3, draft %4, filter %5, keys %6")
            .arg(m.place() ? SidebarLines::placeID(*m.place()) : QStringLiteral("none"))
            .arg(m.presentation().findOpen())
            .arg(m.layout().showPreview())
            .arg(m.presentation().saveDraft().has_value())
            .arg(filterRequests)
            .arg(m.presentation().showKeys());
    }

    // Declared first and so destroyed last: the commands go before the menus they filled and
    // before the model they were given.
    AppModelFixture fixture;
    // How often the list's filter field was asked for the keyboard.
    int filterRequests = 0;
    QMenuBar bar;
    QMenu application;
    std::unique_ptr<MenuCommands> commands;
};

} // namespace

// Each line of the sheet shows its single keys, then the shortcut each command it names is bound
// to in a menu bar built as the main window builds it (the find palette's own key aside), and an
// item command's single key is the one the key dispatcher runs that command with.
void TestKeysView::everyRowNamesTheKeyItsCommandIsBoundTo()
{
    AppModelFixture fixture(std::nullopt);
    AppModel &model = fixture.make();
    MenuCommands commands(model);
    QMenuBar bar;
    QMenu application;
    commands.addApplicationItems(&application);
    commands.addMenus(&bar);
    KeysView sheet;
    sheet.show();
    const QList<ShownRow> shown = shownRows(sheet);
    QCOMPARE(shown.size(), KeysView::rows().size());
    for (const ShownRow &line : shown) {
        QVERIFY(line.row);
        const KeysView::Row &row = *line.row;
        QStringList chords;
        for (const QString &name : row.commands) {
            const QAction *action = commands.action(name);
            const QList<QKeySequence> bound = action
                ? action->shortcuts()
                : QList<QKeySequence> {QKeySequence(Qt::CTRL | Qt::Key_Return)};
            QVERIFY2(action || name == QStringLiteral("findChoose"), qPrintable(name));
            const auto item
                = std::find_if(ItemCommands::all().begin(), ItemCommands::all().end(),
                               [&name](const ItemCommand &command) { return command.id == name; });
            // This decides how many shortcuts count. Move to trash is bound to Ctrl+Backspace and
            // Ctrl+Delete but adds just the first, while Reload is no item command and adds both,
            // giving "Ctrl+R F5".
            const bool isItemCommand = item != ItemCommands::all().end();
            // An item command's line shows its first shortcut.
            for (const QKeySequence &chord : isItemCommand ? bound.mid(0, 1) : bound)
                chords << chord.toString(QKeySequence::NativeText);
            if (!isItemCommand)
                continue;
            // Two links are checked: the cap on the sheet is the hint in the command table, and
            // the dispatcher finds that same table entry by the key. For "⌫" the lookup uses
            // "delete". The second check compares addresses, so an equal copy of the command would
            // not do.
            QCOMPARE(row.keys, item->hint);
            QCOMPARE(ItemCommands::forKey(dispatcherKey(row.keys)), &*item);
        }
        const QString bound = chords.join(u' ');
        // A command without a shortcut adds no chord, which leaves "." alone for the actions row.
        // A row without single keys shows its chords alone. With both, the row's own joiner goes
        // between them, as in "/  or  Ctrl+K".
        const QString expected = chords.isEmpty() ? row.keys
            : row.keys.isEmpty()                  ? bound
                                                  : row.keys + row.joiner + bound;
        QCOMPARE(line.keys, expected);
    }
}

// A line's single keys do what the menu commands it names do: "[ ]" each key its command, "G I"
// the sequence its one command. Compared from two places, and from one of them the command
// changes something.
void TestKeysView::singleKeysDoWhatTheirRowsCommandsDo()
{
    // A command that goes to the place it started from changes nothing there. With two different
    // starts, at least one of them lets it show an effect.
    const QList<Place> starts {Place::everything(), Place::view(ViewID::trash())};
    int compared = 0;
    for (const KeysView::Row &row : KeysView::rows()) {
        const QStringList keys = row.keys.split(u' ', Qt::SkipEmptyParts);
        // Item commands are left out, since the test above already ties their single key to the
        // command through the dispatcher's table.
        const bool itemCommand = !row.commands.isEmpty()
            && std::any_of(ItemCommands::all().begin(), ItemCommands::all().end(),
                           [&row](const ItemCommand &c) { return c.id == row.commands.first(); });
        if (keys.isEmpty() || row.commands.isEmpty() || itemCommand
            || row.commands.first() == QStringLiteral("findChoose"))
            continue;
        // "[ ]" has two keys and two commands, so each key is pressed alone. "G I" has two keys
        // and one command, so both are pressed in turn. A row with, say, three keys and two
        // commands fits neither reading and fails.
        const bool paired = keys.size() == row.commands.size();
        QVERIFY2(paired || row.commands.size() == 1, qPrintable(row.id()));
        for (qsizetype i = 0; i < row.commands.size(); ++i) {
            const QStringList pressed = paired ? QStringList {keys.at(i)} : keys;
            bool changed = false;
            for (const Place &start : starts) {
                // Key and command each get a fresh stage from the same start, so neither sees what
                // the other did. The state before is taken ahead of the first press.
                CommandStage byKey(start);
                const QString before = byKey.effect();
                // The dispatcher has to accept each press, including the opening key of a
                // sequence. "G I" goes in as "g" and then "i".
                for (const QString &key : pressed)
                    QVERIFY2(byKey.model().handleKey(key.toLower()), qPrintable(row.id()));
                CommandStage byCommand(start);
                byCommand.commands->action(row.commands.at(i))->trigger();
                QCOMPARE(byKey.effect(), byCommand.effect());
                changed = changed || byCommand.effect() != before;
            }
            // Without this, a key and a command that both did nothing would agree and pass.
            QVERIFY2(changed, qPrintable(row.id()));
            ++compared;
        }
    }
    // Find, filter, preview, add, previous and next list, and the six places.
    QCOMPARE(compared, 12);
}

void TestKeysView::everyRowIsShown()
{
    KeysView sheet;
    sheet.show();
    QCOMPARE(sheet.list()->objectName(), QStringLiteral("keys.list"));
    const QList<KeyHint *> hints = sheet.list()->widget()->findChildren<KeyHint *>();
    QCOMPARE(hints.size(), KeysView::rows().size());
    // The hints are compared by position, so the sheet's lines must also stand in the table's
    // order. A KeyHint in the list outside the rows would shift that and break the count above.
    for (qsizetype i = 0; i < hints.size(); ++i)
        QCOMPARE(hints.at(i)->keys(), KeysView::rows().at(i).shown());
    QVERIFY(sheet.width() >= KeysView::minimumWidth);
    QVERIFY(sheet.height() >= KeysView::minimumHeight);
    QCOMPARE(sheet.doneButton()->objectName(), QStringLiteral("keys.done"));
}

void TestKeysView::returnClosesAndClearsTheFlag()
{
    AppModelFixture fixture(std::nullopt);
    AppModel &model = fixture.make();
    RootView root(model);
    root.show();
    model.presentation().setShowKeys(true);
    // The QPointer turns null when the sheet is deleted, which is how the check after Return sees
    // it go. The sheet must exist as soon as the flag is set, since nothing waits here.
    QPointer<QDialog> sheet = root.keysSheet();
    QVERIFY(sheet);
    QTest::keyClick(sheet, Qt::Key_Return);
    QVERIFY(!model.presentation().showKeys());
    // The flag falls during the key press itself, but the widget may go later, so this check lets
    // the event loop run.
    QTRY_VERIFY(!sheet);

    // Raising the flag again needs a new sheet, because the first one is gone. This round closes
    // it with the Done button instead.
    model.presentation().setShowKeys(true);
    sheet = root.keysSheet();
    qobject_cast<KeysView *>(sheet.data())->doneButton()->click();
    QVERIFY(!model.presentation().showKeys());
}

void TestKeysView::listFillsTheSheetOnItsSurface_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// The list reaches down to the footer, one spacing above Done, and shows the sheet's surface
// between its rows.
void TestKeysView::listFillsTheSheetOnItsSurface()
{
    QFETCH(bool, dark);
    KeysView keys;
    // The 200 extra pixels have to go to the list. If they went to empty space above the footer,
    // the gap measured below would grow past one spacing.
    keys.resize(KeysView::minimumWidth, KeysView::minimumHeight + 200);
    const QImage image = renderInDesktopPalette(&keys, dark);
    QScrollArea *list = keys.list();
    // Both edges are mapped into the sheet's coordinates, as the two widgets may have different
    // parents. The list's height as y is the first line below it, so the difference is the gap
    // itself.
    const int listBottom = list->mapTo(&keys, QPoint(0, list->height())).y();
    const int doneTop = keys.doneButton()->mapTo(&keys, QPoint()).y();
    QVERIFY2(
        doneTop - listBottom <= SheetFrame::spacing,
        qPrintable(
            QStringLiteral("list ends at %1, Done starts at %2").arg(listBottom).arg(doneTop)));
    MAVIX_COMPARE_COLOR(backgroundOf(image, &keys, list->viewport()),
                        Palette::canvas.resolved(&keys));
}

void TestKeysView::renders()
{
    // This Sheet collects the test's images into one picture and is not the shortcuts sheet under
    // test.
    Sheet sheet;
    for (const bool dark : {false, true}) {
        KeysView keys;
        const QImage image = render(&keys, dark);
        QVERIFY(drawnIn(image, dark));
        // The image is measured in device pixels and the minimum in logical ones: at a ratio of 2
        // the image has to be twice as wide.
        QVERIFY(image.width() >= KeysView::minimumWidth * image.devicePixelRatio());
        const QString name = QStringLiteral("keys-%1").arg(dark ? QStringLiteral("dark")
                                                                : QStringLiteral("light"));
        savePng(image, name);
        sheet.add(image, name);
    }
    sheet.save(QStringLiteral("sheet-keys"), 2);
}

QTEST_MAIN(TestKeysView)
#include "tst_keysview.moc"
