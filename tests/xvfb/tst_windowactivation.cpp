// On a real X server (Xvfb): the token kept for the next raise lands on the main window as the
// properties the window manager reads to let it come forward.

#include "ui/windowactivation.h"
#include "ui/windowutils.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

using namespace mavix;

namespace {

xcb_connection_t *x11Connection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The raw bytes of a window property; empty when it is not set.
QByteArray windowProperty(const QWidget &window, const char *name)
{
    xcb_connection_t *connection = x11Connection();
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, uint16_t(std::strlen(name)), name), nullptr);
    if (!atom)
        return {};
    xcb_get_property_reply_t *reply
        = xcb_get_property_reply(connection,
                                 xcb_get_property(connection, 0, xcb_window_t(window.winId()),
                                                  atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                                 nullptr);
    std::free(atom);
    if (!reply)
        return {};
    const QByteArray bytes(static_cast<const char *>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    std::free(reply);
    return bytes;
}

quint32 userTime(const QWidget &window)
{
    const QByteArray bytes = windowProperty(window, "_NET_WM_USER_TIME");
    quint32 time = 0;
    if (bytes.size() == sizeof time)
        std::memcpy(&time, bytes.constData(), sizeof time);
    return time;
}

} // namespace

class TestWindowActivation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11Connection())
            QSKIP("needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)");
    }

    void aStartupIdAndItsTimeLandOnTheWindow_data()
    {
        QTest::addColumn<ActivationToken>("token");
        QTest::addColumn<QByteArray>("startupId");
        QTest::addColumn<quint32>("time");
        QTest::newRow("startup id with its time")
            << ActivationToken {{}, QStringLiteral("launcher-1-host_TIME4321"), {}}
            << QByteArray("launcher-1-host_TIME4321") << quint32(4321);
        QTest::newRow("the shell's time")
            << ActivationToken {{}, {}, 98765} << QByteArray() << quint32(98765);
        QTest::newRow("an explicit time wins") << ActivationToken {{}, QStringLiteral("x_TIME5"), 6}
                                               << QByteArray("x_TIME5") << quint32(6);
    }
    void aStartupIdAndItsTimeLandOnTheWindow()
    {
        QFETCH(ActivationToken, token);
        QFETCH(QByteArray, startupId);
        QFETCH(quint32, time);
        QWidget window;
        window.setObjectName(QStringLiteral("mainWindow"));
        window.resize(200, 120);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        setNextActivation(token);
        QVERIFY(showMainWindow());
        QCOMPARE(userTime(window), time);
        if (!startupId.isEmpty())
            QCOMPARE(windowProperty(window, "_NET_STARTUP_ID"), startupId);
        // Used once.
        QVERIFY(nextActivation().isEmpty());
    }
};

QTEST_MAIN(TestWindowActivation)
#include "tst_windowactivation.moc"
