// The insights on the Home page at the sample service: Home shows the library's insights, a
// source bar opens that site's view and a year bar opens the year.

#include "endtoendfixture.h"
#include "uitest.h"

#include "core/appmodel.h"
#include "insights/insightsbody.h"
#include "insights/insightshome.h"
#include "insights/insightsmodel.h"
#include "insights/yearbarschart.h"
#include "shell/contentpanel.h"
#include "shell/libraryshell.h"
#include "shell/shelllayout.h"

#include <QAbstractButton>
#include <QRegularExpression>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

class TestInsightsEndToEnd : public QObject
{
    Q_OBJECT

    EndToEndFixture m_fixture;
    std::unique_ptr<AppModel> m_model;
    std::unique_ptr<LibraryShell> m_shell;

    InsightsHome *home() const
    {
        QWidget *page = m_shell->shellLayout()->contentPanel()->placePage();
        return page ? page->findChild<InsightsHome *>() : nullptr;
    }

    // Home, with the insights on it.
    InsightsBody *openHome()
    {
        m_model->go(Place::home());
        render(m_shell.get(), false);
        if (!home())
            return nullptr;
        if (!QTest::qWaitFor([&] { return home() && home()->body(); }, 20000))
            return nullptr;
        render(m_shell.get(), false);
        return home()->body();
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_fixture.isRunning(), qPrintable(m_fixture.failure()));
        m_model = m_fixture.makeModel();
        m_fixture.signIn(*m_model, QStringLiteral("insights@example.com"));
        m_shell = std::make_unique<LibraryShell>(*m_model);
        m_shell->resize(1280, 900);
        render(m_shell.get(), false);
    }
    void cleanupTestCase()
    {
        m_shell.reset();
        m_model.reset();
    }

    void homeShowsTheInsights()
    {
        StillMotion still;
        InsightsBody *body = openHome();
        QVERIFY(body);
        const InsightsMain &main = *m_model->insights().response()->main;
        QVERIFY(main.totals.items > 0);
        auto *count = body->findChild<QWidget *>(QStringLiteral("insights.hero.count"));
        QVERIFY(count);
        const qint64 live = m_model->insights().response()->live
            ? m_model->insights().response()->live->newSince
            : 0;
        QCOMPARE(count->accessibleName(), QLocale().toString(main.totals.items + live));
        QVERIFY(body->findChild<QWidget *>(QStringLiteral("insights.sources")));
        savePng(m_shell->grab().toImage(), QStringLiteral("insights-home-e2e"));
    }

    void aSourceBarOpensThatSite()
    {
        StillMotion still;
        InsightsBody *body = openHome();
        QVERIFY(body);
        QAbstractButton *bar
            = body->findChildren<QAbstractButton *>(
                      QRegularExpression(QStringLiteral("^insights\\.sources\\.bar\\.")))
                  .value(0);
        QVERIFY(bar);
        const QString site = bar->objectName().section(QStringLiteral(".bar."), 1);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->rect().center());
        QCOMPARE(m_model->place(), std::optional(Place::view(ViewID::site(site))));
    }

    void aYearBarOpensTheYear()
    {
        StillMotion still;
        InsightsBody *body = openHome();
        QVERIFY(body);
        const QList<QAbstractButton *> years = body->charts().yearBars->yearButtons();
        QVERIFY(!years.isEmpty());
        QAbstractButton *first = years.first();
        const QString year = body->charts().yearBars->years().first().y;
        QTest::mouseClick(first, Qt::LeftButton, {}, first->rect().center());
        QCOMPARE(m_model->homeYear(), std::optional(year));
        m_model->setHomeYear(std::nullopt);
    }
};

QTEST_MAIN(TestInsightsEndToEnd)
#include "tst_insightsendtoend.moc"
