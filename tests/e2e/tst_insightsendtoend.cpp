// The insights on the Home page at the sample service: Home shows the library's insights, a
// source bar opens that site's view, a year bar opens the year's page with the service's
// numbers, the switcher walks the years, Back returns to Home, and a year without saves shows
// the missing text. A button whose press rebuilds part of a page keeps the keyboard.

#include "awaittask.h"
#include "endtoendfixture.h"
#include "uitest.h"

#include "appcore/appmodel.h"
#include "home/homeview.h"
#include "insights/insightsmodel.h"
#include "insightsui/insightsbody.h"
#include "insightsui/insightshome.h"
#include "insightsui/insightsyearpage.h"
#include "insightsui/pageparts.h"
#include "insightsui/yearbarschart.h"
#include "insightsui/yearbody.h"
#include "shell/contentpanel.h"
#include "shell/libraryshell.h"
#include "shell/shelllayout.h"
#include "ui/mavixbutton.h"
#include "ui/textlabel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

// One service, one signed-in model and one shell serve most tests; those that need another
// insights answer build their own with ServiceAnswering. Tests on the shared shell begin with
// openHome(), which puts Home on screen and waits for the insights, and those that open a year
// clear homeYear again, since the model outlives each test. Pages and bodies are looked up anew
// through the helpers while something loads, because the widgets can be replaced meanwhile.
class TestInsightsEndToEnd : public QObject
{
    Q_OBJECT

    EndToEndFixture m_fixture;
    // Declared before the shell, which is built on a reference to it: members are destroyed in
    // reverse order, so the shell would go first even without cleanupTestCase.
    std::unique_ptr<AppModel> m_model;
    std::unique_ptr<LibraryShell> m_shell;

    // Looks in the page now on screen at each call and keeps no pointer; null when there is no
    // page or when it holds no insights.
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
        // Waits up to 20 seconds with the event loop running, so the service's answer can arrive.
        // home() is asked again on each round, as the page may change during the wait.
        if (!QTest::qWaitFor([&] { return home() && home()->body(); }, 20000))
            return nullptr;
        render(m_shell.get(), false);
        return home()->body();
    }

    // A service answering the insights as `answer` (--insights), and a start of the program
    // signed in there; no model when the service did not start.
    struct ServiceAnswering
    {
        // The answer has to be in the options before the fixture is constructed, so a static
        // function builds them for the initializer list.
        explicit ServiceAnswering(const QString &answer)
            : fixture(optionsAnswering(answer))
        {
            // Leaves the model null, which is what callers check before they use it; they take the
            // reason from fixture.failure().
            if (!fixture.isRunning())
                return;
            model = fixture.makeModel();
            fixture.signIn(*model, QStringLiteral("states@example.com"));
        }
        static SampleService::Options optionsAnswering(const QString &answer)
        {
            SampleService::Options options;
            options.insights = answer;
            return options;
        }

        // Stands before the model so that it is destroyed after it: the model never outlives the
        // service it is signed in to.
        EndToEndFixture fixture;
        std::unique_ptr<AppModel> model;
    };

    // Home in the shell, and its insights.
    static InsightsHome *showHome(LibraryShell &shell, AppModel &model)
    {
        shell.resize(1100, 800);
        model.go(Place::home());
        render(&shell, false);
        QWidget *page = shell.shellLayout()->contentPanel()->placePage();
        return page ? page->findChild<InsightsHome *>() : nullptr;
    }
    // An empty string when the body or the sentence is not there, so a caller's text check fails
    // with a message instead of following a null pointer.
    static QString heroSentence(InsightsHome *home)
    {
        auto *sentence = home->body()
            ? home->body()->findChild<SpansText *>(QStringLiteral("insights.hero.sentence"))
            : nullptr;
        return sentence ? sentence->text() : QString();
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
        // The shell holds a reference to the model, so it has to go first.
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
        // The hero counts the items of the last build plus those saved since. A build of 1200
        // items with 3 newer ones reads as 1203, written with the locale's separators; an answer
        // without live numbers adds 0.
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
        // The bars are items drawn by a chart, not widgets, so they are found by identifier. With
        // no match value(0) gives a default item, and the check on its chart fails the test
        // instead of an index out of range.
        const test::DrawnItem bar
            = test::drawnItems(body,
                               QRegularExpression(QStringLiteral("^insights\\.sources\\.bar\\.")))
                  .value(0);
        QVERIFY(bar.chart);
        // Takes all that follows the first ".bar.", dots included:
        // "insights.sources.bar.cragline.example" gives "cragline.example".
        const QString site = bar.item.identifier.section(QStringLiteral(".bar."), 1);
        test::click(bar);
        QCOMPARE(m_model->place(), std::optional(Place::view(ViewID::site(site))));
    }

    QWidget *placePage() const { return m_shell->shellLayout()->contentPanel()->placePage(); }
    // The shell as the window that has the keyboard.
    bool activateShell()
    {
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // tests that follow the keyboard call this first.
        m_shell->activateWindow();
        return QTest::qWaitForWindowActive(m_shell.get());
    }
    // The shown button of that name in a page; for a row of chips, its first unpicked chip.
    static QAbstractButton *shownButton(QWidget *page, const QString &name)
    {
        // Hidden widgets of the same name are passed over. A visible match that is no button
        // itself is taken as a row of chips, where an unpicked chip is wanted because pressing it
        // changes the picked one. Null when nothing fits.
        for (QWidget *named : page->findChildren<QWidget *>(name)) {
            if (!named->isVisible())
                continue;
            if (auto *button = qobject_cast<QAbstractButton *>(named))
                return button;
            for (QAbstractButton *chip : named->findChildren<QAbstractButton *>())
                if (!chip->isChecked())
                    return chip;
        }
        return nullptr;
    }
    // What tells a control apart from the others: type, names, text and the row it stands in.
    static QStringList controlIdentity(const QWidget *control)
    {
        // The empty list for null can't equal the five entries of a real control, so lost focus
        // shows up as a difference.
        if (!control)
            return {};
        const auto *button = qobject_cast<const QAbstractButton *>(control);
        // A rebuilt button is a new object, so pointers can't show that the keyboard is on the
        // same control; these strings can.
        return {QString::fromLatin1(control->metaObject()->className()), control->objectName(),
                control->accessibleName(), button ? button->text() : QString(),
                control->parentWidget() ? control->parentWidget()->objectName() : QString()};
    }

    InsightsYearPage *yearPage() const
    {
        // Both casts give null when another kind of page is on screen, so the result also tells
        // whether a year is open.
        auto *page = qobject_cast<HomeView *>(m_shell->shellLayout()->contentPanel()->placePage());
        return page ? qobject_cast<InsightsYearPage *>(page->yearPage()) : nullptr;
    }
    // The page's body once it shows the year; none if it does not within the time.
    YearBody *yearBody(const QString &year)
    {
        // The year in the record is compared too: while the next year loads, a body still showing
        // the previous one must not be taken for it.
        const auto shown = [&]() -> YearBody * {
            InsightsYearPage *page = yearPage();
            auto *body = page ? qobject_cast<YearBody *>(page->body()) : nullptr;
            return body && body->record().y == year ? body : nullptr;
        };
        // Asked once more after the wait, so the caller gets the body that is there now and not
        // one seen in an earlier round.
        return QTest::qWaitFor([&] { return shown() != nullptr; }, 20000) ? shown() : nullptr;
    }
    void press(const char *name)
    {
        // Needs an open year page, since yearPage() is used without a check. A name with no
        // visible button clicks nothing, and the caller's next check on homeYear or the body then
        // fails.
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
        // The buttons and the years are two lists in the same order: the first button belongs to
        // the first year, whose label and count are read below.
        const QList<QAbstractButton *> years = body->charts().yearBars->yearButtons();
        QVERIFY(!years.isEmpty());
        QAbstractButton *first = years.first();
        const QString year = body->charts().yearBars->years().first().y;
        // Taken from the bar before the click, to be compared with the total on the year's own
        // page.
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
        // An open year is kept in the model beside the place, so it is cleared here for the next
        // test.
        m_model->setHomeYear(std::nullopt);
    }

    void theSwitcherWalksTheYearsAndBackReturnsHome()
    {
        StillMotion still;
        InsightsBody *home = openHome();
        QVERIFY(home);
        // A copy of the list, used for the whole walk: years[0] is opened, Next leads to years[1]
        // and Previous back to years[0], hence at least two years.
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
        // The same body pointer as at the start: the Home page stayed alive under the year page
        // and is shown again, not built anew.
        QVERIFY(home->isVisible());
    }

    // The sample service's other insights answers (--insights), each shown on Home.
    void homeShowsTheServiceStates_data()
    {
        // The text is only part of what is shown. The number before "added since the last update"
        // depends on the library and is left out, except for "capped", where the page writes
        // "500+" whatever the number.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<InsightsHome::State>("state");
        QTest::addColumn<QString>("shown");
        QTest::newRow("pending") << "pending" << InsightsHome::State::pending
                                 << "Looking through your library for the first time…";
        QTest::newRow("failing") << "failing" << InsightsHome::State::failed
                                 << "Couldn’t load insights: Insights are taking a break.";
        QTest::newRow("changed") << "changed" << InsightsHome::State::page
                                 << "added since the last update";
        QTest::newRow("refreshing")
            << "refreshing" << InsightsHome::State::page << "added since the last update";
        QTest::newRow("capped") << "capped" << InsightsHome::State::page
                                << " · 500+ added since the last update";
    }
    void homeShowsTheServiceStates()
    {
        QFETCH(QString, answer);
        QFETCH(InsightsHome::State, state);
        QFETCH(QString, shown);
        StillMotion still;
        ServiceAnswering service(answer);
        QVERIFY2(service.model, qPrintable(service.fixture.failure()));
        // Declared after the service, so it is destroyed before the model it shows.
        LibraryShell shell(*service.model);
        InsightsHome *home = showHome(shell, *service.model);
        QVERIFY(home);
        QTRY_COMPARE_WITH_TIMEOUT(home->state(), state, 20000);
        QString text;
        // Each state puts its words in another place: the message while pending, the error text
        // when failed, the hero sentence on the page. The error is waited for, and the assignment
        // inside the macro runs on each try, so the text holds the last value read.
        if (state == InsightsHome::State::pending)
            text = home->message()->text();
        else if (state == InsightsHome::State::failed)
            QTRY_COMPARE_WITH_TIMEOUT(text = home->errorText(), shown, 20000);
        else
            text = heroSentence(home);
        QVERIFY2(text.contains(shown), qPrintable(text));
        // The answer is part of the name, so each row keeps its own picture.
        savePng(render(&shell, false), QStringLiteral("insights-home-e2e-") + answer);
    }

    // While the service still builds the insights Home says so; switched while the app waits,
    // its first build lands and the model's next re-ask shows the page.
    void thePageShowsOnceTheFirstBuildLands()
    {
        StillMotion still;
        ServiceAnswering service(QStringLiteral("pending"));
        QVERIFY2(service.model, qPrintable(service.fixture.failure()));
        LibraryShell shell(*service.model);
        InsightsHome *home = showHome(shell, *service.model);
        QVERIFY(home);
        QTRY_COMPARE_WITH_TIMEOUT(home->state(), InsightsHome::State::pending, 20000);
        // An answer the service does not know is refused with false; the "pending" answer must
        // still stand for the switch on the next line to mean anything.
        QVERIFY(!service.fixture.service.switchInsights(QStringLiteral("rebuilt")));
        QVERIFY(service.fixture.service.switchInsights(QStringLiteral("normal")));
        // Nothing here calls refresh(): the page has to come from the model asking again by itself
        // within the 20 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(home->state(), InsightsHome::State::page, 20000);
        QVERIFY(home->body());
        QVERIFY(!service.model->insights().pending());
    }

    // The seed's changes of the last months reach the page: a topic taken up lately ("New this
    // half-year"), a topic left alone ("Gone quiet") and the site found lately ("Discovered").
    void theSeededChangesShow()
    {
        StillMotion still;
        InsightsBody *body = openHome();
        QVERIFY(body);
        // Looks for a visible button whose accessible name starts with the topic and a comma and
        // also holds the note. The comma keeps "Climbing" from matching a longer topic such as
        // "Climbing gear, ...".
        const auto line = [body](const QString &name, const QString &note) {
            for (auto *button : body->findChildren<QAbstractButton *>()) {
                const QString said = button->accessibleName();
                if (said.startsWith(name + QStringLiteral(", ")) && said.contains(note)
                    && button->isVisibleTo(body))
                    return true;
            }
            return false;
        };
        QVERIFY(line(QStringLiteral("Climbing"), QStringLiteral(" since ")));
        QVERIFY(line(QStringLiteral("Fermentation"), QStringLiteral(" saves, last in ")));
        const QString site = QStringLiteral("cragline.example");
        // The site is escaped because its dots would match any character, and "$" ends the match
        // there, so "cragline.example.org" would not pass for it.
        const test::DrawnItem bar
            = test::drawnItems(body,
                               QRegularExpression(QStringLiteral("^insights\\.discovered\\.bar\\.")
                                                  + QRegularExpression::escape(site) + "$"))
                  .value(0);
        QVERIFY(bar.chart);
        test::click(bar);
        QCOMPARE(m_model->place(), std::optional(Place::view(ViewID::site(site))));
    }

    // Past "normal" the service answers its last build: the hero counts the saves since it,
    // the refresh record says whether a rebuild runs, and a new save counts one more.
    void theLastBuildCountsTheSavesSinceIt_data()
    {
        // "refreshing" is expected in the refresh record and "capped" in the live numbers, two
        // separate parts of the response; no row sets both.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("refreshing");
        QTest::addColumn<bool>("capped");
        QTest::newRow("changed") << "changed" << false << false;
        QTest::newRow("refreshing") << "refreshing" << true << false;
        QTest::newRow("capped") << "capped" << false << true;
    }
    void theLastBuildCountsTheSavesSinceIt()
    {
        QFETCH(QString, answer);
        QFETCH(bool, refreshing);
        QFETCH(bool, capped);
        StillMotion still;
        ServiceAnswering service(answer);
        QVERIFY2(service.model, qPrintable(service.fixture.failure()));
        AppModel &model = *service.model;
        InsightsModel &insights = model.insights();
        // Asked for directly, before any shell exists, so the response can be checked without a
        // page.
        await(insights.refresh());
        QVERIFY(insights.response() && insights.response()->main);
        // Reads the model's response at each call, so the same lambda gives the number before and
        // after the save.
        const auto added = [&] {
            return insights.response()->live.value().newSince;
        };
        const qint64 before = added();
        QVERIFY(before > 0);
        const InsightsResponse::RefreshInfo refresh = insights.response()->refresh.value();
        QCOMPARE(refresh.refreshing, refreshing);
        QCOMPARE(refresh.changedSince, std::optional(true));
        // Both times must name the same build: the refresh record speaks of the numbers that are
        // shown, not of a rebuild under way.
        QCOMPARE(refresh.computedAt, insights.response()->main->computedAt);
        QCOMPARE(insights.response()->live->capped.value_or(false), capped);

        LibraryShell shell(model);
        InsightsHome *home = showHome(shell, model);
        QVERIFY(home);
        QTRY_VERIFY(home->body());
        const auto sentence = [home] {
            return heroSentence(home);
        };
        // The end of the sentence as the page should write it: 3 gives " · 3 added since the last
        // update", while a capped answer gives "500+" for any number.
        const auto says = [&](qint64 n) {
            return QStringLiteral(" · ") + (capped ? QStringLiteral("500+") : QLocale().toString(n))
                + QStringLiteral(" added since the last update");
        };
        QVERIFY2(sentence().endsWith(says(before)), qPrintable(sentence()));

        const QString link = QStringLiteral("https://example.com/since-") + answer;
        await(model.submitSave(link, {}, SaveSurface::app));
        await(insights.refresh());
        // The exact number is checked in the response because the capped sentence reads "500+"
        // before and after the save and can't show the step.
        QCOMPARE(added(), before + 1);
        // Waited for, as the page may take the new response later than the refresh returns.
        QTRY_VERIFY2(sentence().endsWith(says(before + 1)), qPrintable(sentence()));
    }

    // Space on a button whose press rebuilds its section leaves the keyboard on the rebuilt
    // button and the page where it was; a second Space presses that button again and opens
    // nothing.
    void aRebuildKeepsTheKeyboardOnThePressedButton_data()
    {
        QTest::addColumn<QString>("control"); // a button, or a row of chips (the first unpicked)
        QTest::newRow("Shuffle") << "insights.shuffle";
        QTest::newRow("a year chip") << "insights.heat.years";
        QTest::newRow("a name tab") << "insights.names.tabs";
    }
    void aRebuildKeepsTheKeyboardOnThePressedButton()
    {
        QFETCH(QString, control);
        StillMotion still;
        QVERIFY(activateShell());
        InsightsBody *body = openHome();
        QVERIFY(body);
        QAbstractButton *button = shownButton(body, control);
        QVERIFY(button);
        QScrollArea *scroll = qobject_cast<HomeView *>(placePage())->scrollArea();
        // Scrolling and focusing come before the position is read, so that a later difference can
        // only come from the press or the rebuild.
        scroll->ensureWidgetVisible(button);
        button->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), button);
        const QStringList pressed = controlIdentity(button);
        const int scrolled = scroll->verticalScrollBar()->value();
        // A QPointer turns null when its object is deleted. Waiting for that proves the section
        // was really rebuilt; without it the checks below could pass on the old button.
        const QPointer<QAbstractButton> old = button;

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTRY_VERIFY(!old);
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus && body->isAncestorOf(focus));
        QCOMPARE(controlIdentity(focus), pressed);
        QCOMPARE(scroll->verticalScrollBar()->value(), scrolled);

        // The key goes to whatever has the keyboard now. Had the focus slipped to a bar, a year or
        // an item, the press would open it, and one of the three checks on place, year and item
        // path would fail.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCoreApplication::processEvents();
        QCOMPARE(m_model->place(), std::optional(Place::home()));
        QCOMPARE(m_model->homeYear(), std::nullopt);
        QVERIFY(m_model->itemPath().isEmpty());
        QCOMPARE(controlIdentity(QApplication::focusWidget()), pressed);
    }

    // A switcher button whose year is not loaded yet goes while the year loads: the switcher
    // keeps the keyboard (the page's scroll area does not take it) and hands it back to the
    // button on the same side, else to the other one.
    void theYearSwitcherKeepsTheKeyboardWhileTheYearLoads_data()
    {
        // With 10 years, 4 shows index 6 and moves to index 7, which has a later year, so Next
        // gets the keyboard back. 2 shows index 8 and moves to index 9, the last one, where only
        // Previous is left.
        QTest::addColumn<int>("fromEnd"); // the year shown first, counted from the last
        QTest::addColumn<QString>("focusedAfter");
        QTest::newRow("on to a middle year") << 4 << "insights.year.next";
        QTest::newRow("on to the last year") << 2 << "insights.year.prev";
    }
    void theYearSwitcherKeepsTheKeyboardWhileTheYearLoads()
    {
        QFETCH(int, fromEnd);
        QFETCH(QString, focusedAfter);
        StillMotion still;
        QVERIFY(activateShell());
        InsightsBody *home = openHome();
        QVERIFY(home);
        const QList<InsightsMain::YearSummary> years = home->charts().yearBars->years();
        // For 4 this asks for six years and for 2 for four, so the target has index 3 or higher,
        // apart from the first two years that the switcher test opens on the same model.
        QVERIFY(years.size() >= fromEnd + 2);
        const QString first = years[years.size() - fromEnd].y;
        const QString target = years[years.size() - fromEnd + 1].y;
        // A year already loaded would show at once, and the switcher would never be without its
        // button, so the test would check nothing.
        QVERIFY(m_model->insights().yearState(target).kind
                != InsightsModel::YearState::Kind::loaded);
        m_model->openYear(first);
        render(m_shell.get(), false);
        QVERIFY(yearBody(first));
        QAbstractButton *next = shownButton(yearPage(), QStringLiteral("insights.year.next"));
        QVERIFY(next);
        next->setFocus(Qt::TabFocusReason);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(m_model->homeYear(), std::optional(target));
        // Checked straight after the key, with no wait between: once the event loop runs on, the
        // year may arrive and the button may be back.
        QVERIFY(next->isHidden());
        QWidget *focus = QApplication::focusWidget();
        // The top bar must hold the focus itself or through a child; a hidden button loses it, and
        // Qt would otherwise pass it on to another widget.
        QVERIFY(focus && yearPage()->topBar()->isAncestorOf(focus));

        // Waits for the target year first, because the button that takes the keyboard back is
        // decided when the year is there.
        QVERIFY(yearBody(target));
        QCOMPARE(QApplication::focusWidget(), shownButton(yearPage(), focusedAfter));
        m_model->setHomeYear(std::nullopt);
    }

    void aYearWithoutSavesIsMissing()
    {
        StillMotion still;
        QVERIFY(openHome());
        // Opened through the model, since a year without saves can't be counted on to have a bar
        // to click.
        m_model->openYear(QStringLiteral("1990"));
        render(m_shell.get(), false);
        // yearPage() is tested first in the condition, as it may still be null on the early tries.
        QTRY_VERIFY(yearPage()
                    && yearPage()->findChild<QWidget *>(QStringLiteral("insights.year.missing")));
        m_model->setHomeYear(std::nullopt);
    }
};

// The macro makes the QApplication that the shell's widgets need before any slot runs. The moc
// file is included below the class because a Q_OBJECT class defined in a .cpp has its generated
// code compiled there.
QTEST_MAIN(TestInsightsEndToEnd)
#include "tst_insightsendtoend.moc"
