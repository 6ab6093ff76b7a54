// The keyboard shortcuts sheet: its rows, how their keys read here, and Return closing it
// through the root view.

#include "appmodelfixture.h"
#include "uitest.h"

#include "core/itemcommands.h"
#include "shell/keysview.h"
#include "shell/menucommands.h"
#include "shell/rootview.h"
#include "ui/keyhint.h"
#include "ui/mavixbutton.h"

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
    if (cap == QStringLiteral("↩"))
        return QStringLiteral("return");
    if (cap == QStringLiteral("⌫"))
        return QStringLiteral("delete");
    return cap.toLower();
}

} // namespace

class TestKeysView : public QObject
{
    Q_OBJECT

private slots:
    void thirtyRowsWithDistinctIds();
    void keysReadAsThisDesktopNamesThem_data();
    void keysReadAsThisDesktopNamesThem();
    void everyRowNamesTheKeyItsCommandIsBoundTo();
    void everyRowIsShown();
    void returnClosesAndClearsTheFlag();
    void renders();
};

void TestKeysView::thirtyRowsWithDistinctIds()
{
    const QList<KeysView::Row> &rows = KeysView::rows();
    QCOMPARE(rows.size(), 30);
    QCOMPARE(rows.first().what, QStringLiteral("Find"));
    QCOMPARE(rows.last().keys, QStringLiteral("Esc"));
    QSet<QString> ids;
    for (const KeysView::Row &row : rows)
        ids.insert(row.id());
    QCOMPARE(ids.size(), rows.size());
    // Two "Archive" rows and two "Settings" rows, told apart by their keys.
    QCOMPARE(rows.at(15).id(), QStringLiteral("ArchiveE  or  Ctrl+E"));
    QCOMPARE(rows.at(25).id(), QStringLiteral("ArchiveG A  ·  Ctrl+5"));
    QVERIFY(rows.at(27).id() != rows.at(28).id());
}

void TestKeysView::keysReadAsThisDesktopNamesThem_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("shown");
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
}

void TestKeysView::keysReadAsThisDesktopNamesThem()
{
    QFETCH(QString, what);
    QFETCH(QString, shown);
    for (const KeysView::Row &row : KeysView::rows()) {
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
    const KeysView::Row *row = nullptr;
    QString keys;
};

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
            const QKeySequence bound
                = action ? action->shortcut() : QKeySequence(Qt::CTRL | Qt::Key_Return);
            QVERIFY2(action || name == QStringLiteral("findChoose"), qPrintable(name));
            if (!bound.isEmpty())
                chords << bound.toString(QKeySequence::NativeText);
            const auto item
                = std::find_if(ItemCommands::all().begin(), ItemCommands::all().end(),
                               [&name](const ItemCommand &command) { return command.id == name; });
            if (item == ItemCommands::all().end())
                continue;
            QCOMPARE(row.keys, item->hint);
            QCOMPARE(ItemCommands::forKey(dispatcherKey(row.keys)), &*item);
        }
        const QString bound = chords.join(u' ');
        const QString expected = chords.isEmpty() ? row.keys
            : row.keys.isEmpty()                  ? bound
                                                  : row.keys + row.joiner + bound;
        QCOMPARE(line.keys, expected);
    }
}

void TestKeysView::everyRowIsShown()
{
    KeysView sheet;
    sheet.show();
    QCOMPARE(sheet.list()->objectName(), QStringLiteral("keys.list"));
    const QList<KeyHint *> hints = sheet.list()->widget()->findChildren<KeyHint *>();
    QCOMPARE(hints.size(), KeysView::rows().size());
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
    model.setShowKeys(true);
    QPointer<QDialog> sheet = root.keysSheet();
    QVERIFY(sheet);
    QTest::keyClick(sheet, Qt::Key_Return);
    QVERIFY(!model.showKeys());
    QTRY_VERIFY(!sheet);

    model.setShowKeys(true);
    sheet = root.keysSheet();
    qobject_cast<KeysView *>(sheet.data())->doneButton()->click();
    QVERIFY(!model.showKeys());
}

void TestKeysView::renders()
{
    Sheet sheet;
    for (const bool dark : {false, true}) {
        KeysView keys;
        const QImage image = render(&keys, dark);
        QVERIFY(drawnIn(image, dark));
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
