// The insights on the Home page at the sample service: Home shows the library's insights, a
// source bar opens that site's view, a year bar opens the year's page with the service's
// numbers, the switcher walks the years, Back returns to Home, and a year without saves shows
// the missing text.

#include "endtoendfixture.h"
#include "uitest.h"

#include "core/appmodel.h"
#include "find/homeview.h"
#include "insights/insightsbody.h"
#include "insights/insightshome.h"
#include "insights/insightsmodel.h"
#include "insights/insightsyearpage.h"
#include "insights/pageparts.h"
#include "insights/yearbarschart.h"
#include "insights/yearbody.h"
#include "shell/contentpanel.h"
#include "shell/libraryshell.h"
#include "shell/shelllayout.h"
#include "ui/mavixbutton.h"
#include "ui/textlabel.h"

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

    InsightsYearPage *yearPage() const
    {
        auto *page = qobject_cast<HomeView *>(m_shell->shellLayout()->contentPanel()->placePage());
        return page ? qobject_cast<InsightsYearPage *>(page->yearPage()) : nullptr;
    }
    // The page's body once it shows the year; none if it does not within the time.
    YearBody *yearBody(const QString &year)
    {
        const auto shown = [&]() -> YearBody * {
            InsightsYearPage *page = yearPage();
            auto *body = page ? qobject_cast<YearBody *>(page->body()) : nullptr;
            return body && body->record().y == year ? body : nullptr;
        };
        return QTest::qWaitFor([&] { return shown() != nullptr; }, 20000) ? shown() : nullptr;
    }
    void press(const char *name)
    {
        for (auto *button : yearPage()->findChildren<MavixButton *>(name)) {
            if (button->isVisibleTo(yearPage()))
                QTest::mouseClick(button, Qt::LeftButton);
        }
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
        const qint64 saved = body->charts().yearBars->years().first().n;
        QTest::mouseClick(first, Qt::LeftButton, {}, first->rect().center());
        QCOMPARE(m_model->homeYear(), std::optional(year));

        // The year's page with the service's numbers.
        render(m_shell.get(), false);
        YearBody *page = yearBody(year);
        QVERIFY(page);
        auto *total = page->findChild<FittedText *>(QStringLiteral("insights.year.total"));
        QVERIFY(total);
        QCOMPARE(total->text(), QLocale().toString(saved));
        m_model->setHomeYear(std::nullopt);
    }

    void theSwitcherWalksTheYearsAndBackReturnsHome()
    {
        StillMotion still;
        InsightsBody *home = openHome();
        QVERIFY(home);
        const QList<InsightsMain::YearSummary> years = home->charts().yearBars->years();
        QVERIFY(years.size() >= 2);
        m_model->openYear(years[0].y);
        render(m_shell.get(), false);
        YearBody *first = yearBody(years[0].y);
        QVERIFY(first);
        QCOMPARE(first->record().n, years[0].n);

        press("insights.year.next");
        QCOMPARE(m_model->homeYear(), std::optional(years[1].y));
        YearBody *second = yearBody(years[1].y);
        QVERIFY(second);
        QCOMPARE(second->record().n, years[1].n);
        press("insights.year.prev");
        QVERIFY(yearBody(years[0].y));

        auto *back = yearPage()->findChild<QAbstractButton *>(QStringLiteral("insights.year.back"));
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(m_model->homeYear(), std::nullopt);
        QTRY_VERIFY(!yearPage());
        QVERIFY(home->isVisible());
    }

    // The sample service's other insights answers (--insights), each shown on Home.
    void homeShowsTheServiceStates_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<InsightsHome::State>("state");
        QTest::addColumn<QString>("shown");
        QTest::newRow("pending") << "pending" << InsightsHome::State::pending
                                 << "Looking through your library for the first time…";
        QTest::newRow("failing") << "failing" << InsightsHome::State::failed
                                 << "Couldn’t load insights: Insights are taking a break.";
        QTest::newRow("refreshing")
            << "refreshing" << InsightsHome::State::page << "added since the last update";
    }
    void homeShowsTheServiceStates()
    {
        QFETCH(QString, answer);
        QFETCH(InsightsHome::State, state);
        QFETCH(QString, shown);
        StillMotion still;
        SampleService::Options options;
        options.insights = answer;
        EndToEndFixture fixture(options);
        QVERIFY2(fixture.isRunning(), qPrintable(fixture.failure()));
        std::unique_ptr<AppModel> model = fixture.makeModel();
        fixture.signIn(*model, QStringLiteral("states@example.com"));
        LibraryShell shell(*model);
        shell.resize(1100, 800);
        model->go(Place::home());
        render(&shell, false);
        QWidget *page = shell.shellLayout()->contentPanel()->placePage();
        auto *home = page->findChild<InsightsHome *>();
        QVERIFY(home);
        QTRY_COMPARE_WITH_TIMEOUT(home->state(), state, 20000);
        QString text;
        if (state == InsightsHome::State::pending)
            text = home->message()->text();
        else if (state == InsightsHome::State::failed)
            QTRY_COMPARE_WITH_TIMEOUT(text = home->errorText(), shown, 20000);
        else {
            QVERIFY(home->body());
            auto *sentence
                = home->body()->findChild<SpansText *>(QStringLiteral("insights.hero.sentence"));
            QVERIFY(sentence);
            text = sentence->text();
        }
        QVERIFY2(text.contains(shown), qPrintable(text));
        savePng(render(&shell, false), QStringLiteral("insights-home-e2e-") + answer);
    }

    void aYearWithoutSavesIsMissing()
    {
        StillMotion still;
        QVERIFY(openHome());
        m_model->openYear(QStringLiteral("1990"));
        render(m_shell.get(), false);
        QTRY_VERIFY(yearPage()
                    && yearPage()->findChild<QWidget *>(QStringLiteral("insights.year.missing")));
        m_model->setHomeYear(std::nullopt);
    }
};

QTEST_MAIN(TestInsightsEndToEnd)
#include "tst_insightsendtoend.moc"
