// The keyboard shortcuts sheet: its rows, how their keys read here, and Return closing it
// through the root view.

#include "appmodelfixture.h"
#include "uitest.h"

#include "shell/keysview.h"
#include "shell/rootview.h"
#include "ui/keyhint.h"
#include "ui/mavixbutton.h"

#include <QScrollArea>
#include <QSet>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

class TestKeysView : public QObject
{
    Q_OBJECT

private slots:
    void thirtyRowsWithDistinctIds();
    void keysReadAsThisDesktopNamesThem_data();
    void keysReadAsThisDesktopNamesThem();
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
    QCOMPARE(rows.at(15).id(), QStringLiteral("ArchiveE  or  ⌘E"));
    QCOMPARE(rows.at(25).id(), QStringLiteral("ArchiveG A  ·  ⌘5"));
    QVERIFY(rows.at(27).id() != rows.at(28).id());
}

void TestKeysView::keysReadAsThisDesktopNamesThem_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::newRow("alternative") << QStringLiteral("/  or  ⌘K") << QStringLiteral("/  or  Ctrl+K");
    QTest::newRow("two modifiers in desktop order")
        << QStringLiteral("⇧⌘K") << QStringLiteral("Ctrl+Shift+K");
    QTest::newRow("option") << QStringLiteral("P  or  ⌥⌘P") << QStringLiteral("P  or  Ctrl+Alt+P");
    QTest::newRow("two chords") << QStringLiteral("[ ]  or  ⌘[ ⌘]")
                                << QStringLiteral("[ ]  or  Ctrl+[ Ctrl+]");
    QTest::newRow("middle dot") << QStringLiteral("G I  ·  ⌘1") << QStringLiteral("G I  ·  Ctrl+1");
    QTest::newRow("return glyph stays") << QStringLiteral("⌘↩") << QStringLiteral("Ctrl+↩");
    QTest::newRow("plain key") << QStringLiteral("Esc") << QStringLiteral("Esc");
    QTest::newRow("arrows") << QStringLiteral("↑ ↓  or  J K") << QStringLiteral("↑ ↓  or  J K");
}

void TestKeysView::keysReadAsThisDesktopNamesThem()
{
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QCOMPARE(KeysView::shownKeys(keys), shown);
}

void TestKeysView::everyRowIsShown()
{
    KeysView sheet;
    sheet.show();
    QCOMPARE(sheet.list()->objectName(), QStringLiteral("keys.list"));
    const QList<KeyHint *> hints = sheet.list()->widget()->findChildren<KeyHint *>();
    QCOMPARE(hints.size(), 30);
    QCOMPARE(hints.at(1)->keys(), QStringLiteral("Ctrl+Shift+K"));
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
