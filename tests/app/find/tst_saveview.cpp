// The save sheet offscreen, saving through an app model at the stand-in service.

#include "appmodelfixture.h"
#include "heldanswers.h"
#include "textfaults.h"
#include "uitest.h"

#include "find/saveview.h"
#include "ui/mavixbutton.h"
#include "ui/mavixfield.h"
#include "ui/palette.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

using namespace mavix;
using namespace mavix::test;
using namespace std::chrono_literals;

namespace {

// A successful save that arrives late. A short delay leaves time to look at the sheet while it is
// busy; a minute is longer than a test runs, so that answer does not come in time to matter.
ScriptedResponse savedAfter(std::chrono::milliseconds delay)
{
    return ScriptedResponse::json(200, QByteArray(R"({"item_id":"n1","new":true})"))
        .withDelay(delay);
}

// The keys go to the sheet itself and not to one of its fields, so the shortcut has to work at the
// level of the sheet.
void submitByKeys(SaveView &sheet)
{
    QTest::keyClick(&sheet, Qt::Key_Return, Qt::ControlModifier);
}

const QString freeLimitText = QStringLiteral(
    "Your library has reached the 1,000-link free limit. Everything is still here and readable; "
    "add a Dreb Pack or Dreb Yearly to save more.");
// The second half is taken from the view, so a change of that wording needs no change here.
const QString timedOutText = QStringLiteral("The request timed out. ") + SaveView::mayHaveSavedText;

// How the stand-in answers a save: "time-out" holds the answer past the client's time-out.
struct SaveAnswer
{
    // Only "time-out" is treated apart. "code", "sentence" and "status" are labels for the reader
    // of the data rows: they are answered alike, with the status and body given.
    QString kind;
    int status = 0;
    QByteArray body;
};

// An app model saving at the stand-in; for "time-out" its requests time out after a tenth of a
// second (only then: a slow answer of another kind must not read as a time-out).
struct SaveStage
{
    explicit SaveStage(const SaveAnswer &answer)
        : held({ScriptedResponse::json(200, QByteArray(R"({"item_id":"n1","new":true})"))})
    {
        const bool timesOut = answer.kind == QLatin1String("time-out");
        if (timesOut)
            fixture.service.route("POST", "/v1/saves", held.handler());
        else
            fixture.service.route("POST", "/v1/saves",
                                  ScriptedResponse::json(answer.status, answer.body));
        // The time-out belongs to the setup the model is built from, so it is changed before the
        // model is made. That is why the model is built here and not by the fixture's make().
        AppModelSetup setup = fixture.setup();
        if (timesOut)
            setup.requestTimeout = 100ms;
        fixture.model = std::make_unique<AppModel>(setup, fixture.settings);
        model = fixture.model.get();
    }

    AppModelFixture fixture;
    HeldAnswers held;
    AppModel *model = nullptr;
};

// Lines of text, numbered from 1.
QString numberedLines(int count, const QString &words = QStringLiteral("a line of the text"))
{
    // Two lines give "1 a line of the text" and "2 a line of the text" with one line break between
    // them and none at the end.
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("%1 %2").arg(i).arg(words);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class TestSaveView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void modeFollowsTheValue_data();
    void modeFollowsTheValue();
    void pasteFillsAnEmptyValue();
    void focusOnShowing_data();
    void focusOnShowing();
    void ctrlReturnSavesOnceAndCloses();
    void emptyValueCannotBeSubmitted();
    void failureShowsItsMessageAndKeepsTheText();
    void failureReadsAsASentence_data();
    void failureReadsAsASentence();
    void sheetMakesRoomForWhatItShows_data();
    void sheetMakesRoomForWhatItShows();
    void unauthorisedSaveKeepsTheTextForTheNextSession();
    void aFailureAfterTheSheetClosedLeavesThePresentedDraft_data();
    void aFailureAfterTheSheetClosedLeavesThePresentedDraft();
    void valueFieldAsksForNoPredictiveText();
    void escapeCancels();
    void aSaveOutlivingSheetAndModelTouchesNeither();
    void renders();
};

void TestSaveView::initTestCase()
{
    QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false);
}

void TestSaveView::modeFollowsTheValue_data()
{
    QTest::addColumn<QString>("value");
    // Blank text counts as nothing typed: it shows the paste button like an empty value. A domain
    // with a path is a link even without a scheme.
    QTest::addColumn<QString>("mode"); // empty: the paste button instead

    QTest::newRow("nothing") << QString() << QString();
    QTest::newRow("spaces and line breaks") << QStringLiteral("  \n ") << QString();
    QTest::newRow("bare domain with a path")
        << QStringLiteral("example.com/a/b") << SaveView::linkModeText;
    QTest::newRow("text") << QStringLiteral("buy more tea") << SaveView::textModeText;
}

void TestSaveView::modeFollowsTheValue()
{
    QFETCH(QString, value);
    QFETCH(QString, mode);

    AppModelFixture fixture;
    AppModel &model = fixture.make();
    SaveView sheet(model, SaveDraft::make());
    sheet.show();
    sheet.valueField()->setText(value);
    // The draft keeps the value exactly as typed, spaces and line breaks included, even where the
    // sheet treats it as empty.
    QCOMPARE(sheet.draft().value, value);
    // The mode label and the paste button take turns, and saving is possible just when the label
    // shows. isVisible() needs the sheet itself on screen, hence the show() above.
    QCOMPARE(sheet.modeLabel()->isVisible(), !mode.isEmpty());
    QCOMPARE(sheet.pasteButton()->isVisible(), mode.isEmpty());
    if (!mode.isEmpty())
        QCOMPARE(sheet.modeLabel()->text(), mode);
    QCOMPARE(sheet.submitButton()->isEnabled(), !mode.isEmpty());
}

void TestSaveView::pasteFillsAnEmptyValue()
{
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    SaveView sheet(model, SaveDraft::make());
    sheet.show();

    // The fixture's clipboard has not been filled yet, so the first click must leave the draft
    // empty.
    QTest::mouseClick(sheet.pasteButton(), Qt::LeftButton);
    QCOMPARE(sheet.draft().value, QString());

    // The paste button reads the clipboard of the fixture's desktop. Ctrl+V in a field goes
    // through Qt's own clipboard, which the test of the sheet's size fills instead.
    fixture.desktop.clipboard = QStringLiteral("example.com/soup");
    QTest::mouseClick(sheet.pasteButton(), Qt::LeftButton);
    QCOMPARE(sheet.valueField()->text(), QStringLiteral("example.com/soup"));
    QCOMPARE(sheet.modeLabel()->text(), SaveView::linkModeText);
    QVERIFY(!sheet.pasteButton()->isVisible());
}

void TestSaveView::focusOnShowing_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("noteFocused");
    QTest::newRow("empty draft") << QString() << false;
    QTest::newRow("link filled in") << QStringLiteral("https://a.example/") << true;
    // For the focus a single space counts as a value, though the sheet shows the paste button for
    // it and does not let it be saved.
    QTest::newRow("one space") << QStringLiteral(" ") << true;
}

void TestSaveView::focusOnShowing()
{
    QFETCH(QString, value);
    QFETCH(bool, noteFocused);

    AppModelFixture fixture;
    AppModel &model = fixture.make();
    SaveView sheet(model, SaveDraft::make(value));
    sheet.show();
    // Qt gives the keyboard to a widget in the active window, so the focus is not checked before
    // the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&sheet));
    QTRY_COMPARE(sheet.noteField()->isFocused(), noteFocused);
    QCOMPARE(sheet.valueField()->isFocused(), !noteFocused);
}

void TestSaveView::ctrlReturnSavesOnceAndCloses()
{
    AppModelFixture fixture;
    // The delay keeps the first save under way while the second key press and the click on the
    // button are tried.
    fixture.service.route("POST", "/v1/saves", savedAfter(150ms));
    AppModel &model = fixture.make();
    SaveView sheet(model,
                   SaveDraft::make(QStringLiteral("example.com/a"), QStringLiteral(" why ")));
    sheet.show();
    QVERIFY(QTest::qWaitForWindowActive(&sheet));

    submitByKeys(sheet);
    // Busy at once, before any event has run: this is what turns the two further attempts away.
    QVERIFY(sheet.busy());
    QCOMPARE(sheet.submitButton()->text(), QStringLiteral("Saving…"));
    QVERIFY(!sheet.submitButton()->isEnabled());
    submitByKeys(sheet);
    QTest::mouseClick(sheet.submitButton(), Qt::LeftButton);

    QTRY_VERIFY(!sheet.busy());
    QCOMPARE(sheet.result(), int(QDialog::Accepted));
    QVERIFY(!sheet.isVisible());
    // Three attempts, one request. The count also assures the lookup below of a match, so its
    // result can be used without a check against end().
    QCOMPARE(fixture.requestsTo("/v1/saves"), 1);
    // The note goes out as typed.
    const QList<RecordedRequest> requests = fixture.service.requests();
    const auto save = std::find_if(requests.begin(), requests.end(),
                                   [](const RecordedRequest &r) { return r.path == "/v1/saves"; });
    QCOMPARE(save->json()["note"].toString(), QStringLiteral(" why "));
    QCOMPARE(model.presentation().toast()->text, AppModel::savedNewText);
}

void TestSaveView::emptyValueCannotBeSubmitted()
{
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    SaveView sheet(model, SaveDraft::make(QStringLiteral(" \n ")));
    sheet.show();
    QVERIFY(QTest::qWaitForWindowActive(&sheet));
    // Tries the shortcut and then submit() directly: the blank value has to be refused by submit()
    // itself, since a disabled button does not stand in the way of either.
    submitByKeys(sheet);
    sheet.submit();
    QVERIFY(!sheet.busy());
    // Gives a request started by mistake the chance to go out before the count is read.
    QCoreApplication::processEvents();
    QCOMPARE(fixture.service.requestCount(), 0);
}

void TestSaveView::failureShowsItsMessageAndKeepsTheText()
{
    AppModelFixture fixture;
    fixture.service.route("POST", "/v1/saves",
                          ScriptedResponse::json(422, QByteArray(R"({"error":"Too long"})")));
    AppModel &model = fixture.make();
    const SaveDraft draft = SaveDraft::make();
    // The same draft is made the presented one, as it would be with the sheet open in the app, so
    // that the failure has a place to write the text back to.
    model.presentation().setSaveDraft(draft);
    SaveView sheet(model, draft);
    render(&sheet, false);
    sheet.valueField()->setText(QStringLiteral("a long thought"));
    sheet.noteField()->setText(QStringLiteral("for later"));

    sheet.submit();
    QTRY_VERIFY(!sheet.busy());
    QVERIFY(sheet.isVisible());
    QVERIFY(sheet.errorLabel()->isVisible());
    QCOMPARE(sheet.errorLabel()->text(), QStringLiteral("Too long"));
    // The message can come from the service. A label left to guess the format would show text that
    // looks like markup as rich text.
    QCOMPARE(sheet.errorLabel()->textFormat(), Qt::PlainText);
    // Resolved for the light look, because the sheet was rendered with dark set to false.
    MAVIX_COMPARE_COLOR(sheet.errorLabel()->palette().color(QPalette::WindowText),
                        Palette::danger.resolved(false));
    QCOMPARE(sheet.submitButton()->text(), QStringLiteral("Save"));
    QVERIFY(sheet.submitButton()->isEnabled());
    // The presented draft keeps its id and takes over the text typed since it was made. With the
    // button enabled again, the user can change the text and save once more.
    QCOMPARE(model.presentation().saveDraft(),
             std::optional(SaveDraft {draft.id, "a long thought", "for later"}));
}

void TestSaveView::failureReadsAsASentence_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");

    // A short code from the service is turned into a sentence of the app's, here and in the next
    // row. An error that is a sentence already is shown word for word, and a bare status falls
    // back on its standard phrase.
    QTest::newRow("free limit") << "code" << 402 << QByteArray(R"({"error":"free_limit"})")
                                << freeLimitText;
    QTest::newRow("too many requests") << "code" << 429 << QByteArray(R"({"error":"rate_limited"})")
                                       << "Too many requests. Please try again in a little while.";
    QTest::newRow("the service's own sentence")
        << "sentence" << 400 << QByteArray(R"({"error":"Paste a link or type some text"})")
        << "Paste a link or type some text";
    QTest::newRow("a status without a message")
        << "status" << 413 << QByteArray() << "Content Too Large";
    // The service may have stored it: the stand-in got the save and answers too late.
    QTest::newRow("time-out") << "time-out" << 0 << QByteArray() << timedOutText;
}

// Every failure the sheet shows reads as a sentence; a time-out says the save may have been
// stored all the same.
void TestSaveView::failureReadsAsASentence()
{
    QFETCH(QString, kind);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    // For the time-out row the status 0 and the empty body are not used: the held answer takes
    // their place.
    SaveStage stage({kind, status, body});
    SaveView sheet(*stage.model, SaveDraft::make(QStringLiteral("https://example.com/soup")));
    sheet.show();
    sheet.submit();
    QTRY_VERIFY(!sheet.busy());
    QVERIFY(sheet.isVisible());
    QCOMPARE(sheet.errorLabel()->text(), message);
    QVERIFY(sheet.errorLabel()->isVisible());
    // One request in each row: a failed save is not sent again by itself. In the time-out row it
    // shows that the save did reach the service, which is why the message has to leave open
    // whether it was stored.
    QCOMPARE(stage.fixture.requestsTo("/v1/saves"), 1);
}

void TestSaveView::sheetMakesRoomForWhatItShows_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("kind"); // the save's answer; empty: not saved
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("fits"); // the value's lines fit in the field's six

    QTest::newRow("empty") << QString() << QString() << 0 << true;
    QTest::newRow("five lines pasted") << numberedLines(5) << QString() << 0 << true;
    QTest::newRow("five lines and a time-out") << numberedLines(5) << "time-out" << 0 << true;
    // One unbroken run of 300 letters, so the text has no spaces at which to wrap. It takes up
    // more than the field's six lines, hence false in the last column.
    QTest::newRow("a long link and the free limit")
        << QStringLiteral("https://example.com/") + QString(300, u'p') << "code" << 402 << false;
    // 2.3 MB of text.
    QTest::newRow("2.3 MB and content too large")
        << numberedLines(60'000, QStringLiteral("words of a very long text")) << "status" << 413
        << false;
}

// The sheet grows to hold its value, note, mode line and message one under the other, with the
// note's prompt whole and, after a paste, the value's first line in view.
void TestSaveView::sheetMakesRoomForWhatItShows()
{
    QFETCH(QString, value);
    QFETCH(QString, kind);
    QFETCH(int, status);
    QFETCH(bool, fits);
    StillMotion still;
    // Only the "code" rows need a body. The 413 row gets its sentence from the status alone, and
    // the time-out row and those that do not save make no use of it.
    const QByteArray body = kind == QLatin1String("code") ? R"({"error":"free_limit"})" : "";
    Sheet contact;
    for (const bool dark : {false, true}) {
        SaveStage stage({kind, status, body});
        // The sheet starts with an empty draft and, on the next line, at its smallest size, so the
        // room it has in the end was made for what came in afterwards.
        SaveView sheet(*stage.model, SaveDraft::make());
        sheet.resize(SaveView::minimumWidth, SaveView::minimumHeight);
        render(&sheet, dark);
        if (!value.isEmpty()) {
            // Pasted by keys: the text comes in at the cursor, which ends after it.
            QGuiApplication::clipboard()->setText(value);
            // The paste shortcut is sent to the editor inside the field, which gets the focus
            // first, as it would from a user.
            sheet.valueField()->setFocused(true);
            QTest::keyClick(sheet.valueField()->textEdit(), Qt::Key_V, Qt::ControlModifier);
            // Makes sure that the whole value came in before the layout is judged; a paste cut
            // short would make the room easy to find.
            QCOMPARE(sheet.draft().value, value);
        }
        if (!kind.isEmpty()) {
            sheet.submit();
            QTRY_VERIFY(!sheet.busy());
            QVERIFY(sheet.error());
            // The row's own answer, not a time-out.
            QCOMPARE(*sheet.error() == timedOutText, kind == QLatin1String("time-out"));
        }
        const QImage image = grab(&sheet);
        const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
        contact.add(image, look);
        savePng(image, QStringLiteral("saveview-room-%1-%2").arg(QTest::currentDataTag(), look));

        // The sheet may grow with its content but must not shrink below its minimum, not even with
        // an empty value.
        QVERIFY(sheet.width() >= SaveView::minimumWidth);
        QVERIFY(sheet.height() >= SaveView::minimumHeight);
        MAVIX_VERIFY_TEXT_WHOLE(&sheet);
        // What fits in the field shows from its first line.
        if (fits)
            QCOMPARE(sheet.valueField()->textEdit()->verticalScrollBar()->value(), 0);
        // A message is expected in the rows that save and in no others. An empty error line would
        // take room for nothing.
        QCOMPARE(sheet.errorLabel()->isVisible(), !kind.isEmpty());
    }
    contact.save(QStringLiteral("sheet-saveview-room-") + QTest::currentDataTag(), 2);
}

void TestSaveView::unauthorisedSaveKeepsTheTextForTheNextSession()
{
    AppModelFixture fixture;
    fixture.service.route("POST", "/v1/saves",
                          ScriptedResponse::json(401, QByteArray(R"({"error":"unauthorized"})")));
    AppModel &model = fixture.make();
    const SaveDraft draft = SaveDraft::make(QStringLiteral("example.com/x"));
    model.presentation().setSaveDraft(draft);
    SaveView sheet(model, draft);
    sheet.show();
    // Typed after the draft was presented, so the presented copy does not have this note until the
    // failed save writes it back.
    sheet.noteField()->setText(QStringLiteral("why"));

    sheet.submit();
    QTRY_VERIFY(!sheet.busy());
    // A 401 ends the session: the user is signed out, the stored session is gone and the cache is
    // empty. The draft must outlast that clean-up.
    QVERIFY(!model.signedIn());
    QCOMPARE(fixture.sessionStore->load(), std::nullopt);
    QVERIFY(fixture.cacheIsEmpty());
    // No message on the sheet, unlike other failures. What matters is the text, which is kept
    // under the draft's id with the note typed last.
    QVERIFY(!sheet.errorLabel()->isVisible());
    QCOMPARE(model.presentation().saveDraft(),
             std::optional(SaveDraft {draft.id, "example.com/x", "why"}));
}

void TestSaveView::aFailureAfterTheSheetClosedLeavesThePresentedDraft_data()
{
    QTest::addColumn<bool>("newSheet");
    QTest::newRow("cancelled") << false;
    QTest::newRow("cancelled and a new sheet opened") << true;
}

// A save that fails after the user cancelled its sheet writes nothing back: the cancel
// discarded that draft, and a sheet opened since keeps its own text.
void TestSaveView::aFailureAfterTheSheetClosedLeavesThePresentedDraft()
{
    QFETCH(bool, newSheet);

    AppModelFixture fixture;
    // The delay puts the failure after the cancel below; an answer that came at once could still
    // find the sheet open.
    fixture.service.route(
        "POST", "/v1/saves",
        ScriptedResponse::json(422, QByteArray(R"({"error":"Too long"})")).withDelay(100ms));
    AppModel &model = fixture.make();
    const SaveDraft draft = SaveDraft::make();
    model.presentation().setSaveDraft(draft);
    SaveView sheet(model, draft);
    sheet.show();
    sheet.valueField()->setText(QStringLiteral("a long thought"));
    sheet.submit();
    QVERIFY(sheet.busy());

    // What the root view does when the user closes the sheet.
    sheet.reject();
    model.presentation().setSaveDraft(std::nullopt);
    std::optional<SaveDraft> presented;
    // The newer sheet is represented by its draft alone. It has its own id and text, which a late
    // write from the old sheet would replace.
    if (newSheet) {
        presented = SaveDraft::make(QStringLiteral("typed since"));
        model.presentation().setSaveDraft(presented);
    }

    // The closed sheet still becomes idle when its answer arrives. That is the sign that the
    // failure has been handled, and without waiting for it the last check would look too early.
    QTRY_VERIFY(!sheet.busy());
    QCOMPARE(fixture.requestsTo("/v1/saves"), 1);
    // Without a new sheet this expects no draft at all, so the cancelled text must not come back
    // either.
    QCOMPARE(model.presentation().saveDraft(), presented);
}

void TestSaveView::valueFieldAsksForNoPredictiveText()
{
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    SaveView sheet(model, SaveDraft::make());
    // The hint is read from the entry inside the field, since Qt's input methods ask the widget
    // that has the focus.
    QVERIFY(sheet.valueField()->entry()->inputMethodHints().testFlag(Qt::ImhNoPredictiveText));
}

void TestSaveView::escapeCancels()
{
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    SaveView sheet(model, SaveDraft::make(QStringLiteral("typed")));
    sheet.show();
    QVERIFY(QTest::qWaitForWindowActive(&sheet));
    // Sent to whichever field has the focus, as a real key press would be, so Escape has to make
    // its way from there to the dialog.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(sheet.result(), int(QDialog::Rejected));
    QVERIFY(!sheet.isVisible());
    QCOMPARE(fixture.service.requestCount(), 0);
}

// The save runs on after the sheet closes. When the app model goes too while the request still
// waits for the session token, the cancelled save comes back to neither of them.
void TestSaveView::aSaveOutlivingSheetAndModelTouchesNeither()
{
    AppModelFixture fixture;
    fixture.service.route("POST", "/v1/saves", savedAfter(60s));
    AppModel &model = fixture.make();
    {
        // The sheet is destroyed at the end of this block with the save still busy, and the model
        // right after it. No events are processed in between, so the request has no chance to
        // finish first.
        SaveView sheet(model, SaveDraft::make(QStringLiteral("https://example.com/soup")));
        sheet.show();
        sheet.submit();
        QVERIFY(sheet.busy());
    }
    fixture.model.reset();
    // A client over the same store, begun after: its token is read after the save's on the one
    // keyring thread, so once its round trip is back the save's would have come back and sent.
    APIClient later(fixture.service.baseURL(), fixture.sessionStore, std::nullopt,
                    std::make_shared<MemoryDeviceIDStore>());
    roundTrip(later);
    // The one request counted is the later client's own round trip, as its path confirms. The
    // cancelled save was not sent.
    QCOMPARE(fixture.service.requestCount(), 1);
    QCOMPARE(fixture.service.lastRequest().path, QByteArray(roundTripPath));
}

void TestSaveView::renders()
{
    StillMotion still;
    Sheet contact;
    QImage idleLight;
    QImage failedLight;
    for (const bool dark : {false, true}) {
        const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
        AppModelFixture fixture;
        fixture.service.route("POST", "/v1/saves", savedAfter(60s));
        fixture.service.route("POST", "/v1/saves",
                              ScriptedResponse::json(422, QByteArray(R"({"error":"Too long"})")));
        AppModel &model = fixture.make();

        SaveView idle(model, SaveDraft::make());
        const QImage idleImage = render(&idle, dark);
        contact.add(idleImage, look + QStringLiteral(" idle"));

        SaveView failed(model, SaveDraft::make(QStringLiteral("a long thought")));
        render(&failed, dark);
        failed.submit();
        QTRY_VERIFY(!failed.busy());
        const QImage failedImage = grab(&failed);
        contact.add(failedImage, look + QStringLiteral(" failed"));

        // From here on a save gets an answer that takes a minute, so the third sheet is still busy
        // when its picture is taken right after submit().
        fixture.service.route("POST", "/v1/saves", savedAfter(60s));
        SaveView saving(model,
                        SaveDraft::make(QStringLiteral("https://example.com/soup"),
                                        QStringLiteral("for the weekend")));
        render(&saving, dark);
        saving.submit();
        contact.add(grab(&saving), look + QStringLiteral(" saving"));
        // The light pictures are kept beyond the loop for the comparison at the end; the sheets
        // themselves end with each pass.
        if (!dark) {
            idleLight = idleImage;
            failedLight = failedImage;
        }
        fixture.service.reset();
    }
    contact.save(QStringLiteral("saveview"), 3);
    QCOMPARE(idleLight.size().width() >= SaveView::minimumWidth, true);
    // The two sheets also differ in their text, so this is a coarse check that the pictures follow
    // what a sheet holds. The message itself is checked in the tests above.
    QVERIFY(idleLight != failedLight);
}

QTEST_MAIN(TestSaveView)
#include "tst_saveview.moc"
