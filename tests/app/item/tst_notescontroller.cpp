// The notes of an item page without widgets, at the stand-in service: each operation's request,
// toast and reload in order, and the failures that must keep what the person typed.

#include "appmodelfixture.h"
#include "appmodelseed.h"
#include "heldanswers.h"
#include "testsupport.h"

#include "item/leadtext.h"
#include "item/notescontroller.h"
#include "state/itemstore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

const QString itemID = QStringLiteral("itm_01");
// Handed straight to beginEdit(), saveEdit() and remove(), so no detail has to be loaded first.
// Its id must match the n1 in the routed paths, and its body is the text the undo tests expect to
// see posted again.
const Note firstNote {QStringLiteral("n1"), QStringLiteral("Keep for the trip"),
                      QStringLiteral("2026-03-01T10:00:00Z")};

// Every request as "METHOD path body", in order.
QStringList requestLines(const AppModelFixture &fixture)
{
    // The space before the body is added even when the body is empty, so a request without one
    // ends in a space. The expected lines in the tests, and the filter that looks for a held
    // request, count on that.
    QStringList lines;
    for (const RecordedRequest &request : fixture.service.requests())
        lines << QString::fromUtf8(request.method + ' ' + request.path + ' ' + request.body);
    return lines;
}

// Ends in a space because the GET has no body; see requestLines().
const QString reloadLine = QStringLiteral("GET /api/items/itm_01 ");

// One signed-in model with the item's detail already routed, so the reload after an operation gets
// a good answer. Building it sends no request, which is why the tests can compare the whole
// request list from its start. The fixture owns the model; the pointer is good as long as the
// stage lives.
struct NotesStage
{
    NotesStage()
    {
        fixture.service.route("GET", "/api/items/itm_01",
                              ScriptedResponse::json(200, fixture_("records/item-detail.json")));
        model = &fixture.make();
    }
    // Inside this struct the name fixture means the member, so the free function that reads a
    // record has to be called by its full name.
    static QByteArray fixture_(const char *name) { return mavix::test::fixture(name); }

    AppModelFixture fixture;
    AppModel *model = nullptr;
};

// The error text in the body is what the failure tests expect to read in the toast. Tests that
// need a slow refusal take a copy and add the delay to that.
const ScriptedResponse refused
    = ScriptedResponse::json(500, QByteArray(R"({"error":"The library is resting"})"));

// The note request whose answer a test holds back.
enum class NoteOperation { add, edit, remove, undo };

} // namespace

// Each test builds its own stage, so requests and drafts never carry over. A plain check right
// after a call pins what the controller does at once, before the event loop can deliver an answer;
// a QTRY check waits for the answer and what follows from it. Where both stand in one test, their
// order is part of what is tested.
class TestNotesController : public QObject
{
    Q_OBJECT

private slots:
    void addSendsTrimmedThenToastsThenReloads();
    void blankTextsSendNothing_data();
    void blankTextsSendNothing();
    void twoQuickAddsSendOneNote();
    void failedAddPutsTheTextBackAheadOfNewTyping();
    void failedAddAfterThePageLeftKeepsTheTextForItsItem();
    void editSavesAndClosesOnlyWhenTaken();
    void failedEditKeepsTheEditorOpen();
    void unchangedEditSendsNothing();
    void deleteReloadsThenOffersUndo();
    void failedUndoIsReportedAndKeepsTheText();
    void textsEndWithTheSession();
    void answersAfterASignOutChangeNothing_data();
    void answersAfterASignOutChangeNothing();
    void leadText_data();
    void leadText();
    void timedOutAddLooksForTheNoteFirst_data();
    void timedOutAddLooksForTheNoteFirst();
};

void TestNotesController::addSendsTrimmedThenToastsThenReloads()
{
    NotesStage stage;
    stage.fixture.service.route("POST", "/api/items/itm_01/notes", ScriptedResponse::empty());
    NotesController notes(*stage.model, itemID);
    stage.model->setNoteDraft(itemID, QStringLiteral("  Bring bread \n"));
    notes.add();
    // Checked before any waiting: add() itself empties the draft, it does not leave that to the
    // answer.
    QCOMPARE(stage.model->noteDraft(itemID), QString());
    QTRY_COMPARE(requestLines(stage.fixture).size(), 2);
    QCOMPARE(
        requestLines(stage.fixture).first(),
        QStringLiteral(
            R"(POST /api/items/itm_01/notes {"body":"Bring bread","client":"mac","surface":"app"})"));
    QCOMPARE(requestLines(stage.fixture).last(), reloadLine);
    // Not waited for: by the time the reload has reached the service the toast must already be up,
    // which fixes the order as toast, then reload.
    QCOMPARE(stage.model->presentation().toast()->text, AppModel::noteAddedText);
}

void TestNotesController::blankTextsSendNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("canSubmit");
    QTest::newRow("spaces") << "   \t " << false;
    QTest::newRow("line breaks") << "\n\n" << false;
    QTest::newRow("mixed") << " \n\t\r\n " << false;
    QTest::newRow("empty") << "" << false;
}

// Covers both sides of the rule: canSubmit() turns the text down, and add() then leaves the draft
// exactly as typed instead of clearing or trimming it.
void TestNotesController::blankTextsSendNothing()
{
    QFETCH(QString, text);
    QFETCH(bool, canSubmit);
    NotesStage stage;
    NotesController notes(*stage.model, itemID);
    QCOMPARE(NotesController::canSubmit(text), canSubmit);
    stage.model->setNoteDraft(itemID, text);
    notes.add();
    QCOMPARE(stage.model->noteDraft(itemID), text);
    QVERIFY(stage.fixture.service.requests().isEmpty());
}

void TestNotesController::twoQuickAddsSendOneNote()
{
    NotesStage stage;
    stage.fixture.service.route("POST", "/api/items/itm_01/notes", ScriptedResponse::empty());
    NotesController notes(*stage.model, itemID);
    stage.model->setNoteDraft(itemID, QStringLiteral("Once"));
    notes.add();
    // The first call has already emptied the draft, so this one finds a blank text and sends
    // nothing.
    notes.add();
    // The reload follows the first add's answer, so waiting for it gives a second POST time to
    // show up. requestsTo() counts the exact path: the POST to the longer notes path is not part
    // of this number.
    QTRY_COMPARE(stage.fixture.requestsTo("/api/items/itm_01"), 1);
    QCOMPARE(stage.fixture.requestsTo("/api/items/itm_01/notes"), 1);
}

void TestNotesController::failedAddPutsTheTextBackAheadOfNewTyping()
{
    NotesStage stage;
    // The delay keeps the request out while the test types the second text; the refusal must come
    // after that.
    stage.fixture.service.route(
        "POST", "/api/items/itm_01/notes",
        ScriptedResponse(refused).withDelay(std::chrono::milliseconds(200)));
    NotesController notes(*stage.model, itemID);
    stage.model->setNoteDraft(itemID, QStringLiteral("First thought"));
    notes.add();
    // Typed while the request was out.
    stage.model->setNoteDraft(itemID, QStringLiteral("second"));
    QTRY_VERIFY(stage.model->presentation().toast());
    QCOMPARE(stage.model->presentation().toast()->text, QStringLiteral("The library is resting"));
    // The refused text goes first, then a line break, then what was typed meanwhile: "First
    // thought" and "second" become two lines, and neither is lost.
    QCOMPARE(stage.model->noteDraft(itemID), QStringLiteral("First thought\nsecond"));
    QCOMPARE(stage.fixture.requestsTo("/api/items/itm_01"), 0); // no reload
}

void TestNotesController::failedAddAfterThePageLeftKeepsTheTextForItsItem()
{
    NotesStage stage;
    stage.fixture.service.route(
        "POST", "/api/items/itm_01/notes",
        ScriptedResponse(refused).withDelay(std::chrono::milliseconds(200)));
    {
        // The controller is destroyed at the end of this block while its request is still out. The
        // toast and the restored text must therefore not depend on it: the draft lives in the
        // model under the item's id, which also keeps it out of the other item's field.
        NotesController notes(*stage.model, itemID);
        stage.model->setNoteDraft(itemID, QStringLiteral("For this item"));
        notes.add();
    } // the page moved on
    stage.model->setNoteDraft(QStringLiteral("other"), QStringLiteral("Another item's"));
    QTRY_VERIFY(stage.model->presentation().toast());
    QCOMPARE(stage.model->noteDraft(itemID), QStringLiteral("For this item"));
    QCOMPARE(stage.model->noteDraft(QStringLiteral("other")), QStringLiteral("Another item's"));
}

void TestNotesController::editSavesAndClosesOnlyWhenTaken()
{
    NotesStage stage;
    stage.fixture.service.route(
        "PATCH", "/api/items/itm_01/notes/n1",
        ScriptedResponse::empty().withDelay(std::chrono::milliseconds(100)));
    NotesController notes(*stage.model, itemID);
    notes.beginEdit(firstNote);
    QCOMPARE(notes.editing(), std::optional<QString>(QStringLiteral("n1")));
    QCOMPARE(notes.editText(), firstNote.body);
    notes.setEditText(QStringLiteral(" Keep for the summer trip "));
    notes.saveEdit(firstNote);
    // saveEdit() only starts the request. Until the answer comes the editor stays open with
    // saving() true, so a refusal still has an editor to return to.
    QVERIFY(notes.saving());
    QCOMPARE(notes.editing(), std::optional<QString>(QStringLiteral("n1")));
    QTRY_VERIFY(!notes.editing());
    // The body goes out without its outer spaces. The comparison is retried because the editor may
    // close before the reload has reached the service.
    QTRY_COMPARE(requestLines(stage.fixture),
                 (QStringList {
                     QStringLiteral(
                         R"(PATCH /api/items/itm_01/notes/n1 {"body":"Keep for the summer trip"})"),
                     reloadLine}));
    QCOMPARE(stage.model->presentation().toast()->text, AppModel::noteChangedText);
}

void TestNotesController::failedEditKeepsTheEditorOpen()
{
    NotesStage stage;
    stage.fixture.service.route("PATCH", "/api/items/itm_01/notes/n1", refused);
    NotesController notes(*stage.model, itemID);
    notes.beginEdit(firstNote);
    notes.setEditText(QStringLiteral("A long careful rewrite"));
    notes.saveEdit(firstNote);
    // The end of saving is the sign that the refusal was handled. After it the same note must
    // still be in the editor with the rewritten text, not the note's old body.
    QTRY_VERIFY(!notes.saving());
    QCOMPARE(notes.editing(), std::optional<QString>(QStringLiteral("n1")));
    QCOMPARE(notes.editText(), QStringLiteral("A long careful rewrite"));
    QCOMPARE(stage.model->presentation().toast()->text, QStringLiteral("The library is resting"));
}

void TestNotesController::unchangedEditSendsNothing()
{
    NotesStage stage;
    NotesController notes(*stage.model, itemID);
    notes.beginEdit(firstNote);
    notes.setEditText(QStringLiteral("   "));
    notes.saveEdit(firstNote);
    QVERIFY(notes.editing()); // blank: stays open
    // Compared after trimming: "Keep for the trip" with two spaces behind it equals the stored
    // body, so there is nothing to save and the editor closes. A blank text, by contrast, is
    // neither saved nor taken as a wish to delete the note.
    notes.setEditText(firstNote.body + QStringLiteral("  "));
    notes.saveEdit(firstNote);
    QVERIFY(!notes.editing());
    notes.beginEdit(firstNote);
    notes.cancelEdit();
    QVERIFY(!notes.editing());
    QVERIFY(stage.fixture.service.requests().isEmpty());
}

void TestNotesController::deleteReloadsThenOffersUndo()
{
    NotesStage stage;
    stage.fixture.service.route("DELETE", "/api/items/itm_01/notes/n1", ScriptedResponse::empty());
    stage.fixture.service.route("POST", "/api/items/itm_01/notes", ScriptedResponse::empty());
    NotesController notes(*stage.model, itemID);
    notes.remove(firstNote);
    QTRY_VERIFY(stage.model->presentation().toast());
    QCOMPARE(stage.model->presentation().toast()->text, AppModel::noteDeletedText);
    // Checked as soon as the toast shows, without a further wait: here the reload goes out before
    // the toast, the other way round from an add.
    QCOMPARE(requestLines(stage.fixture),
             (QStringList {QStringLiteral("DELETE /api/items/itm_01/notes/n1 "), reloadLine}));
    // Undo sends the old body as a new note; the request carries neither the old id nor its
    // creation time. With the DELETE and its reload that makes four requests, the last one another
    // reload.
    stage.model->presentation().toast()->undo();
    QTRY_COMPARE(requestLines(stage.fixture).size(), 4);
    QCOMPARE(
        requestLines(stage.fixture).at(2),
        QStringLiteral(
            R"(POST /api/items/itm_01/notes {"body":"Keep for the trip","client":"mac","surface":"app"})"));
    QCOMPARE(requestLines(stage.fixture).at(3), reloadLine);
}

void TestNotesController::failedUndoIsReportedAndKeepsTheText()
{
    NotesStage stage;
    stage.fixture.service.route("DELETE", "/api/items/itm_01/notes/n1", ScriptedResponse::empty());
    stage.fixture.service.route("POST", "/api/items/itm_01/notes", refused);
    NotesController notes(*stage.model, itemID);
    notes.remove(firstNote);
    QTRY_VERIFY(stage.model->presentation().toast());
    // A copy, because the failure puts another toast in place of the one that holds this function.
    const std::function<void()> undo = stage.model->presentation().toast()->undo;
    undo();
    QTRY_COMPARE(stage.model->presentation().toast()->text,
                 QStringLiteral("The library is resting"));
    // The note is already deleted at the service and could not be added again, so its text goes
    // into the item's draft, the one place where the person can still find it.
    QCOMPARE(stage.model->noteDraft(itemID), firstNote.body);
    // One reload after the delete and one after the refused undo. A refused add makes none.
    QTRY_COMPARE(stage.fixture.requestsTo("/api/items/itm_01"), 2); // reloaded all the same
}

void TestNotesController::textsEndWithTheSession()
{
    NotesStage stage;
    NotesController notes(*stage.model, itemID);
    stage.model->setNoteDraft(itemID, QStringLiteral("Private thought"));
    notes.beginEdit(firstNote);
    notes.setEditText(QStringLiteral("A private change"));
    // Both places that hold typed text must be emptied at once: the draft in the model and the
    // open edit in the controller, which lives on past the sign-out.
    stage.model->signOut();
    QCOMPARE(stage.model->noteDraft(itemID), QString());
    QVERIFY(!notes.editing());
    QCOMPARE(notes.editText(), QString());
}

// Four operations, each with a good and a refused answer, make eight rows. Both are needed because
// they would do different harm: a late success would toast and reload, a late refusal would put
// old text back.
void TestNotesController::answersAfterASignOutChangeNothing_data()
{
    QTest::addColumn<NoteOperation>("operation");
    QTest::addColumn<int>("status");
    const QList<std::pair<const char *, NoteOperation>> operations {
        {"add", NoteOperation::add},
        {"edit", NoteOperation::edit},
        {"delete", NoteOperation::remove},
        {"undo of a delete", NoteOperation::undo}};
    for (const auto &[name, operation] : operations) {
        QTest::addRow("%s taken", name) << operation << 200;
        QTest::addRow("%s refused", name) << operation << 500;
    }
}

// An answer that arrives after a sign-out and a new sign-in belongs to the old session: no
// toast, no reload of the old item, and nothing written into the new session's texts.
void TestNotesController::answersAfterASignOutChangeNothing()
{
    QFETCH(NoteOperation, operation);
    QFETCH(int, status);
    NotesStage stage;
    AppModel &model = *stage.model;
    StandInService &service = stage.fixture.service;
    HeldAnswers held({status == 200 ? ScriptedResponse::empty() : refused});
    const QByteArray notesPath = "/api/items/itm_01/notes";
    const QByteArray notePath = notesPath + "/n1";
    NotesController notes(model, itemID);
    // The start of the request line whose answer is held, used below to see that the request has
    // arrived.
    QByteArray heldLine;
    switch (operation) {
    case NoteOperation::add:
        heldLine = "POST " + notesPath;
        service.route("POST", notesPath, held.handler());
        model.setNoteDraft(itemID, QStringLiteral("Old session's note"));
        notes.add();
        break;
    case NoteOperation::edit:
        heldLine = "PATCH " + notePath;
        service.route("PATCH", notePath, held.handler());
        notes.beginEdit(firstNote);
        notes.setEditText(QStringLiteral("Old session's change"));
        notes.saveEdit(firstNote);
        break;
    case NoteOperation::remove:
        heldLine = "DELETE " + notePath;
        service.route("DELETE", notePath, held.handler());
        notes.remove(firstNote);
        break;
    case NoteOperation::undo:
        heldLine = "POST " + notesPath;
        service.route("DELETE", notePath, ScriptedResponse::empty());
        service.route("POST", notesPath, held.handler());
        notes.remove(firstNote);
        // Only the POST of the undo is held. The delete has to run through first, since its toast
        // is what offers the undo.
        QTRY_VERIFY(model.presentation().toast() && model.presentation().toast()->undo);
        model.presentation().toast()->undo();
        break;
    }
    // The request must have reached the service before the sign-out, or there would be no old
    // answer left to come late. The added space ends the path, so a longer path does not match.
    QTRY_VERIFY(requestLines(stage.fixture).filter(QString::fromUtf8(heldLine + ' ')).size() == 1);

    model.signOut();
    AppModelSeed::setSignedIn(model, true);
    // Written after the new sign-in, so that any old text put back would show as a changed draft.
    model.setNoteDraft(itemID, QStringLiteral("New session's note"));
    // Both counts are taken before the release, so that whatever the late answer sets off shows up
    // as a difference.
    const qsizetype sent = service.requestCount();
    const qsizetype answered = service.answerCount();
    held.releaseAll();
    QVERIFY(service.waitForAnswers(answered + 1));
    // That the service has answered does not mean the app has dealt with it yet. One more request
    // there and back gives the late answer its turn before the checks.
    stage.fixture.roundTrip();

    // In the undo rows the delete's toast was up before the sign-out, so this also requires that
    // one to be gone.
    QVERIFY(!model.presentation().toast());
    QCOMPARE(service.requestCount(), sent + 1); // the round trip: the old item is not reloaded
    QCOMPARE(model.noteDraft(itemID), QStringLiteral("New session's note"));
    QVERIFY(!notes.editing());
}

// The gist is taken whole when there is one; otherwise the summary's first sentence is used. A
// full stop inside "3.5" does not end a sentence, so "Version 3.5 adds X. Then more." gives
// "Version 3.5 adds X.". A missing final stop is added, and a summary of nothing but stops gives
// no lead at all, not an empty one.
void TestNotesController::leadText_data()
{
    QTest::addColumn<std::optional<QString>>("gist");
    QTest::addColumn<std::optional<QString>>("summary");
    QTest::addColumn<std::optional<QString>>("lead");
    const std::optional<QString> none;
    QTest::newRow("gist wins") << std::optional<QString>("The gist.")
                               << std::optional<QString>("A. B.")
                               << std::optional<QString>("The gist.");
    QTest::newRow("one sentence") << none << std::optional<QString>("Soup is good.")
                                  << std::optional<QString>("Soup is good.");
    QTest::newRow("two sentences") << none << std::optional<QString>("Soup is good. Bread too.")
                                   << std::optional<QString>("Soup is good.");
    QTest::newRow("no full stop") << none << std::optional<QString>("Soup is good")
                                  << std::optional<QString>("Soup is good.");
    QTest::newRow("a decimal") << none << std::optional<QString>("Version 3.5 adds X. Then more.")
                               << std::optional<QString>("Version 3.5 adds X.");
    QTest::newRow("only stops") << none << std::optional<QString>(". .. .") << none;
    QTest::newRow("no summary") << none << none << none;
}

void TestNotesController::leadText()
{
    QFETCH(std::optional<QString>, gist);
    QFETCH(std::optional<QString>, summary);
    QFETCH(std::optional<QString>, lead);
    ItemDetail detail;
    detail.gist = gist;
    detail.summary = summary;
    // Qualified because the test method of the same name hides the free function here.
    QCOMPARE(mavix::leadText(detail), lead);
}

namespace {

// What the reloaded item says about the timed-out note: it is there, it is not there, or the
// reload itself is refused and says nothing.
enum class CopyHolds { theNote, noNote, nothing };

// The item's detail with one more note of this text.
QByteArray detailWithNote(const QString &text)
{
    QJsonObject detail = QJsonDocument::fromJson(fixture("records/item-detail.json")).object();
    QJsonArray notes = detail.value(QStringLiteral("notes")).toArray();
    notes.append(
        QJsonObject {{QStringLiteral("id"), QStringLiteral("n9")},
                     {QStringLiteral("body"), text},
                     {QStringLiteral("created_at"), QStringLiteral("2026-03-15T12:00:00Z")}});
    // toArray() gave a copy, so the longer array has to be put back into the detail.
    detail.insert(QStringLiteral("notes"), notes);
    return QJsonDocument(detail).toJson(QJsonDocument::Compact);
}

} // namespace

// The macro has to stand outside any namespace and before the enum's first use as a test column,
// which is why the unnamed namespace is closed above it.
Q_DECLARE_METATYPE(CopyHolds)

void TestNotesController::timedOutAddLooksForTheNoteFirst_data()
{
    QTest::addColumn<CopyHolds>("copy");
    QTest::addColumn<QString>("draft");
    QTest::addColumn<QString>("toast");
    // The draft and toast columns hold the final state, after the reload is answered. When the
    // copy lacks the note, the doubt is settled and the toast is the plain timeout; only without a
    // copy does the "may have gone through" sentence stay.
    const QString timedOut = QStringLiteral("The request timed out.");
    QTest::newRow("the note came") << CopyHolds::theNote << QString() << AppModel::noteAddedText;
    QTest::newRow("no note") << CopyHolds::noNote << "Bring bread" << timedOut;
    QTest::newRow("no copy") << CopyHolds::nothing << "Bring bread"
                             << timedOut
            + QStringLiteral(" It may have gone through all the same.");
}

// The add's answer does not come in time: the note shows as being sent, the text stays out of
// the field until the item, loaded again, says whether the note came, and comes back only
// when it did not (or nothing says).
void TestNotesController::timedOutAddLooksForTheNoteFirst()
{
    QFETCH(CopyHolds, copy);
    QFETCH(QString, draft);
    QFETCH(QString, toast);
    AppModelFixture fixture;
    // Never released, so the add can only end by the model's own timeout.
    HeldAnswers add({ScriptedResponse::empty()});
    fixture.service.route("POST", "/api/items/itm_01/notes", add.handler());
    HeldAnswers copies(
        {copy == CopyHolds::nothing
             ? refused
             : ScriptedResponse::json(200,
                                      copy == CopyHolds::theNote
                                          ? detailWithNote("Bring bread")
                                          : mavix::test::fixture("records/item-detail.json"))});
    fixture.service.route("GET", "/api/items/itm_01", copies.handler());
    // Built by hand instead of with make(), because the short timeout has to be in the setup
    // before the model is constructed. The fixture still owns the result.
    AppModelSetup setup = fixture.setup();
    setup.requestTimeout = std::chrono::milliseconds(1500);
    fixture.model = std::make_unique<AppModel>(setup, fixture.settings);
    AppModel &model = *fixture.model;
    NotesController notes(model, itemID);
    model.setNoteDraft(itemID, QStringLiteral("Bring bread"));
    notes.add();
    QCOMPARE(model.notesSending(itemID), 1);

    // There is no toast at first, hence the test for null inside the retried expression. The limit
    // is well above the 1.5 second timeout that has to pass first.
    QTRY_COMPARE_WITH_TIMEOUT(
        model.presentation().toast() ? model.presentation().toast()->text : QString(),
        QStringLiteral("The request timed out. It may have gone through all the same."), 10000);
    QTRY_COMPARE(fixture.requestsTo("/api/items/itm_01"), 1);
    // The state in between, with the reload asked for but held: the text is not yet back in the
    // field, and the note still counts as being sent.
    QCOMPARE(model.noteDraft(itemID), QString());
    QCOMPARE(model.notesSending(itemID), 1);

    copies.release(0);
    QTRY_COMPARE(model.notesSending(itemID), 0);
    QCOMPARE(model.noteDraft(itemID), draft);
    QCOMPARE(model.presentation().toast()->text, toast);
    // Whatever the copy said, the note is not posted a second time on its own; that could leave it
    // there twice.
    QCOMPARE(fixture.requestsTo("/api/items/itm_01/notes"), 1);
}

QTEST_MAIN(TestNotesController)
#include "tst_notescontroller.moc"
