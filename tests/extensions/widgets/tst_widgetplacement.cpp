// Where the desktop widgets open, on the screens that CTest gives the offscreen platform
// (fixtures/widgets/two-screens.json: a 1400 × 900 primary screen and a 1280 × 1024 one to its
// right): wholly on a screen that exists, where they were left when that is on a screen, and
// clear of the widgets already shown.

#include "widgets/autostartentry.h"
#include "widgets/widgetplacement.h"
#include "widgets/widgetscontroller.h"
#include "widgets/widgetwindow.h"

#include "client/cache.h"
#include "core/settings.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace mavix;

namespace {

const QRect primaryScreen(0, 0, 1400, 900);
const QRect secondScreen(1400, 0, 1280, 1024);

bool onAScreen(const QRect &window)
{
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().contains(window))
            return true;
    }
    return false;
}

} // namespace

class TestWidgetPlacement : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    std::unique_ptr<Cache> m_cache;
    MemorySettings m_settings;

    std::unique_ptr<WidgetsController> start(const QStringList &shown,
                                             const QMap<QString, QString> &positions = {})
    {
        m_settings.setStringList(WidgetsController::shownKey, shown);
        for (auto it = positions.begin(); it != positions.end(); ++it)
            m_settings.setString(WidgetsController::positionKeyPrefix + it.key(), it.value());
        auto controller = std::make_unique<WidgetsController>(
            m_settings, *m_cache, [](const QUrl &) {}, AutostartEntry(QStringLiteral("/bin/true")));
        controller->show();
        return controller;
    }

    // Every shown widget lies wholly on a screen and covers none of the others.
    static void checkOnScreenAndApart(const WidgetsController &controller)
    {
        const QStringList shown = controller.shownIds();
        for (const QString &id : shown) {
            const QRect window = controller.window(id)->frameGeometry();
            QVERIFY2(onAScreen(window), qPrintable(id));
            for (const QString &other : shown) {
                if (other != id)
                    QVERIFY2(!window.intersects(controller.window(other)->frameGeometry()),
                             qPrintable(id + " covers " + other));
            }
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_CACHE_HOME", m_home.filePath("cache").toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.filePath("config").toUtf8());
        m_cache = std::make_unique<Cache>();
        // The screens the platform was given.
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), primaryScreen);
        QCOMPARE(QGuiApplication::screens().at(1)->availableGeometry(), secondScreen);
        QCOMPARE(WidgetPlacement::screenAreas(), (QList<QRect> {primaryScreen, secondScreen}));
    }
    void init()
    {
        m_settings.remove(WidgetsController::shownKey);
        for (const WidgetType &type : allWidgets())
            m_settings.remove(WidgetsController::positionKeyPrefix + type.id);
    }

    void storedPlacesOpenOnAScreen_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QPoint>("position");
        // recent-medium is 364 × 170, recent-large 364 × 382, search 170 × 170.
        QTest::newRow("on the primary screen") << "recent-medium"
                                               << "140,90" << QPoint(140, 90);
        QTest::newRow("on the second screen") << "recent-large"
                                              << "2300,600" << QPoint(2300, 600);
        QTest::newRow("on a monitor that is gone: the first free place")
            << "recent-medium"
            << "5000,5000" << QPoint(1400 - 24 - 364, 24);
        QTest::newRow("past the left edge") << "search"
                                            << "-100,400" << QPoint(0, 400);
        QTest::newRow("past the bottom") << "recent-large"
                                         << "100,700" << QPoint(100, 900 - 382);
        QTest::newRow("mostly on the second screen") << "recent-medium"
                                                     << "1300,950" << QPoint(1400, 1024 - 170);
    }
    void storedPlacesOpenOnAScreen()
    {
        QFETCH(QString, id);
        QFETCH(QString, stored);
        QFETCH(QPoint, position);
        const auto controller = start({id}, {{id, stored}});
        QCOMPARE(controller->window(id)->pos(), position);
        QVERIFY(QTest::qWaitForWindowExposed(controller->window(id)));
        QCOMPARE(controller->window(id)->pos(), position);

        // Hidden and shown again from the menu, it opens on a screen too.
        const QString other = id == "search" ? "recent-small" : "search";
        controller->setShown(other, true);
        controller->setShown(id, false);
        QVERIFY(!controller->window(id));
        controller->setShown(id, true);
        checkOnScreenAndApart(*controller);
    }

    void widgetsShownLaterTakeFreePlaces()
    {
        const auto controller = start(WidgetsController::defaultShown);
        checkOnScreenAndApart(*controller);
        // Each new widget keeps clear of the shown ones; four of them pass the height of the
        // screen, and still every one opens wholly on it.
        for (const QString id : {"recent-small", "recent-large"}) {
            controller->setShown(id, true);
            checkOnScreenAndApart(*controller);
        }
        QCOMPARE(controller->shownIds().size(), 4);
        for (const QString &id : controller->shownIds())
            QVERIFY(primaryScreen.contains(controller->window(id)->frameGeometry()));
    }

    void freePlacesKeepClearOfPlacedWidgets()
    {
        // Search was left where the column of new widgets begins.
        const auto controller = start({"recent-small", "search", "recent-large", "recent-medium"},
                                      {{"search", "1206,24"}});
        QCOMPARE(controller->window("search")->pos(), QPoint(1206, 24));
        checkOnScreenAndApart(*controller);
    }
};

QTEST_MAIN(TestWidgetPlacement)
#include "tst_widgetplacement.moc"
