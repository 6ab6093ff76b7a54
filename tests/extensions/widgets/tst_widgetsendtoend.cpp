// The desktop widgets end to end at the sample service: an app model signed in there writes the
// recent rows when Recently added loads, the medium widget shows the seeded rows, and signing
// out empties it.

#include "awaittask.h"
#include "endtoendfixture.h"

#include "widgets/widgetscontroller.h"
#include "widgets/widgetwindow.h"

#include "appcore/appmodel.h"
#include "state/listmodel.h"

#include <QTest>

using namespace mavix;
using namespace mavix::test;

class TestWidgetsEndToEnd : public QObject
{
    Q_OBJECT

    EndToEndFixture m_fixture;

private slots:
    void initTestCase() { QVERIFY2(m_fixture.isRunning(), qPrintable(m_fixture.failure())); }

    void theMediumWidgetFollowsTheAppModel()
    {
        const std::unique_ptr<AppModel> model = m_fixture.makeModel();
        m_fixture.signIn(*model, QStringLiteral("widgets@example.com"));
        QVERIFY(model->signedIn());

        MemorySettings settings;
        WidgetsController widgets(
            settings, Cache(m_fixture.cacheRoot.path()), [](const QUrl &) {},
            AutostartEntry("mavix-widgets"));
        widgets.show();
        WidgetWindow *medium = widgets.window("recent-medium");
        QVERIFY(medium);
        QVERIFY(medium->showsEmptyText());

        model->go(Place::view(ViewID::recent()));
        ListModel &recent = model->list(ViewID::recent());
        await(recent.refresh());
        QVERIFY(recent.rows().size() >= 3);
        QStringList seeded;
        for (int i = 0; i < 3; ++i)
            seeded.append(recent.rows().at(i).displayTitle());
        QTRY_COMPARE(medium->rowTitles(), seeded);

        model->signOut();
        QTRY_VERIFY(medium->showsEmptyText());
    }

    void cleanupTestCase() { QVERIFY(m_fixture.service.stop()); }
};

QTEST_MAIN(TestWidgetsEndToEnd)
#include "tst_widgetsendtoend.moc"
