// The main window on the screen it opens on: its first size and its smallest fit the screen's
// free area, the window system's decorations included, signed out and in. CTest runs it on a
// desktop's screen and on a 1440×900 screen with decorations, scaled to 150 % and 200 %
// (tst_windowfit_150, tst_windowfit_200); renders of each.

#include "appmodelfixture.h"
#include "testsupport.h"
#include "uitest.h"

#include "shell/mainwindow.h"
#include "shell/rootview.h"
#include "updates/appupdater.h"

#include <QScreen>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

QMargins decorations(const QWidget &window)
{
    const QRect inner = window.geometry();
    const QRect outer = window.frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

} // namespace

class TestWindowFit : public QObject
{
    Q_OBJECT

    AppUpdater m_updater {AppUpdater::Setup {}};

private slots:
    void opensInsideTheScreen_data();
    void opensInsideTheScreen();
};

void TestWindowFit::opensInsideTheScreen_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("dark");
    QTest::newRow("signed out, light") << false << false;
    QTest::newRow("signed in, light") << true << false;
    QTest::newRow("signed in, dark") << true << true;
}

void TestWindowFit::opensInsideTheScreen()
{
    QFETCH(bool, signedIn);
    QFETCH(bool, dark);
    AppModelFixture fixture(signedIn ? std::optional<QString>(QStringLiteral("tok"))
                                     : std::nullopt);
    if (signedIn)
        fixture.serveSession();
    AppModel &model = fixture.make();
    MainWindow window(model, m_updater);
    const QRect area = window.screen()->availableGeometry();
    const QImage shown = render(&window, dark);
    if (signedIn)
        QTRY_VERIFY(model.sidebar().has_value());
    QVERIFY(queuedCallsRan(&window));

    // The design's size where the area holds it with the decorations, else all the area has.
    const QSize room = area.size().shrunkBy(decorations(window));
    QTRY_VERIFY2(area.contains(window.frameGeometry()),
                 qPrintable(describe(window.frameGeometry()) + " in " + describe(area)));
    QCOMPARE(window.size(), MainWindow::defaultSize.boundedTo(room));
    QCOMPARE(window.minimumSize(), MainWindow::smallestSize.boundedTo(room));
    // The content keeps to the window.
    const QRect content(window.rootView()->mapTo(&window, QPoint()), window.rootView()->size());
    QVERIFY2(window.rect().contains(content), qPrintable(describe(content)));
    // Made smaller by the user, it stays inside too.
    window.resize(1, 1);
    QVERIFY(queuedCallsRan(&window));
    QVERIFY2(area.contains(window.frameGeometry()), qPrintable(describe(window.frameGeometry())));

    const int scale = qRound(window.devicePixelRatio() * 100);
    savePng(shown,
            QStringLiteral("windowfit-%1-%2-%3")
                .arg(scale)
                .arg(signedIn ? "library" : "signin", dark ? "dark" : "light"));
}

QTEST_MAIN(TestWindowFit)
#include "tst_windowfit.moc"
