// On a real X server (Xvfb): the token kept for the next raise lands on the main window as the
// properties the window manager reads to let it come forward.

#include "x11properties.h"

#include "ui/windowactivation.h"
#include "ui/windowutils.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

using namespace mavix;
using namespace mavix::test;

// Each data row hands a token to setNextActivation, raises the window with showMainWindow, then
// reads the properties back from the X server with the helpers in x11properties.h.
class TestWindowActivation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // QSKIP here skips the whole test class, so the test functions can use the X connection
        // without a null check.
        if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11Connection())
            QSKIP("needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)");
    }

    // The times must not be 0, because userTime also returns 0 when the property is missing and
    // such a row would pass without proof.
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
        // The id carries 5 and the token's own time is 6; 6 must win while the id stays unchanged.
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
        // A row without a startup id checks only the time.
        if (!startupId.isEmpty())
            QCOMPARE(windowProperty(window, "_NET_STARTUP_ID"), startupId);
        // Used once.
        QVERIFY(nextActivation().isEmpty());
    }
};

QTEST_MAIN(TestWindowActivation)
#include "tst_windowactivation.moc"
