// Real key events through the X server: the main window under Xvfb on the xcb platform with the
// US layout, keys pressed through the XTEST extension, so the server's keymap and Qt's key
// translation are in the path (as for a person at the keyboard): Ctrl+/ switches the search
// mode, Ctrl+Shift+/ shows the shortcuts sheet, and both Ctrl+Backspace and Ctrl+Delete move the
// selected row to the trash.

#include "windowstage.h"

#include "state/searchmodel.h"

#include <QGuiApplication>
#include <QProcess>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <dlfcn.h>

using namespace mavix;
using namespace mavix::test;

namespace {

// The one XTEST call the test needs, looked up at run time (the machine has the library but
// no development files for it).
using FakeKeyEvent = int (*)(Display *, unsigned int keycode, int isPress, unsigned long delay);

class XKeyboard
{
public:
    XKeyboard()
    {
        m_display = XOpenDisplay(nullptr);
        m_library = dlopen("libXtst.so.6", RTLD_NOW);
        if (m_library)
            m_fake = reinterpret_cast<FakeKeyEvent>(dlsym(m_library, "XTestFakeKeyEvent"));
    }
    ~XKeyboard()
    {
        if (m_display)
            XCloseDisplay(m_display);
        if (m_library)
            dlclose(m_library);
    }

    bool ready() const { return m_display && m_fake; }

    // Holds the modifiers, strikes the key, lets go in reverse order.
    void chord(const QList<KeySym> &modifiers, KeySym key)
    {
        for (KeySym modifier : modifiers)
            send(modifier, true);
        send(key, true);
        send(key, false);
        for (auto it = modifiers.crbegin(); it != modifiers.crend(); ++it)
            send(*it, false);
        XFlush(m_display);
    }

private:
    void send(KeySym symbol, bool press)
    {
        m_fake(m_display, XKeysymToKeycode(m_display, symbol), press ? 1 : 0, 0);
    }

    Display *m_display = nullptr;
    void *m_library = nullptr;
    FakeKeyEvent m_fake = nullptr;
};

} // namespace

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
        XKeyboard keyboard;
        QVERIFY(keyboard.ready());
        WindowStage stage;
        QVERIFY(stage.active());
        AppModel &model = *stage.model;
        const bool keyword = model.search().keyword();
        keyboard.chord({XK_Control_L}, XK_slash);
        QTRY_COMPARE(model.search().keyword(), !keyword);

        keyboard.chord({XK_Control_L, XK_Shift_L}, XK_slash);
        QTRY_VERIFY(model.showKeys());
    }

    void bothTrashKeys_data()
    {
        QTest::addColumn<KeySym>("key");
        QTest::addColumn<QString>("row");
        QTest::newRow("Ctrl+Backspace") << KeySym(XK_BackSpace) << "r1";
        QTest::newRow("Ctrl+Delete") << KeySym(XK_Delete) << "r2";
    }

    void bothTrashKeys()
    {
        QFETCH(KeySym, key);
        QFETCH(QString, row);
        XKeyboard keyboard;
        QVERIFY(keyboard.ready());
        WindowStage stage;
        stage.fixture.answerEdits(row);
        QVERIFY(stage.active());
        stage.everything().setSelection(row);
        keyboard.chord({XK_Control_L}, key);
        const QByteArray path = "/api/items/" + row.toUtf8();
        QTRY_COMPARE(stage.fixture.requestsTo(path), 1);
        QCOMPARE(stage.fixture.lastRequestLine(),
                 QStringLiteral("PATCH ") + QString::fromUtf8(path)
                     + QStringLiteral(R"( {"state":"trashed"})"));
        QCOMPARE(stage.everything().indexOf(row), -1);
    }
};

Q_DECLARE_METATYPE(KeySym)

QTEST_MAIN(TestRealKeys)
#include "tst_realkeys.moc"
