// The home page and the tray window at the sample service: home shows the seeded recent items
// and the lists; a link saved from the tray window heads "Recently added".

#include "endtoendfixture.h"

#include "core/appmodel.h"
#include "find/cardgridlayout.h"
#include "find/homerecentsection.h"
#include "find/homeview.h"
#include "find/menubarview.h"
#include "shell/mainwindow.h"
#include "state/listmodel.h"
#include "ui/mavixfield.h"
#include "ui/motion.h"
#include "updates/appupdater.h"

#include <QTest>
#include <QUuid>

using namespace mavix;
using namespace mavix::test;

class TestHomeEndToEnd : public QObject
{
    Q_OBJECT

    EndToEndFixture m_fixture;
    AppUpdater m_updater {AppUpdater::Setup {}};

private slots:
    void initTestCase()
    {
        QVERIFY2(m_fixture.isRunning(), qPrintable(m_fixture.failure()));
        m_fixture.signIn(QStringLiteral("home@example.com"));
        Motion::setAnimationsEnabled(false);
    }

    void homeShowsRecentItemsAndListsAndATraySaveHeadsThem()
    {
        std::unique_ptr<AppModel> model = m_fixture.makeModel();
        MainWindow window(*model, m_updater);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_VERIFY_WITH_TIMEOUT(model->sidebar().has_value(), 10000);
        model->go(Place::home());
        HomeView *home = nullptr;
        QTRY_VERIFY((home = window.findChild<HomeView *>()) && home->isVisible());

        ListModel &recent = model->list(ViewID::recent());
        QTRY_VERIFY_WITH_TIMEOUT(!recent.rows().isEmpty(), 10000);
        QStringList firstSix;
        for (const BrowseRow &row : recent.rows().mid(0, HomeRecentSection::shownRows))
            firstSix << row.id;
        QTRY_COMPARE(home->recentSection()->shownIDs(), firstSix);
        QCOMPARE(home->listsGrid()->count(), int(model->sidebar()->lists.size()));
        QCOMPARE(home->listsSection()->isVisible(), !model->sidebar()->lists.isEmpty());

        const QString mark = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QString link = QStringLiteral("https://example.com/tray-") + mark;
        MenuBarView tray(*model);
        tray.show();
        tray.valueField()->setText(link);
        tray.save();
        QTRY_VERIFY_WITH_TIMEOUT(!tray.busy(), 10000);
        QCOMPARE(tray.outcome(), std::optional<QString>(QStringLiteral("Saved")));

        // The home page asks again for what went stale when it shows again.
        model->go(Place::everything());
        model->go(Place::home());
        QTRY_VERIFY_WITH_TIMEOUT(
            !recent.rows().isEmpty()
                && recent.rows().first().canonicalUrl.value_or(QString()).contains(mark),
            10000);
        home = window.findChild<HomeView *>();
        QVERIFY(home);
        QTRY_COMPARE(home->recentSection()->shownIDs().first(), recent.rows().first().id);
    }
};

QTEST_MAIN(TestHomeEndToEnd)
#include "tst_homeendtoend.moc"
