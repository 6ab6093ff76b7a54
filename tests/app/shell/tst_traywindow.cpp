// The tray window by its icon, offscreen on two screens (a tall one and one 360 high, set by
// CTest): from a tray at the top or the bottom it stays by the icon and on its screen as find's
// six suggestions make it taller; where its view is taller than the screen, it takes the
// screen's height and its view scrolls to "Open Mavix" and "Quit". Renders, light and dark.

#include "appmodelfixture.h"
#include "awaittask.h"
#include "searchanswers.h"
#include "testsupport.h"
#include "uitest.h"

#include "find/traywindowview.h"
#include "shell/traywindow.h"
#include "ui/mavixbutton.h"
#include "ui/mavixfield.h"
#include "ui/palette.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

constexpr int iconSide = 24;
constexpr int iconGap = 4;

// Where `widget` stands on the screen, and the part of that the tray window shows (its view
// scrolls inside it).
QRect onScreen(const QWidget *widget)
{
    return QRect(widget->mapToGlobal(QPoint()), widget->size());
}
QRect shownOnScreen(const QWidget *widget, const TrayWindow &window)
{
    const auto *scroll = window.findChild<QScrollArea *>();
    return onScreen(widget).intersected(scroll ? onScreen(scroll->viewport())
                                               : window.frameGeometry());
}

} // namespace

class TestTrayWindow : public QObject
{
    Q_OBJECT

private slots:
    void staysOnItsScreenAsItGrows_data();
    void staysOnItsScreenAsItGrows();
};

void TestTrayWindow::staysOnItsScreenAsItGrows_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("bottomTray");
    QTest::addColumn<bool>("dark");
    QTest::newRow("tray at the top") << "tall" << false << false;
    QTest::newRow("tray at the bottom") << "tall" << true << false;
    QTest::newRow("tray at the bottom, dark") << "tall" << true << true;
    QTest::newRow("short screen, tray at the top") << "short" << false << false;
    QTest::newRow("short screen, tray at the bottom") << "short" << true << false;
}

void TestTrayWindow::staysOnItsScreenAsItGrows()
{
    QFETCH(QString, screen);
    QFETCH(bool, bottomTray);
    QFETCH(bool, dark);
    QScreen *shownOn = nullptr;
    for (QScreen *each : QGuiApplication::screens())
        if (each->name() == screen)
            shownOn = each;
    QVERIFY2(shownOn, "run through CTest, which gives the offscreen platform two screens");
    const QRect area = shownOn->availableGeometry();
    const QRect icon(area.right() - 200, bottomTray ? area.bottom() + 1 - iconSide : area.top(),
                     iconSide, iconSide);

    AppModelFixture fixture;
    fixture.serveSession();
    fixture.service.route("GET", "/api/suggest",
                          suggestionsAnswer({"s1", "s2", "s3", "s4", "s5", "s6"}));
    AppModel &model = fixture.make();
    await(model.loadSession());
    TrayWindow tray(model);
    tray.setPalette(qtPalette(dark));
    tray.popUp(icon);
    QVERIFY(QTest::qWaitForWindowExposed(&tray));
    auto *view = tray.findChild<TrayWindowView *>();
    QVERIFY(view);
    const int closedHeight = tray.height();

    QTest::keyClicks(view->queryField()->lineEdit(), QStringLiteral("tea"));
    fixture.clock->advance(TrayWindowView::suggestWait);
    QTRY_COMPARE(view->hits().size(), 6);
    QVERIFY(queuedCallsRan(&tray));
    const QRect frame = tray.frameGeometry();
    const QString where = describe(frame) + " in " + describe(area);
    QVERIFY2(area.contains(frame), qPrintable(where));
    if (view->height() <= area.height()) {
        // It grew by the suggestions, away from the icon: its edge stays by it.
        QVERIFY2(tray.height() > closedHeight, qPrintable(where));
        if (bottomTray)
            QCOMPARE(frame.bottom(), icon.top() - iconGap - 1);
        else
            QCOMPARE(frame.top(), icon.bottom() + iconGap);
        QCOMPARE(tray.height(), view->height());
    } else {
        // Taller than the screen: all of its height, the rest scrolled to.
        QCOMPARE(frame.height(), area.height());
        auto *scroll = tray.findChild<QScrollArea *>();
        QVERIFY(scroll);
        scroll->ensureWidgetVisible(view->quitButton());
    }
    for (const MavixButton *button : {view->openButton(), view->quitButton()}) {
        QTRY_COMPARE(shownOnScreen(button, tray), onScreen(button));
        QVERIFY2(area.contains(onScreen(button)), qPrintable(button->text()));
    }
    savePng(grab(&tray),
            QStringLiteral("traywindow-%1-%2-%3")
                .arg(screen, bottomTray ? "bottom" : "top", dark ? "dark" : "light"));
}

QTEST_MAIN(TestTrayWindow)
#include "tst_traywindow.moc"
