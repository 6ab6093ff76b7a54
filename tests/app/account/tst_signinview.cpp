// The sign-in screen offscreen, signing in through an app model at the stand-in service.

#include "appmodelfixture.h"
#include "heldanswers.h"
#include "uitest.h"

#include "account/signinview.h"
#include "ui/mavixbutton.h"
#include "ui/mavixfield.h"
#include "ui/palette.h"
#include "ui/textlabel.h"

#include <QApplication>
#include <QJsonObject>
#include <QLineEdit>
#include <QMap>
#include <QTest>

using namespace mavix;
using namespace mavix::test;
using namespace std::chrono_literals;

namespace {

// Request paths as the service records them. requestsTo() compares them for exact equality, so the
// routes and the counts share these constants.
const QByteArray codePath = "/auth/code";
const QByteArray verifyPath = "/auth/verify";

// A signed-in answer that files the sign-in under a device that needs a name.
ScriptedResponse verified()
{
    // The tests read these values back: "fresh" must end up in the session store, "d1" in the
    // device store and as the device to name, and "d0" makes up the one other device.
    return ScriptedResponse::json(
               200,
               QByteArray(R"({"device":{"id":"d1","name":"Desk","needs_name":true},)"
                          R"("devices":[{"id":"d0","name":"Old laptop"}]})"))
        .withHeader("Set-Cookie", "mavix_session=fresh; Path=/; HttpOnly");
}

// The screen shows SignInFlow::codeFailedText for this answer, and the tests compare against that
// text instead of this body.
ScriptedResponse wrongCode()
{
    return ScriptedResponse::json(401, QByteArray(R"({"error":"Invalid or expired code"})"));
}

// A signed-out app model at the stand-in service, with its sign-in screen shown.
struct SignInFixture
{
    // Passing nullopt replaces the fixture's default token "tok", so the session store starts
    // without a session.
    SignInFixture()
        : fixture(std::nullopt)
    {
        // Code requests succeed unless a test says otherwise. A later route for the same method
        // and path takes over from this one, so a test sets its own answer before it sends.
        fixture.service.route("POST", codePath, ScriptedResponse::empty());
        model = &fixture.make();
        view = std::make_unique<SignInView>(*model);
        view->resize(720, 520);
    }

    // Key and focus tests need an active window. This returns false when the window does not
    // become active in time, so callers check it with QVERIFY.
    bool showActive()
    {
        view->show();
        return QTest::qWaitForWindowActive(view.get());
    }

    // Types the address and sends it; true once the code stage shows.
    bool reachCodeStage(const QString &email = QStringLiteral("ada@example.com"))
    {
        // Goes through the field and the flow directly, without key events, so it also works in
        // tests that never show the view.
        view->emailField()->setText(email);
        view->flow().sendCode();
        return QTest::qWaitFor([this] { return view->flow().stage() == SignInFlow::Stage::code; });
    }

    // Keeps the order of the service's record, so first() is the oldest request to the path and
    // last() the newest.
    QList<RecordedRequest> requestsTo(const QByteArray &path) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : fixture.service.requests()) {
            if (request.path == path)
                found << request;
        }
        return found;
    }

    // Members are destroyed in reverse order: the view goes first, then the fixture that owns the
    // model the view was built on. Moving the view above the fixture would leave it with a dead
    // model during teardown.
    AppModelFixture fixture;
    AppModel *model = nullptr;
    std::unique_ptr<SignInView> view;
};

} // namespace

// Each test builds its own SignInFixture, so no routes, requests or sign-in state carry over
// between tests or data rows. The tests drive either the widgets or the flow behind them, then
// check three sides: what the screen shows, what the flow reports and what reached the service.
class TestSignInView : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test. The setting belongs to the whole application, so it holds
    // for every view built later.
    void initTestCase() { QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false); }

    void sendCodeWaitsForAnAt_data();
    void sendCodeWaitsForAnAt();
    void addressGoesOutTrimmedAndShowsAsTyped();
    void failedCodeRequestStaysWithItsText_data();
    void failedCodeRequestStaysWithItsText();
    void codeFilterKeepsAsciiDigits_data();
    void codeFilterKeepsAsciiDigits();
    void pastedCodeStartsTheCheckAtOnce();
    void seventhDigitIsDroppedWithoutANewCheck();
    void failedCheckKeepsTheDigitsAndRetriesOnANewCode();
    void checkSignsInWithThisMachine();
    void oneRequestAtATime();
    void usingADifferentEmailAbandonsASlowCheck();
    void anAnswerOfAnEndedSessionChangesNothing_data();
    void anAnswerOfAnEndedSessionChangesNothing();
    void fieldsTakeTheFocusAfterTheDelay();
    void renders();
    void rendersAtTheUsersFontSize();
};

void TestSignInView::sendCodeWaitsForAnAt_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("sendable");

    QTest::newRow("empty") << QString() << false;
    QTest::newRow("no at") << QStringLiteral("ada.example.com") << false;
    // A lone "@" is enough. The button looks for that character and does not judge whether the
    // rest forms an address.
    QTest::newRow("at only") << QStringLiteral("@") << true;
    QTest::newRow("address") << QStringLiteral("ada@example.com") << true;
}

void TestSignInView::sendCodeWaitsForAnAt()
{
    QFETCH(QString, email);
    QFETCH(bool, sendable);

    SignInFixture signIn;
    QVERIFY(signIn.showActive());
    signIn.view->emailField()->setText(email);
    QCOMPARE(signIn.view->sendButton()->isEnabled(), sendable);
    // The sendable rows are done here. The others go on to show that neither the Return key nor a
    // direct call gets past the disabled button's rule.
    if (sendable)
        return;
    QTest::keyClick(signIn.view->emailField()->lineEdit(), Qt::Key_Return);
    signIn.view->flow().sendCode();
    QVERIFY(!signIn.view->flow().busy());
    // Lets pending events run before the count, so that a request which was merely queued would
    // have a chance to show up.
    QCoreApplication::processEvents();
    QCOMPARE(signIn.fixture.service.requestCount(), 0);
}

void TestSignInView::addressGoesOutTrimmedAndShowsAsTyped()
{
    SignInFixture signIn;
    QVERIFY(signIn.showActive());
    const QString typed = QStringLiteral(" \tada@example.com  ");
    signIn.view->emailField()->setText(typed);
    QTest::keyClick(signIn.view->emailField()->lineEdit(), Qt::Key_Return);
    QVERIFY(signIn.view->flow().busy());
    // Read before the event loop runs again, so the busy state and the button text have to change
    // within the key press itself.
    QCOMPARE(signIn.view->sendButton()->text(), SignInView::sendingText);

    QTRY_COMPARE(signIn.view->flow().stage(), SignInFlow::Stage::code);
    QVERIFY(!signIn.view->flow().busy());
    const QList<RecordedRequest> sent = signIn.requestsTo(codePath);
    QCOMPARE(sent.size(), 1);
    // Compares the whole object, so an extra field in the request fails as well as a wrong
    // address.
    QCOMPARE(sent.first().json().toObject(), QJsonObject({{"email", "ada@example.com"}}));
    QCOMPARE(signIn.view->sentenceLabel()->text(),
             QStringLiteral("If ") + typed
                 + QStringLiteral(" can sign in, a code is on its way. It expires in 10 minutes."));
    // The sentence contains what the user typed. As rich text, an entry such as "<b>a@b</b>" would
    // be formatted instead of shown character by character.
    QCOMPARE(signIn.view->sentenceLabel()->textFormat(), Qt::PlainText);
    QVERIFY(signIn.view->codeField()->isVisible());
    QVERIFY(!signIn.view->emailField()->isVisible());
    // The code is still empty at this point, so there is nothing to check yet.
    QVERIFY(!signIn.view->verifyButton()->isEnabled());
}

void TestSignInView::failedCodeRequestStaysWithItsText_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("shown");

    // The text in the body's "error" field has to reach the label unchanged, whichever failing
    // status comes with it.
    QTest::newRow("service error")
        << 500 << QByteArray(R"({"error":"Mail is down"})") << QStringLiteral("Mail is down");
    QTest::newRow("too many codes")
        << 429 << QByteArray(R"({"error":"Too many codes. Wait a minute."})")
        << QStringLiteral("Too many codes. Wait a minute.");
}

void TestSignInView::failedCodeRequestStaysWithItsText()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, shown);

    SignInFixture signIn;
    // Takes the place of the fixture's successful answer, and so has to come before the send.
    signIn.fixture.service.route("POST", codePath, ScriptedResponse::json(status, body));
    QVERIFY(signIn.showActive());
    signIn.view->emailField()->setText(QStringLiteral("ada@example.com"));
    signIn.view->flow().sendCode();
    // A failure leaves the stage where it was, so the end of the request can only be seen by the
    // flow no longer being busy.
    QTRY_VERIFY(!signIn.view->flow().busy());

    QCOMPARE(signIn.view->flow().stage(), SignInFlow::Stage::email);
    QVERIFY(signIn.view->sendErrorLabel()->isVisible());
    QCOMPARE(signIn.view->sendErrorLabel()->text(), shown);
    MAVIX_COMPARE_COLOR(signIn.view->sendErrorLabel()->palette().color(QPalette::WindowText),
                        Palette::danger.resolved(false));
    QCOMPARE(signIn.view->emailField()->text(), QStringLiteral("ada@example.com"));
    QVERIFY(signIn.view->sendButton()->isEnabled());

    // The next send clears it, and a success moves on.
    signIn.fixture.service.route("POST", codePath, ScriptedResponse::empty().withDelay(100ms));
    signIn.view->flow().sendCode();
    // The answer is held back for 100 ms, so it is the new send that hides the label here and not
    // its success.
    QVERIFY(!signIn.view->sendErrorLabel()->isVisible());
    QTRY_COMPARE(signIn.view->flow().stage(), SignInFlow::Stage::code);
}

void TestSignInView::codeFilterKeepsAsciiDigits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");

    QTest::newRow("letters") << QStringLiteral("abc") << QString();
    QTest::newRow("digits among letters") << QStringLiteral("1a2b3") << QStringLiteral("123");
    // These characters count as numbers in Unicode without being decimal digits. A filter built on
    // QChar::isNumber would let them through and keep "1²½3" whole.
    QTest::newRow("superscripts and fractions") << QStringLiteral("1²½3") << QStringLiteral("13");
    QTest::newRow("digits of other scripts")
        << QStringLiteral("\u0663\u0664\u096612") << QStringLiteral("12");
    // Reads as U+FF11, U+FF12 and then an ASCII "2", which is the only character kept.
    QTest::newRow("full-width digits") << QStringLiteral("\uFF11\uFF122") << QStringLiteral("2");
    QTest::newRow("cut to six") << QStringLiteral("12345678") << QStringLiteral("123456");
}

void TestSignInView::codeFilterKeepsAsciiDigits()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);

    // Codes are compared without printing them.
    QVERIFY2(SignInFlow::filteredCode(typed) == kept, "the filter keeps the ASCII digits");

    SignInFixture signIn;
    // The "cut to six" row fills the code and so starts a check, which needs an answer. The
    // shorter rows send nothing here.
    signIn.fixture.service.route("POST", verifyPath, wrongCode());
    QVERIFY(signIn.reachCodeStage());
    signIn.view->codeField()->setText(typed);
    QVERIFY2(signIn.view->codeField()->text() == kept, "the field holds what the filter kept");
    QVERIFY2(signIn.view->codeField()->lineEdit()->text() == kept, "and so does its entry");
    QVERIFY(signIn.view->flow().code() == kept);
    // Only a full code starts a check by itself: "123" leaves the flow idle, while "12345678" is
    // cut to "123456" and makes it busy.
    QCOMPARE(signIn.view->flow().busy(), kept.size() == SignInFlow::codeLength);
}

void TestSignInView::pastedCodeStartsTheCheckAtOnce()
{
    SignInFixture signIn;
    // The delay keeps the check under way while the busy state and the button are looked at.
    signIn.fixture.service.route("POST", verifyPath, verified().withDelay(100ms));
    QVERIFY(signIn.showActive());
    QVERIFY(signIn.reachCodeStage());
    QLineEdit *entry = signIn.view->codeField()->lineEdit();
    entry->setFocus();
    // insert() delivers all eight characters in one change, as a paste does. The spaces have to go
    // before the length is cut: cutting first would leave "12 34 ", which is only the four digits
    // 1234.
    entry->insert(QStringLiteral("12 34 56"));

    QVERIFY2(signIn.view->flow().code() == QLatin1String("123456"), "the six digits stay");
    QVERIFY(signIn.view->flow().busy());
    QCOMPARE(signIn.view->verifyButton()->text(), SignInView::checkingText);
    QVERIFY(!signIn.view->verifyButton()->isEnabled());
    QTRY_VERIFY(signIn.model->signedIn());
    // Filtering rewrites the entry from "12 34 56" to "123456". That second change of the text
    // must not start a second check.
    QCOMPARE(signIn.requestsTo(verifyPath).size(), 1);
}

void TestSignInView::seventhDigitIsDroppedWithoutANewCheck()
{
    SignInFixture signIn;
    signIn.fixture.service.route("POST", verifyPath, wrongCode());
    QVERIFY(signIn.showActive());
    QVERIFY(signIn.reachCodeStage());
    QLineEdit *entry = signIn.view->codeField()->lineEdit();
    entry->setFocus();
    QTest::keyClicks(entry, QStringLiteral("123456"));
    // The sixth digit has started a check. Its failure has to be in before more keys are typed, or
    // the busy state would hide whether they start another one.
    QTRY_VERIFY(signIn.view->flow().error().has_value());

    // The "7" is past the sixth place and the "x" is no digit, so after filtering the code is the
    // same as before and there is nothing new to check.
    QTest::keyClicks(entry, QStringLiteral("7x"));
    QVERIFY2(signIn.view->flow().code() == QLatin1String("123456"), "a seventh digit is dropped");
    QVERIFY(!signIn.view->flow().busy());
    QCoreApplication::processEvents();
    QCOMPARE(signIn.requestsTo(verifyPath).size(), 1);
}

void TestSignInView::failedCheckKeepsTheDigitsAndRetriesOnANewCode()
{
    SignInFixture signIn;
    signIn.fixture.service.route("POST", verifyPath, wrongCode());
    QVERIFY(signIn.showActive());
    QVERIFY(signIn.reachCodeStage());
    signIn.view->codeField()->setText(QStringLiteral("111111"));
    // The wrong code is refused once the service answers; the assertions below describe the screen
    // after that.
    QTRY_VERIFY(!signIn.view->flow().busy());

    QCOMPARE(signIn.view->flow().error(), std::optional(SignInFlow::codeFailedText));
    QVERIFY(signIn.view->errorLabel()->isVisible());
    QCOMPARE(signIn.view->errorLabel()->text(), SignInFlow::codeFailedText);
    MAVIX_COMPARE_COLOR(signIn.view->errorLabel()->palette().color(QPalette::WindowText),
                        Palette::danger.resolved(false));
    QVERIFY2(signIn.view->flow().code() == QLatin1String("111111"), "the digits stay");
    // The same digits can be sent again by hand, even though only a changed code is sent by
    // itself.
    QVERIFY(signIn.view->verifyButton()->isEnabled());
    QVERIFY(!signIn.model->signedIn());

    // Changing one digit forms a new code: a new check starts and clears the error.
    signIn.fixture.service.route("POST", verifyPath, verified().withDelay(100ms));
    QLineEdit *entry = signIn.view->codeField()->lineEdit();
    entry->setFocus();
    // Puts the cursor at the end without selecting, so Backspace removes one digit: "111111"
    // becomes "11111", which starts no check, and typing 2 makes "111112", which does.
    entry->end(false);
    QTest::keyClick(entry, Qt::Key_Backspace);
    QVERIFY(!signIn.view->flow().busy());
    QTest::keyClick(entry, Qt::Key_2);
    QVERIFY(signIn.view->flow().busy());
    QCOMPARE(signIn.view->flow().error(), std::nullopt);
    QVERIFY(!signIn.view->errorLabel()->isVisible());
    QTRY_VERIFY(signIn.model->signedIn());
    const QList<RecordedRequest> checks = signIn.requestsTo(verifyPath);
    // One check for "111111" and one for "111112". The five digits in between sent nothing.
    QCOMPARE(checks.size(), 2);
    QVERIFY2(checks.last().json()["code"].toString() == QLatin1String("111112"),
             "the new code went out");
}

void TestSignInView::checkSignsInWithThisMachine()
{
    SignInFixture signIn;
    // Gives the account, sidebar and folder requests of a signed-in model their answers.
    signIn.fixture.serveSession();
    signIn.fixture.service.route("POST", verifyPath, verified());
    // The spaces around the address show that the check trims it too, and not only the request for
    // the code.
    QVERIFY(signIn.reachCodeStage(QStringLiteral(" ada@example.com ")));
    signIn.view->codeField()->setText(QStringLiteral("424242"));
    QTRY_VERIFY(signIn.model->signedIn());

    const RecordedRequest check = signIn.requestsTo(verifyPath).first();
    QCOMPARE(check.json()["email"].toString(), QStringLiteral("ada@example.com"));
    QVERIFY2(check.json()["code"].toString() == QLatin1String("424242"), "the code as typed");
    const QJsonObject device = check.json()["device"].toObject();
    QCOMPARE(device["client"].toString(), QStringLiteral("mac"));
    QCOMPARE(device["platform"].toString(), QStringLiteral("macos"));
    // The name has to be there, but its value is left open and not compared.
    QVERIFY(!device["auto_name"].toString().isEmpty());

    // "fresh" is the bare value of the mavix_session cookie in verified(), without the name or the
    // attributes after it.
    QVERIFY2(signIn.fixture.sessionStore->load() == QStringLiteral("fresh"),
             "the session of the answer is kept");
    QVERIFY(signIn.model->presentation().namingDevice().has_value());
    QCOMPARE(signIn.model->presentation().namingDevice()->device.id, QStringLiteral("d1"));
    // The answer lists one device, "d0", besides the new one. Those are the others offered while
    // "d1" is being named.
    QCOMPARE(signIn.model->presentation().namingDevice()->others.size(), 1);
    QCOMPARE(signIn.model->api().deviceStore().load(), std::optional(QStringLiteral("d1")));
}

void TestSignInView::oneRequestAtATime()
{
    SignInFixture signIn;
    // Both answers take 200 ms, which leaves each request open while the test tries to send it a
    // second time.
    signIn.fixture.service.route("POST", codePath, ScriptedResponse::empty().withDelay(200ms));
    signIn.fixture.service.route("POST", verifyPath, wrongCode().withDelay(200ms));
    QVERIFY(signIn.showActive());
    signIn.view->emailField()->setText(QStringLiteral("ada@example.com"));
    signIn.view->flow().sendCode();
    QVERIFY(!signIn.view->sendButton()->isEnabled());
    // The Return key and the direct call are two separate ways to send, and both have to be
    // ignored while the first request is open.
    QTest::keyClick(signIn.view->emailField()->lineEdit(), Qt::Key_Return);
    signIn.view->flow().sendCode();
    QTRY_COMPARE(signIn.view->flow().stage(), SignInFlow::Stage::code);
    QCOMPARE(signIn.requestsTo(codePath).size(), 1);

    signIn.view->codeField()->setText(QStringLiteral("123456"));
    QVERIFY(signIn.view->flow().busy());
    QTest::keyClick(signIn.view->codeField()->lineEdit(), Qt::Key_Return);
    // The check has the same rule: neither Return nor verifyCode() adds a second request to the
    // one that the sixth digit started.
    signIn.view->flow().verifyCode();
    QTRY_VERIFY(!signIn.view->flow().busy());
    QCOMPARE(signIn.requestsTo(verifyPath).size(), 1);
}

void TestSignInView::usingADifferentEmailAbandonsASlowCheck()
{
    SignInFixture signIn;
    signIn.fixture.serveSession();
    signIn.fixture.service.route("POST", verifyPath, verified().withDelay(300ms));
    QVERIFY(signIn.showActive());
    QVERIFY(signIn.reachCodeStage());
    signIn.view->codeField()->setText(QStringLiteral("123456"));
    QVERIFY(signIn.view->flow().busy());
    // Two requests are the one for the code and the check. Starting over before the check has
    // arrived would not test a late answer, as there might be none.
    QVERIFY(signIn.fixture.service.waitForRequests(2));

    QTest::mouseClick(signIn.view->startOverButton(), Qt::LeftButton);
    QCOMPARE(signIn.view->flow().stage(), SignInFlow::Stage::email);
    QVERIFY(!signIn.view->flow().busy());
    QVERIFY(signIn.view->flow().code().isEmpty());
    QVERIFY(signIn.view->codeField()->text().isEmpty());
    QCOMPARE(signIn.view->flow().error(), std::nullopt);
    // Starting over clears the code and any error but keeps the address, so a small correction
    // does not mean typing it all again.
    QCOMPARE(signIn.view->emailField()->text(), QStringLiteral("ada@example.com"));
    QVERIFY(signIn.view->sendButton()->isEnabled());

    // Once the service has answered the abandoned check, and a round trip begun after that is
    // back, nobody is signed in.
    QVERIFY(signIn.fixture.service.waitForAnswers(2));
    signIn.fixture.roundTrip();
    QVERIFY(!signIn.model->signedIn());
    QCOMPARE(signIn.fixture.sessionStore->load(), std::nullopt);
    QCOMPARE(signIn.model->presentation().namingDevice(), std::nullopt);
    QCOMPARE(signIn.view->flow().stage(), SignInFlow::Stage::email);
    QCOMPARE(signIn.view->flow().error(), std::nullopt);
}

void TestSignInView::anAnswerOfAnEndedSessionChangesNothing_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<int>("status");

    // The path selects the step whose answer comes late, and the status selects whether that
    // answer is a success or a refusal.
    QTest::newRow("code sent") << codePath << 200;
    QTest::newRow("code refused") << codePath << 500;
    QTest::newRow("check refused") << verifyPath << 401;
    QTest::newRow("check taken") << verifyPath << 200;
}

// The answer is held at the service while the app model's session ends and the next one
// begins; once it is out, and a round trip begun after it is back, the steps show what they
// showed before, and a session the check obtained is ended again.
void TestSignInView::anAnswerOfAnEndedSessionChangesNothing()
{
    QFETCH(QByteArray, path);
    QFETCH(int, status);

    SignInFixture signIn;
    StandInService &service = signIn.fixture.service;
    SignInFlow &flow = signIn.view->flow();
    const bool check = path == verifyPath;
    const ScriptedResponse answer = check
        ? (status == 200 ? verified() : wrongCode())
        : (status == 200
               ? ScriptedResponse::empty()
               : ScriptedResponse::json(status, QByteArray(R"({"error":"Mail is down"})")));
    // Holds the one answer until releaseAll(), so the session change falls between request and
    // answer without depending on timing.
    HeldAnswers held({answer});
    service.route("POST", "/auth/logout", ScriptedResponse::empty());
    // Reaching the code stage needs an ordinary answer to the code request, so in these rows the
    // held handler goes on the check alone.
    if (check) {
        QVERIFY(signIn.reachCodeStage());
        service.route("POST", verifyPath, held.handler());
        signIn.view->codeField()->setText(QStringLiteral("424242"));
    } else {
        service.route("POST", codePath, held.handler());
        signIn.view->emailField()->setText(QStringLiteral("ada@example.com"));
        flow.sendCode();
    }
    QVERIFY(flow.busy());
    // A check comes after a code request, hence two requests for the check rows and one for the
    // others. The held request has to arrive before the session ends, or it would not belong to
    // the ended one.
    QVERIFY(service.waitForRequests(check ? 2 : 1));
    // The stage to compare with later differs by row: code for the check rows, email for the
    // others.
    const SignInFlow::Stage stage = flow.stage();

    signIn.fixture.signOutAndIn();
    // Counted just before the release, because the number of earlier answers depends on the row.
    // In the check rows the code request has already been answered.
    const qsizetype answered = service.answerCount();
    held.releaseAll();
    QVERIFY(service.waitForAnswers(answered + 1));
    // Only the "check taken" row brings a session nobody wants any more. It has to be given back
    // with a logout request, which follows the answer and is therefore waited for.
    if (check && status == 200)
        QTRY_COMPARE(signIn.requestsTo("/auth/logout").size(), 1);
    signIn.fixture.roundTrip();

    QCOMPARE(flow.stage(), stage);
    // The late answer is dropped completely. It does not even end the busy state, which stays as
    // it was when the request went out.
    QVERIFY(flow.busy());
    QCOMPARE(flow.sendError(), std::nullopt);
    QCOMPARE(flow.error(), std::nullopt);
    QVERIFY(!signIn.view->sendErrorLabel()->isVisible());
    QVERIFY(!signIn.view->errorLabel()->isVisible());
    QCOMPARE(signIn.model->presentation().namingDevice(), std::nullopt);
}

void TestSignInView::fieldsTakeTheFocusAfterTheDelay()
{
    SignInFixture signIn;
    QVERIFY(signIn.showActive());
    // The window system focuses the first field as the window comes up; the screen's own move
    // is the one under test.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    // The delay runs on this clock, which moves only when advanced, so real time spent waiting for
    // events cannot trigger the focus early.
    ManualClock &clock = *signIn.fixture.clock;
    QVERIFY(!signIn.view->emailField()->isFocused());
    // Stops one millisecond short of the delay and then adds that millisecond, which pins the move
    // to the exact moment.
    clock.advance(SignInView::focusDelay - 1ms);
    QVERIFY(!signIn.view->emailField()->isFocused());
    clock.advance(1ms);
    QVERIFY(signIn.view->emailField()->isFocused());

    // Each change of stage starts a delay of its own, first for the code field and then, after
    // startOver(), for the address field again.
    QVERIFY(signIn.reachCodeStage());
    clock.advance(SignInView::focusDelay);
    QVERIFY(signIn.view->codeField()->isFocused());

    signIn.view->flow().startOver();
    clock.advance(SignInView::focusDelay);
    QVERIFY(signIn.view->emailField()->isFocused());
}

void TestSignInView::renders()
{
    StillMotion still;
    Sheet contact;
    QList<QImage> light;
    for (const bool dark : {false, true}) {
        const QString look = dark ? QStringLiteral("dark ") : QStringLiteral("light ");
        // Filled in a fixed order: e-mail, send failed, code, check failed. The file names and the
        // comparisons below go by these positions.
        QList<QImage> images;

        SignInFixture email;
        email.view->emailField()->setText(QStringLiteral("ada@example.com"));
        images << render(email.view.get(), dark);
        contact.add(images.last(), look + QStringLiteral("e-mail"));

        SignInFixture sendFailed;
        sendFailed.fixture.service.route(
            "POST", codePath,
            ScriptedResponse::json(500, QByteArray(R"({"error":"Mail is down"})")));
        // The picture returned here is not used. The view is first rendered in the wanted look,
        // and grab() takes the picture once the failure shows.
        render(sendFailed.view.get(), dark);
        sendFailed.view->emailField()->setText(QStringLiteral("ada@example.com"));
        sendFailed.view->flow().sendCode();
        QTRY_VERIFY(!sendFailed.view->flow().busy());
        images << grab(sendFailed.view.get());
        contact.add(images.last(), look + QStringLiteral("send failed"));

        SignInFixture code;
        render(code.view.get(), dark);
        QVERIFY(code.reachCodeStage());
        images << grab(code.view.get());
        contact.add(images.last(), look + QStringLiteral("code"));

        SignInFixture checkFailed;
        checkFailed.fixture.service.route("POST", verifyPath, wrongCode());
        render(checkFailed.view.get(), dark);
        QVERIFY(checkFailed.reachCodeStage());
        checkFailed.view->codeField()->setText(QStringLiteral("123456"));
        QTRY_VERIFY(checkFailed.view->flow().error().has_value());
        images << grab(checkFailed.view.get());
        contact.add(images.last(), look + QStringLiteral("check failed"));

        // All pictures are written before any is checked, since a failing QVERIFY leaves the
        // function and the files would then be missing. The names run from "signin-light0" to
        // "signin-dark3".
        for (int i = 0; i < images.size(); ++i)
            savePng(images[i], QStringLiteral("signin-%1%2").arg(look.trimmed()).arg(i));
        for (const QImage &image : std::as_const(images))
            QVERIFY(drawnIn(image, dark));
        // The light pass comes first and leaves its pictures for the dark pass to differ from, and
        // for the comparison of states after the loop.
        if (!dark)
            light = images;
        else
            QVERIFY(images.first() != light.first());
    }
    contact.save(QStringLiteral("signinview"), 4);
    // Each state draws something of its own.
    for (int i = 1; i < light.size(); ++i)
        QVERIFY(light[i] != light[i - 1]);
}

void TestSignInView::rendersAtTheUsersFontSize()
{
    StillMotion still;
    // Filled from inside the callback below, with the scale as key. A second call at the same
    // scale overwrites the height of the first.
    QMap<qreal, int> fieldHeights;
    const QMap<qreal, QImage> light
        = renderAtTextScales(QStringLiteral("signin"), [&](qreal scale, bool dark) {
              SignInFixture f;
              f.view->emailField()->setText(QStringLiteral("ada@example.com"));
              const QImage image = render(f.view.get(), dark);
              fieldHeights[scale] = f.view->emailField()->height();
              return image;
          });
    // The field holds its larger text.
    for (const qreal scale : textScalesRendered)
        QCOMPARE(fieldHeights[scale], qRound(MavixField::singleLineHeight * scale));
    // Both keys can be held exactly as binary fractions, so looking them up by floating-point
    // value finds the stored pictures.
    QVERIFY(light[1.0] != light[1.25]);
}

// Supplies main() with an application object for the widgets. The class is declared in this source
// file, so its moc output has to be included after it.
QTEST_MAIN(TestSignInView)
#include "tst_signinview.moc"
