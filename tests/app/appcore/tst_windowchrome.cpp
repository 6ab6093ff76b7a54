// The window's title-bar record: it tells only of real changes, and full screen freezes the
// geometry at its last value.

#include "appcore/windowchrome.h"

#include <QSignalSpy>
#include <QTest>

using namespace mavix;

namespace {

// Checks a WindowChrome through its getters and its two change signals, with a fresh object in
// each test so that no state carries over. Geometry goes in through setGeometry and the window
// state through update, while signal spies count what comes out. The value here only has to differ
// from ChromeGeometry::pad, the geometry a new object starts with, so that storing it is a real
// change.
constexpr ChromeGeometry wideLights {79, 26, 8, 28, 4, 8, 18};

} // namespace

class TestWindowChrome : public QObject
{
    Q_OBJECT

private slots:
    void startsWithoutWindowButtons()
    {
        WindowChrome chrome;
        QCOMPARE(chrome.geometry(), ChromeGeometry::pad);
        QVERIFY(!chrome.isFullScreen());
    }

    void storesTellOnlyOfChanges()
    {
        WindowChrome chrome;
        QSignalSpy geometry(&chrome, &WindowChrome::geometryChanged);
        QSignalSpy fullScreen(&chrome, &WindowChrome::isFullScreenChanged);

        chrome.setGeometry(ChromeGeometry::pad);
        // Maximized is not full screen, so neither this state nor the return from it may emit.
        chrome.update(Qt::WindowMaximized);
        chrome.update(Qt::WindowNoState);
        QCOMPARE(geometry.count(), 0);
        QCOMPARE(fullScreen.count(), 0);

        chrome.setGeometry(wideLights);
        chrome.setGeometry(wideLights);
        QCOMPARE(geometry.count(), 1);
        // Window states are combined flags: the full-screen flag counts even beside maximized, and
        // dropping maximized afterwards is no second change.
        chrome.update(Qt::WindowFullScreen | Qt::WindowMaximized);
        chrome.update(Qt::WindowFullScreen);
        QCOMPARE(fullScreen.count(), 1);
        QVERIFY(chrome.isFullScreen());
    }

    void fullScreenKeepsTheLastGeometry()
    {
        WindowChrome chrome;
        chrome.setGeometry(wideLights);
        chrome.update(Qt::WindowFullScreen);
        // Made after the first store, so its count starts at 0 with wideLights in place.
        QSignalSpy geometry(&chrome, &WindowChrome::geometryChanged);
        chrome.setGeometry(ChromeGeometry::pad);
        QCOMPARE(chrome.geometry(), wideLights);
        QCOMPARE(geometry.count(), 0);

        chrome.update(Qt::WindowNoState);
        QVERIFY(!chrome.isFullScreen());
        chrome.setGeometry(ChromeGeometry::pad);
        QCOMPARE(chrome.geometry(), ChromeGeometry::pad);
        // One signal in all since the spy was made: the store refused during full screen added
        // none.
        QCOMPARE(geometry.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestWindowChrome)
#include "tst_windowchrome.moc"
