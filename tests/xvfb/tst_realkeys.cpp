// Real key events through the X server: the main window under Xvfb on the xcb platform with the
// US layout, keys pressed through the XTEST extension, so the server's keymap and Qt's key
// translation are in the path (as for a person at the keyboard): Ctrl+/ switches the search
// mode, Ctrl+Shift+/ shows the shortcuts sheet, and both Ctrl+Backspace and Ctrl+Delete move the
// selected row to the trash.

#include "windowstage.h"
#include "xcb/realkeys.h"

#include "state/searchmodel.h"

#include <QGuiApplication>
#include <QProcess>

#include <X11/keysym.h>

using namespace mavix;
using namespace mavix::test;

class TestRealKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        // The server's layout: US, whatever the machine's default.
        QCOMPARE(QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("us")}), 0);
    }

    void searchModeAndShortcutsSheet()
    {
        WindowStage stage;
        QVERIFY(stage.active());
        AppModel &model = *stage.model;
        const bool keyword = model.search().keyword();
        QVERIFY(typeCtrlSlash());
        QTRY_COMPARE(model.search().keyword(), !keyword);

        QVERIFY(typeChord({XK_Control_L, XK_Shift_L}, XK_slash));
        QTRY_VERIFY(model.presentation().showKeys());
    }

    void bothTrashKeys_data()
    {
        QTest::addColumn<KeySymbol>("key");
        QTest::addColumn<QString>("row");
        QTest::newRow("Ctrl+Backspace") << KeySymbol(XK_BackSpace) << "r1";
        QTest::newRow("Ctrl+Delete") << KeySymbol(XK_Delete) << "r2";
    }

    void bothTrashKeys()
    {
        QFETCH(KeySymbol, key);
        QFETCH(QString, row);
        WindowStage stage;
        stage.fixture.answerEdits(row);
        QVERIFY(stage.active());
        stage.everything().setSelection(row);
        QVERIFY(typeChord({XK_Control_L}, key));
        const QByteArray path = "/api/items/" + row.toUtf8();
        // The preview beside the list fetches the item too: only the edits count.
        QTRY_COMPARE(stage.editsTo(path), 1);
        QCOMPARE(stage.lastEditTo(path), QByteArray(R"({"state":"trashed"})"));
        QCOMPARE(stage.everything().indexOf(row), -1);
    }
};

QTEST_MAIN(TestRealKeys)
#include "tst_realkeys.moc"
