// The settings page offscreen over an app model at the stand-in service.

#include "appmodelfixture.h"
#include "appmodelseed.h"
#include "awaittask.h"
#include "planservice.h"
#include "uitest.h"

#include "account/devicessection.h"
#include "account/settingsview.h"
#include "appcore/featuresprefs.h"
#include "appcore/planmodel.h"
#include "core/mavixconfig.h"
#include "records/plantexts.h"
#include "state/searchmodel.h"
#include "ui/mavixbutton.h"
#include "ui/textlabel.h"
#include "updates/appupdater.h"
#include "updates/widgets/checkforupdatesaction.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVersionNumber>

using namespace mavix;
using namespace mavix::test;
using namespace std::chrono_literals;

namespace {

// Drives the settings page against a scripted service. Most tests build a PageFixture, script
// answers by method and path, show the page, and then act on widgets found by object name. The
// effect of a click is read back from the app model and from what the fixture records: settings,
// session store, desktop calls and request counts. Showing the page starts its loads, so the
// answers a test depends on are scripted before that. Answers arrive through the event loop, which
// is why results are awaited or polled with the QTRY macros rather than compared at once.
const QByteArray mePath = "/api/me";
const QByteArray settingsDevicesPath = "/api/devices";

// A signed-in app model at the stand-in service, whose devices list is empty, and the page
// over it, not yet shown.
struct PageFixture
{
    // The order matters: the model is signed in before the page is built over it, and the devices
    // answer is in place before any showing can ask for it.
    PageFixture()
    {
        model = &fixture.make();
        AppModelSeed::setSignedIn(*model, true);
        fixture.service.route("GET", settingsDevicesPath,
                              ScriptedResponse::json(200, QByteArray(R"({"devices":[]})")));
        page = std::make_unique<SettingsView>(*model, true, updater);
        page->resize(720, 1500);
    }

    // Shows the page and waits until its devices have loaded.
    void showLoaded()
    {
        page->show();
        // Only the devices are awaited here. The account and the plan may still be loading when
        // this returns, so tests that need them go on polling.
        await(ModelTask::finished(page->devicesSection()->loadTask()));
    }

    // Returns null for an unknown name. The warning puts that name in the log ahead of whatever
    // failure the null causes in the calling test.
    MavixButton *button(const QString &name) const
    {
        auto *found = page->findChild<MavixButton *>(name);
        if (!found)
            qWarning("no button %s", qPrintable(name));
        return found;
    }

    AppModelFixture fixture;
    AppUpdater updater {AppUpdater::Setup {}};
    AppModel *model = nullptr;
    // Declared last so that it is destroyed first, while the updater and the fixture that made its
    // model still exist.
    std::unique_ptr<SettingsView> page;
};

// Builds version info from the parts given. An invalid variant leaves its key out altogether,
// while a valid one of any type is stored as it is, so rows can tell a missing entry from one of
// the wrong type.
QVariantMap bundle(const QVariant &shortVersion, const QVariant &build)
{
    QVariantMap info;
    if (shortVersion.isValid())
        info.insert(MavixConfig::shortVersionKey, shortVersion);
    if (build.isValid())
        info.insert(MavixConfig::buildVersionKey, build);
    return info;
}

} // namespace

// Qt Test runs the private slots as tests in the order declared. A slot ending in _data fills the
// table for its namesake, which then runs once for each row; initTestCase and cleanup are hooks,
// not tests.
class TestSettingsView : public QObject
{
    Q_OBJECT

private slots:
    // The effect is an application-wide setting, so one call before the first test covers every
    // combo box built later.
    void initTestCase() { QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false); }
    // Runs after each test and each data row, failed ones too. The info lookup is global, so
    // without this the one set by versionText would stay in force for the tests that follow it.
    void cleanup() { MavixConfig::setInfoLookup({}); }

    void accountIsAskedOnlyWhenMissing_data();
    void accountIsAskedOnlyWhenMissing();
    void unauthorisedAccountSignsOut();
    void planRowOnlyWithASummary();
    void drebsTextWrapsInsideItsSection_data();
    void drebsTextWrapsInsideItsSection();
    void seeYourPlanBringsTheMainWindow();
    void pickerAndToggleWriteTheirSettings();
    void shortcutsShowTheSheetOnce();
    void featuresResetRemovesItsKeys();
    void clearingEmptiesTheCopyAndKeepsTheSession();
    void versionText_data();
    void versionText();
    void onlyTheAskingActionTellsTheOutcome();
    void linksOpenTheWebOriginWithTheirPath();
    void serverShowsTheHost();
    void cancellingSignOutKeepsTheSession();
    void confirmingSignOutTellsTheService();
    void renders();
};

void TestSettingsView::accountIsAskedOnlyWhenMissing_data()
{
    // The columns are: whether the account is in the model before the showing, the service's
    // status, the number of requests expected, and the label's final text. In the first row no
    // request is expected, so its status never comes into play.
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("asked");
    QTest::addColumn<QString>("shown");

    QTest::newRow("loaded already") << true << 200 << 0 << "ada@example.com";
    QTest::newRow("asked and answered") << false << 200 << 1 << "ada@example.com";
    QTest::newRow("asked and failed") << false << 500 << 1 << "…";
}

void TestSettingsView::accountIsAskedOnlyWhenMissing()
{
    QFETCH(bool, loaded);
    QFETCH(int, status);
    QFETCH(int, asked);
    QFETCH(QString, shown);

    PageFixture f;
    if (loaded)
        AppModelSeed::setMe(*f.model, sampleMe());
    // The page is already built when setMe runs and has not been shown yet, so this also checks
    // that the label follows the model without a showing.
    QCOMPARE(f.page->emailLabel()->text(), loaded ? shown : SettingsView::noAccountText);
    f.fixture.service.route("GET", mePath,
                            status == 200
                                ? ScriptedResponse::json(200, QJsonValue(sampleMe().toJson()))
                                : ScriptedResponse::json(status, QByteArray(R"({"error":"x"})")));
    f.showLoaded();
    // An expected count of 0 holds at once, so it is the wait inside showLoaded that gives an
    // unwanted request time to turn up.
    QTRY_COMPARE(f.fixture.requestsTo(mePath), asked);
    QTRY_COMPARE(f.page->emailLabel()->text(), shown);
    // As plain text, a character such as < in an address is shown literally and not read as
    // markup.
    QCOMPARE(f.page->emailLabel()->textFormat(), Qt::PlainText);
    // A 500 must leave the session alone and raise no toast; only the 401 of the next test ends
    // it.
    QVERIFY(f.model->signedIn());
    QCOMPARE(f.model->presentation().toast(), std::nullopt);
}

void TestSettingsView::unauthorisedAccountSignsOut()
{
    PageFixture f;
    f.fixture.service.route("GET", mePath,
                            ScriptedResponse::json(401, QByteArray(R"({"error":"unauthorized"})")));
    // The devices are not awaited: the test waits for the sign-out itself, then checks that the
    // stored session went with it and that no toast was raised.
    f.page->show();
    QTRY_VERIFY(!f.model->signedIn());
    QCOMPARE(f.fixture.sessionStore->load(), std::nullopt);
    QCOMPARE(f.model->presentation().toast(), std::nullopt);
}

// Without a summary (its load failed) only the button shows; the next showing loads it again.
void TestSettingsView::planRowOnlyWithASummary()
{
    PageFixture f;
    // The queued 500 answers the first request, and the route below answers those after it.
    f.fixture.service.enqueue("GET", plan::summaryPath,
                              ScriptedResponse::json(500, QByteArray(R"({"error":"down"})")));
    f.fixture.service.route("GET", plan::summaryPath, plan::summaryAnswer());
    f.showLoaded();
    QTRY_VERIFY(f.model->plan().failed());
    QVERIFY(f.page->drebsRow()->isHidden());
    QVERIFY(f.button(QStringLiteral("settings.plan"))->isVisible());

    f.page->hide();
    f.page->show();
    QTRY_VERIFY(f.model->plan().summary().has_value());
    QVERIFY(f.page->drebsRow()->isVisible());
    // The expected sentence is worked out from the loaded summary and the model's own clock, so
    // the test holds no fixed wording that could go stale with the date.
    const QString expected
        = homeState(*f.model->plan().summary(), f.model->now(), std::nullopt).text;
    QVERIFY(!expected.isEmpty());
    QCOMPARE(f.page->drebsLabel()->text(), expected);
    // One request for each showing: the failed load is not repeated until the page is shown again.
    QCOMPARE(plan::requestsTo(f.fixture.service, plan::summaryPath), 2);
}

// At the free limit the plan's sentence is longer than the form is wide: it wraps inside its
// section, whole.
void TestSettingsView::drebsTextWrapsInsideItsSection_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void TestSettingsView::drebsTextWrapsInsideItsSection()
{
    QFETCH(bool, dark);
    PageFixture f;
    // The item count is ten times its limit, 10000 against 1000, while 50 of 100 links are left.
    // It is the store and not the links that calls up the long sentence.
    const QJsonObject balance {
        {"links_left", 50}, {"links_total", 100}, {"item_count", 10000}, {"store_limit", 1000}};
    f.fixture.service.route(
        "GET", plan::summaryPath,
        ScriptedResponse::json(
            200,
            QJsonObject {
                {"balance", balance},
                {"grants", QJsonArray {plan::grantJSON("w", "welcome", 100, "2026-01-01")}}}));
    f.showLoaded();
    QTRY_VERIFY(f.page->drebsRow()->isVisible());
    TextLabel *drebs = f.page->drebsLabel();
    // Makes sure the long sentence is the one on show; a short one would make the geometry checks
    // below meaningless.
    QVERIFY(drebs->text().contains(QStringLiteral("Everything is still here and readable")));
    render(f.page.get(), dark);
    auto *section = f.page->findChild<QWidget *>(QStringLiteral("settings.planSection"));
    // The new text reaches the page's layout level by level.
    QTRY_VERIFY(drebs->height() >= drebs->heightForWidth(drebs->width()));
    // The label's position is relative to its own parent, so it is mapped into the section before
    // the comparison. QRect::right() is x + width - 1: a label at x 20 and 680 wide ends at 699,
    // which just fits a section 700 wide.
    const QRect inSection(drebs->mapTo(section, QPoint()), drebs->size());
    QVERIFY2(section->rect().contains(inSection),
             qPrintable(QStringLiteral("label right edge %1, section width %2")
                            .arg(inSection.right())
                            .arg(section->width())));
    // A height of two lines or more shows that the text really wrapped, where a single cut-off
    // line would also have stayed inside the section.
    QVERIFY(drebs->height() >= 2 * drebs->fontMetrics().lineSpacing());
    savePng(grab(f.page.get()),
            QStringLiteral("settingsview-freelimit-") + (dark ? "dark" : "light"));
}

void TestSettingsView::seeYourPlanBringsTheMainWindow()
{
    PageFixture f;
    f.showLoaded();
    QTest::mouseClick(f.button(QStringLiteral("settings.plan")), Qt::LeftButton);
    // One click has two effects: the model moves to the plan, and the desktop is asked exactly
    // once for the main window.
    QCOMPARE(f.model->place(), std::optional(Place::plan()));
    QCOMPARE(f.fixture.desktop.mainWindowShown, 1);
}

void TestSettingsView::pickerAndToggleWriteTheirSettings()
{
    PageFixture f;
    f.showLoaded();
    QComboBox *picker = f.page->searchPicker();
    QCOMPARE(picker->count(), 2);
    QCOMPARE(picker->itemText(0), SettingsView::fullModeText);
    QCOMPARE(picker->itemText(1), SettingsView::keywordModeText);
    QCOMPARE(picker->currentIndex(), 0);

    // Down moves the closed picker from row 0 to row 1, the keyword mode, so the change takes the
    // same way as a user's choice. The model and the stored setting must both follow.
    picker->setFocus();
    QTest::keyClick(picker, Qt::Key_Down);
    QVERIFY(f.model->search().keyword());
    QCOMPARE(f.fixture.settings.string(QStringLiteral("mavix.mode")),
             std::optional(QStringLiteral("keyword")));
    // The other way round: the model's mode shows in the picker.
    f.model->search().setKeyword(false);
    QCOMPARE(picker->currentIndex(), 0);
    QCOMPARE(f.fixture.settings.string(QStringLiteral("mavix.mode")),
             std::optional(QStringLiteral("full")));

    QCheckBox *toggle = f.page->previewToggle();
    QCOMPARE(toggle->text(), SettingsView::previewText);
    QVERIFY(toggle->isChecked());
    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(!f.model->layout().showPreview());
    QCOMPARE(f.fixture.settings.boolean(QStringLiteral("mavix.preview")), std::optional(false));
    // As with the picker, the toggle must follow a change made in the model, not only cause one.
    f.model->layout().setShowPreview(true);
    QVERIFY(toggle->isChecked());
}

void TestSettingsView::shortcutsShowTheSheetOnce()
{
    PageFixture f;
    f.showLoaded();
    // The second click must set the flag again and not flip it: showKeys stays true and the change
    // signal is counted once.
    QSignalSpy shown(&f.model->presentation(), &Presentation::showKeysChanged);
    MavixButton *keys = f.button(QStringLiteral("settings.keys"));
    QTest::mouseClick(keys, Qt::LeftButton);
    QVERIFY(f.model->presentation().showKeys());
    QTest::mouseClick(keys, Qt::LeftButton);
    QVERIFY(f.model->presentation().showKeys());
    QCOMPARE(shown.count(), 1);
}

void TestSettingsView::featuresResetRemovesItsKeys()
{
    PageFixture f;
    // Both keys are written straight to the store before the showing. The test ends by asking
    // whether the keys exist, so resetting them to an empty list or to false would not pass.
    f.fixture.settings.setStringList(FeaturesPrefs::dismissedKey, {QStringLiteral("share")});
    f.fixture.settings.setValue(FeaturesPrefs::collapsedKey, true);
    f.showLoaded();
    MavixButton *reset = f.button(QStringLiteral("settings.features.reset"));
    QCOMPARE(reset->text(), SettingsView::featuresResetText);
    QTest::mouseClick(reset, Qt::LeftButton);
    QVERIFY(!f.fixture.settings.contains(FeaturesPrefs::dismissedKey));
    QVERIFY(!f.fixture.settings.contains(FeaturesPrefs::collapsedKey));
}

void TestSettingsView::clearingEmptiesTheCopyAndKeepsTheSession()
{
    PageFixture f;
    // Gives the cache something to lose; the check below keeps the later emptiness from being true
    // from the start.
    f.model->cache().write(QJsonObject {{"items", QJsonArray {}}}, Cache::widgetKey);
    QVERIFY(!f.fixture.cacheIsEmpty());
    f.showLoaded();
    // The count is compared as a difference, so removals made while the fixture was set up do not
    // matter.
    const int removals = f.fixture.desktop.domainRemovals;

    MavixButton *clear = f.button(QStringLiteral("settings.clearCopy"));
    QCOMPARE(clear->text(), QStringLiteral("Clear this computer's copy"));
    QTest::mouseClick(clear, Qt::LeftButton);
    QVERIFY(f.fixture.cacheIsEmpty());
    QCOMPARE(f.fixture.desktop.domainRemovals, removals + 1);
    QVERIFY(f.model->presentation().toast().has_value());
    QCOMPARE(f.model->presentation().toast()->text, QStringLiteral("Offline copy cleared"));
    // Clearing cannot be taken back, so its toast must offer no undo.
    QVERIFY(!f.model->presentation().toast()->undo);
    // This is what sets clearing apart from signing out: the model stays signed in and the stored
    // token is still there.
    QVERIFY(f.model->signedIn());
    QCOMPARE(f.fixture.sessionStore->load(), std::optional(QStringLiteral("tok")));
}

void TestSettingsView::versionText_data()
{
    QTest::addColumn<QVariantMap>("info");
    QTest::addColumn<QString>("expected");

    // Each missing part becomes its own question mark, so a version without a build still shows
    // the version.
    const QVariant none;
    QTest::newRow("both") << bundle(QStringLiteral("1.4"), QStringLiteral("57")) << "1.4 (57)";
    QTest::newRow("no build") << bundle(QStringLiteral("1.4"), none) << "1.4 (?)";
    QTest::newRow("neither") << bundle(none, none) << "? (?)";
    // The number 1.4 is not turned into the text "1.4": values that are not strings count as
    // missing.
    QTest::newRow("not text") << bundle(1.4, 57) << "? (?)";
}

void TestSettingsView::versionText()
{
    QFETCH(QVariantMap, info);
    QFETCH(QString, expected);

    QCOMPARE(SettingsView::versionText(info), expected);
    // The lookup must be in place before the fixture builds the page, as the label is read without
    // a showing. The lambda holds its own copy of the row's info.
    MavixConfig::setInfoLookup([info] { return info; });
    PageFixture f;
    QCOMPARE(f.page->versionLabel()->text(), expected);
    MavixButton *check = f.button(QStringLiteral("settings.updates"));
    QCOMPARE(check->text(), CheckForUpdatesAction::title);
    // This updater is off.
    QVERIFY(!check->isEnabled());
}

// The page's check and the menu's action share the one updater: the outcome shows once, over
// the window that asked.
void TestSettingsView::onlyTheAskingActionTellsTheOutcome()
{
    // Built by hand because PageFixture's updater has a default setup, which leaves checking off,
    // and this test needs one that is on.
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    fixture.service.route(
        "GET", "/feed",
        ScriptedResponse::json(200,
                               QByteArray(R"({"version":"0.9","page":"https://example.com/"})")));
    AppUpdater::Setup setup;
    setup.enabled = true;
    setup.feed = QUrl(fixture.service.baseURL().toString() + QStringLiteral("/feed"));
    // The feed offers 0.9, which is lower than 1.0, so the check ends in the message that nothing
    // newer exists.
    setup.current = QVersionNumber(1, 0);
    AppUpdater updater(setup);
    SettingsView page(model, true, updater);
    // Never shown: it serves only as the menu action's window, where a wrongly placed message box
    // would be found. It is declared before the action and so outlives it.
    QWidget menuWindow;
    CheckForUpdatesAction menuAction(updater, &menuWindow);
    page.show();

    auto *check = page.findChild<MavixButton *>(QStringLiteral("settings.updates"));
    QVERIFY(check);
    QTRY_VERIFY(check->isEnabled());
    QTest::mouseClick(check, Qt::LeftButton);
    // The box is looked up afresh on each poll, since it does not exist until the feed's answer
    // has come back.
    QTRY_VERIFY(page.findChild<QMessageBox *>() && page.findChild<QMessageBox *>()->isVisible());
    QCOMPARE(page.findChild<QMessageBox *>()->text(), QStringLiteral("Mavix is up to date."));
    // The menu's action hears the same updater, so a box here would mean that the outcome was told
    // twice.
    QVERIFY(!menuWindow.findChild<QMessageBox *>());
    QCOMPARE(fixture.requestsTo("/feed"), 1);
}

void TestSettingsView::linksOpenTheWebOriginWithTheirPath()
{
    PageFixture f;
    f.showLoaded();
    const QUrl origin = f.model->webOrigin();
    // Each path serves twice, as the end of the button's object name and as the end of the
    // address: "terms" gives settings.legal.terms and the origin followed by /terms. The labels
    // below match by index, so both lists must keep the same order.
    const QStringList legalPaths {"terms", "privacy", "refunds", "docs", "changelog"};
    const QStringList legalLabels {"Terms", "Privacy", "Refunds", "Docs", "Changelog"};

    // The legal links stand in one row, in order.
    QList<MavixButton *> legal;
    for (const QString &path : legalPaths)
        legal << f.button(QStringLiteral("settings.legal.") + path);
    QWidget *row = legal.first()->parentWidget();
    // x() is relative to the parent, so the left-to-right comparison means something only once
    // both links are known to share one row.
    for (int i = 0; i < legal.size(); ++i) {
        QCOMPARE(legal[i]->text(), legalLabels[i]);
        QCOMPARE(legal[i]->parentWidget(), row);
        if (i > 0)
            QVERIFY(legal[i]->x() > legal[i - 1]->x());
    }

    // Must be filled in the order of the clicks, because the whole list is compared at the end:
    // five legal pages, then the bare origin, then its settings page.
    QList<QUrl> expected;
    for (MavixButton *link : legal)
        QTest::mouseClick(link, Qt::LeftButton);
    for (const QString &path : legalPaths)
        expected << QUrl(origin.toString() + QLatin1Char('/') + path);
    QTest::mouseClick(f.button(QStringLiteral("settings.web")), Qt::LeftButton);
    QTest::mouseClick(f.button(QStringLiteral("settings.web.settings")), Qt::LeftButton);
    expected << origin << QUrl(origin.toString() + QStringLiteral("/settings"));
    QCOMPARE(f.fixture.desktop.openedURLs, expected);
}

void TestSettingsView::serverShowsTheHost()
{
    QCOMPARE(SettingsView::serverText(QUrl(QStringLiteral("https://mavix.app"))),
             QStringLiteral("mavix.app"));
    QCOMPARE(SettingsView::serverText(QUrl(QStringLiteral("http://127.0.0.1:8080"))),
             QStringLiteral("127.0.0.1"));
    QCOMPARE(AppModelSeed::webPageOf(QUrl(QStringLiteral("https://mavix.app/")),
                                     QStringLiteral("terms")),
             QUrl(QStringLiteral("https://mavix.app/terms")));
    QCOMPARE(AppModelSeed::webPageOf(QUrl(QStringLiteral("https://example.com/mavix")),
                                     QStringLiteral("docs")),
             QUrl(QStringLiteral("https://example.com/mavix/docs")));

    PageFixture f;
    QCOMPARE(f.page->serverLabel()->text(), f.fixture.service.baseURL().host());
}

void TestSettingsView::cancellingSignOutKeepsTheSession()
{
    PageFixture f;
    f.showLoaded();
    QTest::mouseClick(f.button(QStringLiteral("settings.signOut")), Qt::LeftButton);
    // The flag is true while the question is open and drops back once it is answered, which the
    // wait after the click on cancel relies on.
    QVERIFY(f.page->confirmSignOut());
    QMessageBox *box = f.page->signOutQuestionBox();
    QTRY_VERIFY(box->isVisible());
    QCOMPARE(box->text(), SettingsView::signOutQuestion);
    QCOMPARE(box->windowModality(), Qt::WindowModal);
    auto *cancel = box->findChild<QPushButton *>(QStringLiteral("settings.signOut.cancel"));
    QVERIFY(cancel);
    // The destructive role marks the confirming button as the one that ends something, so the box
    // does not treat it as a plain accept.
    QCOMPARE(
        box->buttonRole(box->findChild<QPushButton *>(QStringLiteral("settings.signOut.confirm"))),
        QMessageBox::DestructiveRole);

    QTest::mouseClick(cancel, Qt::LeftButton);
    QTRY_VERIFY(!f.page->confirmSignOut());
    QVERIFY(f.model->signedIn());
    // Cancelling must leave no trace on either side: no logout request at the service, and the
    // token still in the store.
    QCOMPARE(f.fixture.requestsTo("/auth/logout"), 0);
    QCOMPARE(f.fixture.sessionStore->load(), std::optional(QStringLiteral("tok")));
}

void TestSettingsView::confirmingSignOutTellsTheService()
{
    PageFixture f;
    f.fixture.service.route("POST", "/auth/logout", ScriptedResponse::empty());
    f.showLoaded();
    // Opens the question directly; the way through the page's button is covered by the cancelling
    // test.
    f.page->askToSignOut();
    QMessageBox *box = f.page->signOutQuestionBox();
    QVERIFY(box);
    QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("settings.signOut.confirm")),
                      Qt::LeftButton);
    QTRY_VERIFY(!f.model->signedIn());
    // Compared without polling, so the service must already have been told by the time the model
    // reads as signed out.
    QCOMPARE(f.fixture.requestsTo("/auth/logout"), 1);
    QCOMPARE(f.fixture.sessionStore->load(), std::nullopt);
}

void TestSettingsView::renders()
{
    StillMotion still;
    Sheet contact;
    QImage pageLight;
    // Light comes first because the dark pass is compared with its picture. Each look gets a fresh
    // fixture, so nothing carries over from the other.
    for (const bool dark : {false, true}) {
        const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
        PageFixture f;
        AppModelSeed::setMe(*f.model, sampleMe());
        plan::serve(f.fixture.service);
        render(f.page.get(), dark);
        await(ModelTask::finished(f.page->devicesSection()->loadTask()));
        QTRY_VERIFY(f.page->drebsRow()->isVisible());
        // The section's rows changed with its load: lay out before the picture.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QImage page = grab(f.page.get());
        contact.add(page, look + QStringLiteral(" page"));
        savePng(page, QStringLiteral("settingsview-") + look);

        f.page->askToSignOut();
        const QImage question = render(f.page->signOutQuestionBox(), dark);
        contact.add(question, look + QStringLiteral(" sign-out question"));
        savePng(question, QStringLiteral("settingsview-signout-") + look);
        // Closes the question before the fixture goes out of scope at the end of the pass.
        f.page->signOutQuestionBox()->reject();

        // If the page ignored the dark look, both pictures would be equal and the second pass
        // would fail.
        if (!dark)
            pageLight = page;
        else
            QVERIFY(page != pageLight);
    }
    contact.save(QStringLiteral("settingsview"), 2);
}

// Supplies main() with a QApplication, which widgets need. The moc include below belongs at the
// end, after the class it describes, because a Q_OBJECT class defined in a .cpp has no header for
// moc's code to include.
QTEST_MAIN(TestSettingsView)
#include "tst_settingsview.moc"
