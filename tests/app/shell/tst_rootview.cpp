// The root view offscreen over an app model at the stand-in service: the face follows the
// session, the account loads once per sign-in, and every sheet comes and goes with its field.

#include "appmodelfixture.h"
#include "awaittask.h"
#include "uitest.h"

#include "account/devicenameview.h"
#include "account/signinview.h"
#include "client/cacheowner.h"
#include "gatedsessionstore.h"
#include "shell/keyringwaitview.h"
#include "shell/libraryshell.h"
#include "shell/rootview.h"
#include "shell/signingoutsheet.h"
#include "ui/mavixbutton.h"
#include "ui/mavixfield.h"

#include <QDialog>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

// Puts the root view on an app model that talks to a scripted service, and checks that the view
// follows the model: which face is in the stack, which sheets are up and which requests went out.
// A case sets up the fixture and its routes, then builds the model, then the root view, and shows
// it last, because the first show starts the account load, settles the layout and lets sheets come
// up. Sheets are driven through the model's presentation fields, and a small enum with switch
// helpers lets one test body serve several of them. The view answers a change of field at once,
// while requests and the deletion of old widgets need the event loop and are waited for with the
// QTRY macros.
QString faceName(const RootView &root)
{
    return root.face() ? root.face()->objectName() : QString();
}

// Only the id varies, so two calls with the same id give equal values and two ids give different
// devices. The test that replaces the naming sheet rests on this.
SignInDevice namingDevice(const QString &id)
{
    SignInDevice device;
    device.device.id = id;
    device.device.name = QStringLiteral("Desk");
    device.needsName = true;
    return device;
}

ItemRef sampleItem(const QString &id)
{
    return {id, QStringLiteral("A page"), QStringLiteral("active"), false, std::nullopt};
}

} // namespace

class TestRootView : public QObject
{
    Q_OBJECT

private slots:
    void signedOutShowsTheSignIn();
    void aSlowKeyringShowsAWaitThenItsAnswer_data();
    void aSlowKeyringShowsAWaitThenItsAnswer();
    void signingInOnTheScreenShowsTheLibraryAndTheNamingSheet();
    void signedInLoadsTheAccountOnce();
    void signingOutSwapsBackAtOnce();
    void signingInLoadsAgain();
    void firstShowFixesTheDesktopLayout();
    void sheetFollowsItsField_data();
    void sheetFollowsItsField();
    void newIdentityReplacesTheSheet();
    void saveSheetOnlyWhileSignedIn_data();
    void saveSheetOnlyWhileSignedIn();
    void sheetsWaitForTheFirstShow();
    void renders();
    void signingOutRenders();
};

void TestRootView::signedOutShowsTheSignIn()
{
    AppModelFixture fixture(std::nullopt);
    AppModel &model = fixture.make();
    RootView root(model);
    root.show();
    QCOMPARE(faceName(root), QStringLiteral("root.signedOut"));
    auto *signIn = qobject_cast<SignInView *>(root.face());
    QVERIFY(signIn);
    QCOMPARE(signIn->flow().stage(), SignInFlow::Stage::email);
    QVERIFY(signIn->flow().email().isEmpty());
    QVERIFY(!signIn->flow().busy());
    // The stack holds the current face alone; faces are not kept hidden for later use.
    QCOMPARE(root.stack()->count(), 1);
    fixture.roundTrip();
    QCOMPARE(fixture.modelRequests(), 0);
}

// A keyring that has not answered the session's first read: the window shows at once, saying
// that it waits, and then the face the answer calls for; past the keyring's time limit it
// starts signed in, as the first request then says the keyring did not answer.
void TestRootView::aSlowKeyringShowsAWaitThenItsAnswer_data()
{
    QTest::addColumn<std::optional<QString>>("token");
    QTest::addColumn<bool>("answers"); // the keyring answers before its time limit
    QTest::addColumn<QString>("face");
    QTest::newRow("a session") << std::optional<QString>(u"tok"_qs) << true << "root.signedIn";
    QTest::newRow("no session") << std::optional<QString>() << true << "root.signedOut";
    // The store does hold a token here, but the test never opens it in time, so the signed-in face
    // comes from the time limit and not from a read.
    QTest::newRow("no answer in time")
        << std::optional<QString>(u"tok"_qs) << false << "root.signedIn";
}
void TestRootView::aSlowKeyringShowsAWaitThenItsAnswer()
{
    QFETCH(std::optional<QString>, token);
    QFETCH(bool, answers);
    QFETCH(QString, face);
    AppModelFixture fixture(token);
    fixture.serveSession();
    AppModelSetup setup = fixture.setup();
    // Reads on this store are held until open() is called. The test, the setup and the guard below
    // share it, so it lives as long as any of them needs it.
    const auto store = std::make_shared<GatedSessionStore>(token);
    // Lets the held reads end before the store goes, whatever the test did.
    const auto release = qScopeGuard([store] { store->open(); });
    setup.sessionStore = store;
    // The limit runs on the fixture's clock, so the test can pass ten seconds by advancing it,
    // without a real wait.
    setup.keyringLimit = KeyringLimit {std::chrono::seconds(10), fixture.clock};
    AppModel model(setup, fixture.settings);
    RootView root(model);
    root.show();
    QVERIFY(model.awaitingKeyring());
    // Not signed in while waiting, even in the rows whose store holds a token: an unread session
    // counts as neither state.
    QVERIFY(!model.signedIn());
    QCOMPARE(faceName(root), QStringLiteral("root.waiting"));
    QCOMPARE(root.face()->findChild<QLabel *>()->text(), KeyringWaitView::waitingText);
    QCOMPARE(fixture.desktop.domainRemovals, 0); // nothing decided on a session not read yet

    // Just one of the two ends the wait: the store answers, or the clock reaches the limit while
    // the read is still held.
    if (answers)
        store->open();
    else
        fixture.clock->advance(std::chrono::seconds(10));
    QTRY_COMPARE(faceName(root), face);
    QVERIFY(!model.awaitingKeyring());
    QCOMPARE(model.signedIn(), face == u"root.signedIn");
    // The removal happens once, and only when the keyring has really said that there is no
    // session. A time-out must not cause it, since a session may well be there.
    QCOMPARE(fixture.desktop.domainRemovals, face == u"root.signedOut" ? 1 : 0);
    QCOMPARE(root.stack()->count(), 1);
}

// The whole road: the code signs in, the library replaces the screen, and the naming sheet
// comes up for the device the service wants named.
void TestRootView::signingInOnTheScreenShowsTheLibraryAndTheNamingSheet()
{
    AppModelFixture fixture(std::nullopt);
    fixture.serveSession();
    fixture.service.route("POST", "/auth/code", ScriptedResponse::empty());
    // The cookie header carries the new session, and needs_name in the body is what later brings
    // up the naming sheet for d1.
    fixture.service.route("POST", "/auth/verify",
                          ScriptedResponse::json(200,
                                                 QByteArray(R"({"device":{"id":"d1","name":"Desk",)"
                                                            R"("needs_name":true},"devices":[]})"))
                              .withHeader("Set-Cookie", "mavix_session=fresh; Path=/"));
    AppModel &model = fixture.make();
    RootView root(model);
    root.show();
    // A guarded pointer, because the screen is deleted once the library replaces it. It turns null
    // by itself, and that is how the deletion is seen further down.
    QPointer<SignInView> signIn = qobject_cast<SignInView *>(root.face());
    QVERIFY(signIn);
    signIn->emailField()->setText(QStringLiteral("ada@example.com"));
    signIn->flow().sendCode();
    QTRY_COMPARE(signIn->flow().stage(), SignInFlow::Stage::code);
    // Nothing is submitted after this: filling in the six digits is enough to send the code.
    signIn->codeField()->setText(QStringLiteral("123456"));

    QTRY_VERIFY(model.signedIn());
    QCOMPARE(faceName(root), QStringLiteral("root.signedIn"));
    QTRY_VERIFY(!signIn);
    auto *sheet = qobject_cast<DeviceNameView *>(root.deviceNamingSheet());
    QVERIFY(sheet);
    QVERIFY(sheet->isVisible());
    QCOMPARE(sheet->start().device.id, QStringLiteral("d1"));
    // Escape closes the sheet as a user would, and the closing must clear the model's field as
    // well as take the sheet away.
    QTest::keyClick(sheet, Qt::Key_Escape);
    QCOMPARE(model.presentation().namingDevice(), std::nullopt);
    QVERIFY(!root.deviceNamingSheet());

    // Signing out shows a fresh screen.
    model.signOut();
    // The pointer had gone null, so it is taken anew. The address typed earlier must not show on
    // the new screen.
    signIn = qobject_cast<SignInView *>(root.face());
    QVERIFY(signIn);
    QCOMPARE(signIn->flow().stage(), SignInFlow::Stage::email);
    QVERIFY(signIn->flow().email().isEmpty());
}

void TestRootView::signedInLoadsTheAccountOnce()
{
    // A fixture made without an argument starts with a session; one given std::nullopt starts
    // signed out.
    AppModelFixture fixture;
    fixture.serveSession();
    AppModel &model = fixture.make();
    RootView root(model);
    QCOMPARE(faceName(root), QStringLiteral("root.signedIn"));
    QCOMPARE(fixture.requestsTo("/api/me"), 0); // nothing before the first show
    root.show();
    // The sidebar and the folders come from separate requests and may arrive in either order, so
    // each is waited for.
    QTRY_VERIFY(model.sidebar().has_value());
    QTRY_COMPARE(model.folders().size(), 1);
    QCOMPARE(fixture.requestsTo("/api/me"), 1);
    QCOMPARE(fixture.requestsTo("/api/sidebar"), 1);
    QCOMPARE(fixture.requestsTo("/api/folders"), 1);
    QVERIFY(qobject_cast<LibraryShell *>(root.face()));

    // Showing again is no new first show.
    root.hide();
    root.show();
    // Gives a second load, if showing again had started one, a chance to reach the service before
    // the count is checked.
    fixture.roundTrip();
    QCOMPARE(fixture.requestsTo("/api/me"), 1);
}

void TestRootView::signingOutSwapsBackAtOnce()
{
    AppModelFixture fixture;
    fixture.serveSession();
    AppModel &model = fixture.make();
    RootView root(model);
    root.show();
    // The load has to be finished before the sign-out, so that the single request counted at the
    // end is known to be this one.
    QTRY_VERIFY(model.me().has_value());
    model.signOut();
    // No waiting here: the face must have changed by the time signOut() returns. The old face may
    // leave the stack later, so the count comes after a round trip.
    QCOMPARE(faceName(root), QStringLiteral("root.signedOut"));
    fixture.roundTrip();
    QCOMPARE(root.stack()->count(), 1);
    QCOMPARE(fixture.requestsTo("/api/me"), 1);
}

void TestRootView::signingInLoadsAgain()
{
    AppModelFixture fixture(std::nullopt);
    fixture.serveSession();
    AppModel &model = fixture.make();
    RootView root(model);
    root.show();
    // Takes the place of the sign-in screen. The token is stored first and the model told second,
    // so that the session is there when the loads begin.
    fixture.sessionStore->save(QStringLiteral("tok"));
    model.didSignIn(QStringLiteral("ann@example.com"), std::nullopt);
    QCOMPARE(faceName(root), QStringLiteral("root.signedIn"));
    // The sign-in's own load and the root view's run side by side.
    QTRY_COMPARE(fixture.requestsTo("/api/me"), 2);
    QTRY_VERIFY(model.me().has_value());
    QTRY_COMPARE(fixture.requestsTo("/api/sidebar"), 2);
}

void TestRootView::firstShowFixesTheDesktopLayout()
{
    AppModelFixture fixture(std::nullopt);
    AppModel &model = fixture.make();
    // Starts from the opposite of the expected value, so the last check cannot pass by default.
    // The check in between shows that building the view leaves the layout alone.
    model.layout().setCompact(true);
    RootView root(model);
    QVERIFY(model.layout().compact());
    root.show();
    QVERIFY(!model.layout().compact());
}

// One value for each sheet the shared test covers. A new kind needs a case in each of the four
// switches below and a row in the data function.
enum class SheetKind { keys, folderPicker, deviceNaming, save };
// Lets the enum travel as a test data column. The macro specialises a Qt template, so it has to
// stand outside any namespace.
Q_DECLARE_METATYPE(SheetKind)

namespace {

// Gives the dialog that is up now, or null when that sheet is down. The root view is asked each
// time, since raising a field again makes a new dialog.
QDialog *sheetOf(const RootView &root, SheetKind kind)
{
    switch (kind) {
    case SheetKind::keys:
        return root.keysSheet();
    case SheetKind::folderPicker:
        return root.folderPickerSheet();
    case SheetKind::deviceNaming:
        return root.deviceNamingSheet();
    case SheetKind::save:
        return root.saveSheet();
    }
    // Reached only by a value outside the enum. The switch has no default label, so a compiler can
    // warn when a new kind is left out.
    return nullptr;
}

// Touches the model's field only and never the view, so a sheet that appears afterwards is the
// root view's own response.
void raise(AppModel &model, SheetKind kind)
{
    switch (kind) {
    case SheetKind::keys:
        model.presentation().setShowKeys(true);
        break;
    case SheetKind::folderPicker:
        model.presentation().setFolderPickerFor(sampleItem(QStringLiteral("i1")));
        break;
    case SheetKind::deviceNaming:
        model.presentation().setNamingDevice(namingDevice(QStringLiteral("d1")));
        break;
    case SheetKind::save:
        model.presentation().setSaveDraft(SaveDraft::make(QStringLiteral("https://example.com")));
        break;
    }
}

// Takes the field down from the model's side, the counterpart to the user closing the dialog. The
// keys sheet hangs on a bool, the others on optionals that are emptied.
void clear(AppModel &model, SheetKind kind)
{
    switch (kind) {
    case SheetKind::keys:
        model.presentation().setShowKeys(false);
        break;
    case SheetKind::folderPicker:
        model.presentation().setFolderPickerFor(std::nullopt);
        break;
    case SheetKind::deviceNaming:
        model.presentation().setNamingDevice(std::nullopt);
        break;
    case SheetKind::save:
        model.presentation().setSaveDraft(std::nullopt);
        break;
    }
}

// Reads the model and not the view, which is how a test can tell that closing a dialog was written
// back to its field.
bool isRaised(const AppModel &model, SheetKind kind)
{
    switch (kind) {
    case SheetKind::keys:
        return model.presentation().showKeys();
    case SheetKind::folderPicker:
        return model.presentation().folderPickerFor().has_value();
    case SheetKind::deviceNaming:
        return model.presentation().namingDevice().has_value();
    case SheetKind::save:
        return model.presentation().saveDraft().has_value();
    }
    return false;
}

} // namespace

void TestRootView::sheetFollowsItsField_data()
{
    QTest::addColumn<SheetKind>("kind");
    QTest::newRow("keyboard shortcuts") << SheetKind::keys;
    QTest::newRow("folder picker") << SheetKind::folderPicker;
    QTest::newRow("device naming") << SheetKind::deviceNaming;
    QTest::newRow("save") << SheetKind::save;
}

// Raising the field shows a window-modal sheet; the user closing it clears the field; clearing
// the field from elsewhere takes the sheet away.
void TestRootView::sheetFollowsItsField()
{
    QFETCH(SheetKind, kind);
    AppModelFixture fixture;
    fixture.serveSession();
    AppModel &model = fixture.make();
    RootView root(model);
    root.show();
    QVERIFY(!sheetOf(root, kind));

    raise(model, kind);
    // Guarded, so that the test can tell a dialog that was merely dropped by the root view from
    // one that was really deleted.
    QPointer<QDialog> sheet = sheetOf(root, kind);
    QVERIFY(sheet);
    QVERIFY(sheet->isVisible());
    QCOMPARE(sheet->windowModality(), Qt::WindowModal);
    // The first direction, from the dialog to the model. The field and the root view's pointer are
    // cleared at once; the dialog itself is deleted later, so only that check waits.
    sheet->reject();
    QVERIFY(!isRaised(model, kind));
    QVERIFY(!sheetOf(root, kind));
    QTRY_VERIFY(!sheet);

    raise(model, kind);
    sheet = sheetOf(root, kind);
    QVERIFY(sheet && sheet->isVisible());
    // The other direction, from the model to the dialog: nobody closes the sheet here, yet it has
    // to go the same way.
    clear(model, kind);
    QVERIFY(!sheetOf(root, kind));
    QTRY_VERIFY(!sheet);
}

void TestRootView::newIdentityReplacesTheSheet()
{
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    RootView root(model);
    root.show();
    model.presentation().setNamingDevice(namingDevice(QStringLiteral("d1")));
    QPointer<QDialog> first = root.deviceNamingSheet();
    // The same device again (an equal value) keeps the sheet.
    model.presentation().setNamingDevice(namingDevice(QStringLiteral("d1")));
    // The pointer itself is compared, because a new sheet for the same device would look alike but
    // lose whatever had been typed into the old one.
    QCOMPARE(root.deviceNamingSheet(), first.data());
    model.presentation().setNamingDevice(namingDevice(QStringLiteral("d2")));
    QVERIFY(root.deviceNamingSheet());
    QVERIFY(root.deviceNamingSheet() != first.data());
    QTRY_VERIFY(!first);
    // Replacing is no closing by the user: the field holds the new device.
    QCOMPARE(model.presentation().namingDevice()->id(), QStringLiteral("d2"));
}

void TestRootView::saveSheetOnlyWhileSignedIn_data()
{
    // In each row bo types the draft. The first column says whether that session was there at
    // start or came from a sign-in, and the last is true just where the next account is bo again.
    QTest::addColumn<bool>("foundAtStart");
    QTest::addColumn<QString>("next");
    QTest::addColumn<bool>("comesBack");
    QTest::newRow("the same account") << false << "bo@example.com" << true;
    QTest::newRow("another account") << false << "ann@example.com" << false;
    QTest::newRow("the same account, found at start") << true << "bo@example.com" << true;
    QTest::newRow("another account, found at start") << true << "ann@example.com" << false;
}

// A draft waits through a sign-out (here a save that meets a 401, which empties the offline
// copy first) and its sheet comes back after the next sign-in of the account that typed it,
// never for another; the device-naming sheet comes up while signed out.
void TestRootView::saveSheetOnlyWhileSignedIn()
{
    QFETCH(bool, foundAtStart);
    QFETCH(QString, next);
    QFETCH(bool, comesBack);
    const QString bo = QStringLiteral("bo@example.com");
    AppModelFixture fixture(foundAtStart ? std::optional(QStringLiteral("tok")) : std::nullopt);
    fixture.serveSession();
    // The refused save is what ends the session in this test; signOut() is never called.
    fixture.service.route("POST", "/v1/saves",
                          ScriptedResponse::json(401, QByteArray(R"({"error":"signed out"})")));
    // With a session found at start no sign-in names the account, so the cache is claimed for bo
    // beforehand. This has to come before the model is made, so that the model starts on a copy
    // that already has its owner.
    if (foundAtStart)
        CacheOwner::of(fixture.service.baseURL(), bo).claim(Cache(fixture.cacheRoot.path()));
    AppModel &model = fixture.make();
    RootView root(model);
    root.show();
    // Both branches end signed in as bo, one by waiting for the loaded account and the other by a
    // sign-in made here.
    if (foundAtStart) {
        QTRY_VERIFY(model.me().has_value());
    } else {
        fixture.sessionStore->save(QStringLiteral("tok"));
        model.didSignIn(bo, std::nullopt);
    }
    const SaveDraft draft = SaveDraft::make(QStringLiteral("buy tea"), QStringLiteral("a note"));
    model.presentation().setSaveDraft(draft);
    QPointer<QDialog> sheet = root.saveSheet();
    QVERIFY(sheet);

    QVERIFY(waitForOutcome(model.submitSave(draft.value, draft.note, SaveSurface::app)).error);
    QVERIFY(!model.signedIn());
    QVERIFY(!root.saveSheet());
    QTRY_VERIFY(!sheet);
    // The sheet is gone but its field is not. This differs from a user closing the sheet, which
    // clears the field and would lose the draft.
    QCOMPARE(model.presentation().saveDraft(), draft);
    model.presentation().setNamingDevice(namingDevice(QStringLiteral("d1")));
    QVERIFY(root.deviceNamingSheet());
    // Emptied again, so that the draft is the only sheet left to come up at the next sign-in.
    model.presentation().setNamingDevice(std::nullopt);

    fixture.sessionStore->save(QStringLiteral("tok"));
    model.didSignIn(next, std::nullopt);
    // Checked straight after the sign-in, without waiting. For another account the draft is
    // dropped from the model too, not just kept from showing, so it cannot turn up later.
    QCOMPARE(root.saveSheet() != nullptr, comesBack);
    QCOMPARE(model.presentation().saveDraft(),
             comesBack ? std::optional(draft) : std::optional<SaveDraft>());
}

void TestRootView::sheetsWaitForTheFirstShow()
{
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    // Set before the root view exists, so no change of the field reaches the view; the first show
    // has to read the value already there.
    model.presentation().setShowKeys(true);
    RootView root(model);
    QVERIFY(!root.keysSheet());
    root.show();
    QVERIFY(root.keysSheet());
}

// Both faces in both appearances, for people to look at; the two faces must differ.
void TestRootView::renders()
{
    Sheet sheet;
    // Index 0 is the signed-out face and index 1 the signed-in one.
    QImage faces[2];
    for (const bool signedIn : {false, true}) {
        AppModelFixture fixture(signedIn ? std::optional<QString>(QStringLiteral("tok"))
                                         : std::nullopt);
        fixture.serveSession();
        AppModel &model = fixture.make();
        RootView root(model);
        // One size for both faces, so that a difference between the pictures comes from what is
        // drawn and not from their measures.
        root.resize(760, 480);
        root.show();
        // Waits for the account, so that the picture shows the loaded library and not a moment
        // during loading.
        if (signedIn)
            QTRY_VERIFY(model.me().has_value());
        for (const bool dark : {false, true}) {
            const QImage image = render(&root, dark);
            const QString name
                = QStringLiteral("root-%1-%2")
                      .arg(signedIn ? QStringLiteral("signedin") : QStringLiteral("signedout"),
                           dark ? QStringLiteral("dark") : QStringLiteral("light"));
            savePng(image, name);
            sheet.add(image, name);
            // Only the light pictures are compared: a light one against a dark one would differ
            // even if both showed the same face.
            if (!dark)
                faces[signedIn ? 1 : 0] = image;
        }
    }
    QVERIFY(faces[0] != faces[1]);
    sheet.save(QStringLiteral("sheet-root"), 2);
}

// The sheet a sign-out shows while it waits for the service, in both appearances.
void TestRootView::signingOutRenders()
{
    // The sheet needs no model or service, and each appearance gets a new one, so nothing carries
    // over from the first drawing.
    for (const bool dark : {false, true}) {
        SigningOutSheet sheet;
        const QImage image = render(&sheet, dark);
        QVERIFY(drawnIn(image, dark));
        savePng(image,
                dark ? QStringLiteral("signingout-dark") : QStringLiteral("signingout-light"));
    }
}

QTEST_MAIN(TestRootView)
#include "tst_rootview.moc"
