// The device naming sheet offscreen, renaming and merging through an app model at the stand-in
// service.

#include "appmodelfixture.h"
#include "appmodelseed.h"
#include "uitest.h"

#include "account/devicenameview.h"
#include "client/apiclient.h"
#include "ui/mavixbutton.h"
#include "ui/mavixfield.h"
#include "ui/palette.h"
#include "ui/sheetrow.h"
#include "ui/textlabel.h"

#include <QApplication>
#include <QJsonObject>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

using namespace mavix;
using namespace mavix::test;
using namespace std::chrono_literals;

namespace {

// This device's id needs escaping in a path.
const QString thisID = QStringLiteral("dev/1");
// The slash in dev/1 goes out as %2F, which keeps the id one path segment. Routes and request
// counts below are set on this spelling.
const QByteArray thisPath = "/api/devices/dev%2F1";

// Without a lastSeenAt the field stays nullopt, and rowsShowTheOtherDevices relies on that to find
// a row with no "Last used" line.
DeviceSummary device(const QString &id, const QString &name, const QString &platform,
                     std::optional<QString> lastSeenAt = std::nullopt)
{
    DeviceSummary summary;
    summary.id = id;
    summary.name = name;
    summary.platform = platform;
    summary.lastSeenAt = std::move(lastSeenAt);
    return summary;
}

// The sheet opens on dev/1 with the name Desk. Tests that need a request must therefore type some
// other name, since saving Desk again sends nothing.
SignInDevice startWith(QList<DeviceSummary> others)
{
    return {device(thisID, QStringLiteral("Desk"), QStringLiteral("macos")), true,
            std::move(others)};
}

// The order matters: first() is d2, Old laptop, and last() is d3, Browser at work, and tests pick
// rows and expected toasts by those positions. A last seen time is set on d2 alone.
QList<DeviceSummary> twoOthers()
{
    return {
        device(QStringLiteral("d2"), QStringLiteral("Old laptop"), QStringLiteral("macos"),
               QStringLiteral("2025-11-02T09:00:00Z")),
        device(QStringLiteral("d3"), QStringLiteral("Browser at work"), QStringLiteral("chrome"))};
}

// The message is pasted between the quotes as it is, so it must hold no quote or backslash, or the
// body stops being valid JSON.
ScriptedResponse failing(int status, const QByteArray &message)
{
    return ScriptedResponse::json(status, QByteArray(R"({"error":")") + message + "\"}");
}

// A signed-in app model at the stand-in service and a naming sheet over it.
struct SheetFixture
{
    // The list is moved on into the sheet. The model has to exist first, because the sheet is
    // built on a reference to it.
    explicit SheetFixture(QList<DeviceSummary> others = twoOthers())
    {
        model = &fixture.make();
        sheet = std::make_unique<DeviceNameView>(*model, startWith(std::move(others)));
    }

    // False means the window did not become active in time. Callers wrap the call in QVERIFY, so a
    // test ends there and does not go on to type or click in an inactive window.
    bool showActive()
    {
        sheet->show();
        return QTest::qWaitForWindowActive(sheet.get());
    }

    // Members are destroyed in reverse order, so the sheet goes before the fixture that supplied
    // its model. Moving `sheet` above `fixture` would turn that round.
    AppModelFixture fixture;
    AppModel *model = nullptr;
    std::unique_ptr<DeviceNameView> sheet;
};

} // namespace

// Test cases build their own SheetFixture, so routes, recorded requests and stored ids do not
// carry over from one to the next. Qt Test runs a slot once per row of the slot with the same name
// and the ending _data.
class TestDeviceNameView : public QObject
{
    Q_OBJECT

private slots:
    // The setting belongs to the whole application, so setting it once before the first test is
    // enough.
    void initTestCase() { QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false); }

    void opensWithTheServicesNameAndFocusesLater();
    void explanationFollowsTheName_data();
    void explanationFollowsTheName();
    void unchangedNameClosesWithoutARequest();
    void renameSendsTheTrimmedName();
    void mergeMakesThisThePickedDevice();
    void failureShowsItsTextAndStaysOpen_data();
    void failureShowsItsTextAndStaysOpen();
    void unauthorisedRequestSignsOut();
    void busySheetRefusesItsCloseButNotLater();
    void mergeFinishingAfterLaterStillShowsItsToast();
    void answerOfAnEndedSessionShowsNothing_data();
    void answerOfAnEndedSessionShowsNothing();
    void rowsShowTheOtherDevices();
    void scrollShowsTheSheetsSurface_data();
    void scrollShowsTheSheetsSurface();
    void renders();
};

// The focus delay is stepped on the fixture's manual clock and not waited for, so the test can
// look at the exact millisecond.
void TestDeviceNameView::opensWithTheServicesNameAndFocusesLater()
{
    SheetFixture fixture;
    QVERIFY(fixture.showActive());
    QCOMPARE(fixture.sheet->nameField()->text(), QStringLiteral("Desk"));
    QCOMPARE(fixture.sheet->nameField()->lineEdit()->objectName(), QStringLiteral("device.name"));
    QCOMPARE(fixture.sheet->windowModality(), Qt::WindowModal);
    QVERIFY(fixture.sheet->width() >= DeviceNameView::minimumWidth);
    QVERIFY(fixture.sheet->height() >= DeviceNameView::minimumHeight);

    ManualClock &clock = *fixture.fixture.clock;
    // One millisecond short of the delay the field must still be without focus, and the next
    // millisecond must bring it. A delay that is too short fails the first check, one that is too
    // long the second.
    clock.advance(DeviceNameView::focusDelay - 1ms);
    QVERIFY(!fixture.sheet->nameField()->isFocused());
    clock.advance(1ms);
    QVERIFY(fixture.sheet->nameField()->isFocused());
}

// The empty row shows that the sentence falls back to an example name. Three spaces do not fall
// back: they are shown as typed, yet the name cannot be saved. The sentence thus goes by the raw
// text, while spaces alone do not count as a name for the button.
void TestDeviceNameView::explanationFollowsTheName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("savable");

    QTest::newRow("empty") << QString() << QStringLiteral("Kestrin's iPhone") << false;
    QTest::newRow("spaces only") << QStringLiteral("   ") << QStringLiteral("   ") << false;
    QTest::newRow("a name") << QStringLiteral("Studio") << QStringLiteral("Studio") << true;
    QTest::newRow("markup stays text")
        << QStringLiteral("<b>Studio</b>") << QStringLiteral("<b>Studio</b>") << true;
}

void TestDeviceNameView::explanationFollowsTheName()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, savable);

    // The sheet is not shown here and no event loop runs: label and button have to follow
    // setText() at once.
    SheetFixture fixture;
    fixture.sheet->nameField()->setText(typed);
    // For Studio the whole text reads: Your saves show where they came from: "Saved from Studio ·
    // Mavix desktop app". You can rename it later in Settings.
    const QString expected = QStringLiteral("Your saves show where they came from: \"Saved from ")
        + shown + QStringLiteral(" · Mavix desktop app\". You can rename it later in Settings.");
    QCOMPARE(fixture.sheet->explanationLabel()->text(), expected);
    // Comparing the text alone would not catch a label that reads markup: text() gives back
    // <b>Studio</b> even when the label paints a bold Studio. The format has to be checked as
    // well.
    QCOMPARE(fixture.sheet->explanationLabel()->textFormat(), Qt::PlainText);
    QCOMPARE(fixture.sheet->saveButton()->isEnabled(), savable);
}

// A space before and a tab after Desk are trimmed away, which leaves the name the sheet opened
// with. The sheet then counts as accepted, though nothing is sent.
void TestDeviceNameView::unchangedNameClosesWithoutARequest()
{
    SheetFixture fixture;
    QVERIFY(fixture.showActive());
    fixture.sheet->nameField()->setText(QStringLiteral(" Desk\t"));
    QTest::keyClick(fixture.sheet->nameField()->lineEdit(), Qt::Key_Return);
    QCOMPARE(fixture.sheet->result(), int(QDialog::Accepted));
    QVERIFY(!fixture.sheet->isVisible());
    // One turn of the event loop gives a request that was merely queued the chance to go out
    // before the count is read.
    QCoreApplication::processEvents();
    QCOMPARE(fixture.fixture.service.requestCount(), 0);
}

void TestDeviceNameView::renameSendsTheTrimmedName()
{
    SheetFixture fixture;
    // The delay keeps the answer away long enough for the checks on the busy sheet right after the
    // click.
    fixture.fixture.service.route("PATCH", thisPath, ScriptedResponse::empty().withDelay(100ms));
    QVERIFY(fixture.showActive());
    fixture.sheet->nameField()->setText(QStringLiteral("  Studio desk\t"));
    QTest::mouseClick(fixture.sheet->saveButton(), Qt::LeftButton);
    // The click itself must make the sheet busy, before the event loop turns again. Save button
    // and rows are then off, so a second click cannot start another rename or a merge.
    QVERIFY(fixture.sheet->busy());
    QVERIFY(!fixture.sheet->saveButton()->isEnabled());
    for (SheetRow *row : fixture.sheet->deviceRows())
        QVERIFY(!row->isEnabled());

    QTRY_VERIFY(!fixture.sheet->busy());
    QCOMPARE(fixture.sheet->result(), int(QDialog::Accepted));
    // A count of one shows that the rename was sent once, and makes the last request the one to
    // look at.
    QCOMPARE(fixture.fixture.requestsTo(thisPath), 1);
    const RecordedRequest rename = fixture.fixture.service.lastRequest();
    QCOMPARE(rename.method, QByteArray("PATCH"));
    // Comparing the whole object also rules out extra fields: the body holds the name, trimmed
    // from "  Studio desk\t" to "Studio desk", and nothing else.
    QCOMPARE(rename.json().toObject(), QJsonObject({{"name", "Studio desk"}}));
}

// A click on a row is enough to merge; no further step confirms it. The path carries this device's
// id and the body the picked one, so here dev/1 goes into d2.
void TestDeviceNameView::mergeMakesThisThePickedDevice()
{
    SheetFixture fixture;
    const QByteArray mergePath = thisPath + "/merge";
    fixture.fixture.service.route("POST", mergePath, ScriptedResponse::empty());
    QVERIFY(fixture.showActive());
    QTest::mouseClick(fixture.sheet->deviceRows().first(), Qt::LeftButton);
    // Even without a delay on the route the sheet is still busy here, because the answer is not
    // taken in until QTRY_VERIFY runs the event loop.
    QVERIFY(fixture.sheet->busy());

    QTRY_VERIFY(!fixture.sheet->busy());
    QCOMPARE(fixture.sheet->result(), int(QDialog::Accepted));
    QCOMPARE(fixture.fixture.requestsTo(mergePath), 1);
    QCOMPARE(fixture.fixture.service.lastRequest().json().toObject(),
             QJsonObject({{"into", "d2"}}));
    // This check has to come before the next one, which reads through the optional.
    QVERIFY(fixture.model->presentation().toast().has_value());
    QCOMPARE(fixture.model->presentation().toast()->text,
             QStringLiteral("This is Old laptop again"));
    // The stored id changes from nothing to d2: from now on this machine goes by the id of the
    // device it was merged into.
    QCOMPARE(fixture.model->api().deviceStore().load(), std::optional(QStringLiteral("d2")));
}

void TestDeviceNameView::failureShowsItsTextAndStaysOpen_data()
{
    QTest::addColumn<bool>("merging");
    QTest::newRow("rename") << false;
    QTest::newRow("merge") << true;
}

// Both routes are set in both rows, with different statuses and texts. The message on the sheet
// therefore also tells which of the two requests was made.
void TestDeviceNameView::failureShowsItsTextAndStaysOpen()
{
    QFETCH(bool, merging);

    SheetFixture fixture;
    fixture.fixture.service.route("PATCH", thisPath, failing(422, "That name is taken."));
    fixture.fixture.service.route("POST", thisPath + "/merge", failing(404, "No such device."));
    QVERIFY(fixture.showActive());
    // A name is typed for the merge row too, so that both rows can check that the typed text
    // survives the failure.
    fixture.sheet->nameField()->setText(QStringLiteral("Studio"));
    if (merging)
        QTest::mouseClick(fixture.sheet->deviceRows().last(), Qt::LeftButton);
    else
        fixture.sheet->save();
    QTRY_VERIFY(!fixture.sheet->busy());

    const QString message
        = merging ? QStringLiteral("No such device.") : QStringLiteral("That name is taken.");
    QVERIFY(fixture.sheet->isVisible());
    QCOMPARE(fixture.sheet->error(), std::optional(message));
    QVERIFY(fixture.sheet->errorLabel()->isVisible());
    QCOMPARE(fixture.sheet->errorLabel()->text(), message);
    MAVIX_COMPARE_COLOR(fixture.sheet->errorLabel()->palette().color(QPalette::WindowText),
                        Palette::danger.resolved(false));
    QCOMPARE(fixture.sheet->nameField()->text(), QStringLiteral("Studio"));
    // With the request over, the sheet must be ready for another try: the typed name is kept, and
    // button and rows are on again.
    QVERIFY(fixture.sheet->saveButton()->isEnabled());
    QVERIFY(fixture.sheet->deviceRows().first()->isEnabled());
    // A refused merge must leave no trace in the model: no toast, and no id in the device store,
    // unlike the d2 stored after a merge that went through.
    QCOMPARE(fixture.model->presentation().toast(), std::nullopt);
    QCOMPARE(fixture.model->api().deviceStore().load(), std::nullopt);
}

// A 401 is handled apart from the other failures: the sheet closes where a 422 would keep it open
// with a message, the model signs out, and the stored session is gone.
void TestDeviceNameView::unauthorisedRequestSignsOut()
{
    SheetFixture fixture;
    fixture.fixture.service.route("PATCH", thisPath, failing(401, "unauthorized"));
    // The model is set to signed in first, so that the signed-out state checked below is the work
    // of the 401.
    AppModelSeed::setSignedIn(*fixture.model, true);
    QVERIFY(fixture.showActive());
    fixture.sheet->nameField()->setText(QStringLiteral("Studio"));
    fixture.sheet->save();
    QTRY_VERIFY(!fixture.sheet->busy());
    QVERIFY(!fixture.model->signedIn());
    QCOMPARE(fixture.fixture.sessionStore->load(), std::nullopt);
    QVERIFY(!fixture.sheet->isVisible());
    QCOMPARE(fixture.model->presentation().toast(), std::nullopt);
}

// While a request runs, close() is refused, but Escape still puts the sheet away as Later does,
// with the result Rejected. Neither stops the request.
void TestDeviceNameView::busySheetRefusesItsCloseButNotLater()
{
    SheetFixture fixture;
    fixture.fixture.service.route("PATCH", thisPath, ScriptedResponse::empty().withDelay(300ms));
    QVERIFY(fixture.showActive());
    fixture.sheet->nameField()->setText(QStringLiteral("Studio"));
    fixture.sheet->save();
    QVERIFY(fixture.sheet->busy());

    // QWidget::close() returns false when the widget turns its close event down.
    QVERIFY(!fixture.sheet->close());
    QVERIFY(fixture.sheet->isVisible());
    QTest::keyClick(fixture.sheet->nameField()->lineEdit(), Qt::Key_Escape);
    QVERIFY(!fixture.sheet->isVisible());
    QCOMPARE(fixture.sheet->result(), int(QDialog::Rejected));

    // The rename runs to its end; the closed sheet stays closed.
    QTRY_VERIFY(!fixture.sheet->busy());
    QVERIFY(!fixture.sheet->isVisible());
    QCOMPARE(fixture.fixture.requestsTo(thisPath), 1);
    // Once the request is over nothing holds the sheet back, and the same call that returned false
    // above returns true.
    QVERIFY(fixture.sheet->close());
}

// The merge has to outlive the sheet. It is started for d3, the sheet is closed and destroyed
// within the 200 ms the answer is held, and toast and stored id must still arrive. What finishes
// the merge must not touch the sheet.
void TestDeviceNameView::mergeFinishingAfterLaterStillShowsItsToast()
{
    SheetFixture fixture;
    fixture.fixture.service.route("POST", thisPath + "/merge",
                                  ScriptedResponse::empty().withDelay(200ms));
    QVERIFY(fixture.showActive());
    fixture.sheet->merge(twoOthers().last());
    QTest::mouseClick(fixture.sheet->laterButton(), Qt::LeftButton);
    QVERIFY(!fixture.sheet->isVisible());
    // The sheet goes away, as the root view lets it go once it is closed.
    fixture.sheet.reset();

    QTRY_VERIFY(fixture.model->presentation().toast().has_value());
    QCOMPARE(fixture.model->presentation().toast()->text,
             QStringLiteral("This is Browser at work again"));
    QCOMPARE(fixture.model->api().deviceStore().load(), std::optional(QStringLiteral("d3")));
}

void TestDeviceNameView::answerOfAnEndedSessionShowsNothing_data()
{
    QTest::addColumn<bool>("merging");
    QTest::newRow("rename") << false;
    QTest::newRow("merge") << true;
}

// A sign-out and a new sign-in while the request runs: its answer belongs to the old session
// and changes nothing of the new one.
void TestDeviceNameView::answerOfAnEndedSessionShowsNothing()
{
    QFETCH(bool, merging);

    SheetFixture fixture;
    fixture.fixture.serveSession();
    AppModelSeed::setSignedIn(*fixture.model, true);
    // Either answer would leave a mark if it were taken in: the merge a toast, the refused rename
    // an error on the sheet. The delay leaves time for the sign-out in between.
    fixture.fixture.service.route("POST", thisPath + "/merge",
                                  ScriptedResponse::empty().withDelay(300ms));
    fixture.fixture.service.route("PATCH", thisPath,
                                  failing(422, "That name is taken.").withDelay(300ms));
    QVERIFY(fixture.showActive());
    fixture.sheet->nameField()->setText(QStringLiteral("Studio"));
    if (merging)
        fixture.sheet->merge(twoOthers().first());
    else
        fixture.sheet->save();
    // The request must have reached the service before the sign-out, or the test would not cover
    // an answer on its way.
    QVERIFY(fixture.fixture.service.waitForRequests(1));

    fixture.model->signOut();
    // The new token is stored after the old session has ended and before didSignIn() starts the
    // next, so the model finds it in place.
    fixture.fixture.sessionStore->save(QStringLiteral("tok2"));
    fixture.model->didSignIn(QStringLiteral("ann@example.com"), std::nullopt);
    // The dropped answer must still end the busy state, or the sheet would refuse its close from
    // then on.
    QTRY_VERIFY(!fixture.sheet->busy());
    QCOMPARE(fixture.model->presentation().toast(), std::nullopt);
    QCOMPARE(fixture.sheet->error(), std::nullopt);
    QVERIFY(fixture.model->signedIn());
}

void TestDeviceNameView::rowsShowTheOtherDevices()
{
    SheetFixture fixture;
    fixture.fixture.now = QDateTime(QDate(2025, 12, 1), QTime(12, 0), Qt::UTC);
    // The fixture's first sheet was built before `now` was set, so a new one takes its place. On 1
    // December 2025 the time stamp of 2 November lies in the current year, the case where a short
    // date might drop the year.
    fixture.sheet = std::make_unique<DeviceNameView>(*fixture.model, startWith(twoOthers()));
    const QList<SheetRow *> rows = fixture.sheet->deviceRows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0]->accessibleName(), QStringLiteral("Old laptop"));
    QCOMPARE(rows[1]->accessibleName(), QStringLiteral("Browser at work"));
    QVERIFY(!rows[0]->isSelected());

    // "Last used" always carries the year, this year too.
    const auto *seen = rows[0]->findChild<TextLabel *>(QStringLiteral("device.other.lastUsed"));
    QVERIFY(seen);
    QVERIFY2(seen->text().startsWith(QStringLiteral("Last used ")), qPrintable(seen->text()));
    QVERIFY2(seen->text().contains(QStringLiteral("2025")), qPrintable(seen->text()));
    QVERIFY(!rows[1]->findChild<TextLabel *>(QStringLiteral("device.other.lastUsed")));

    // The note above the rows goes with the list: it is missing with no other devices and there
    // with two.
    SheetFixture alone(QList<DeviceSummary> {});
    QVERIFY(alone.sheet->deviceRows().isEmpty());
    QVERIFY(!alone.sheet->findChild<TextLabel *>(QStringLiteral("device.othersNote")));
    QVERIFY(fixture.sheet->findChild<TextLabel *>(QStringLiteral("device.othersNote")));
}

void TestDeviceNameView::scrollShowsTheSheetsSurface_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void TestDeviceNameView::scrollShowsTheSheetsSurface()
{
    QFETCH(bool, dark);
    SheetFixture fixture;
    const QImage image = renderInDesktopPalette(fixture.sheet.get(), dark);
    auto *scroll = fixture.sheet->findChild<QScrollArea *>(QStringLiteral("device.scroll"));
    QVERIFY(scroll);
    // A scroll area can paint a background of its own over the sheet's. The colour found behind
    // its viewport must be the canvas colour in the light and the dark look.
    MAVIX_COMPARE_COLOR(backgroundOf(image, fixture.sheet.get(), scroll->viewport()),
                        Palette::canvas.resolved(fixture.sheet.get()));
}

void TestDeviceNameView::renders()
{
    StillMotion still;
    Sheet contact;
    QImage withOthersLight;
    QImage aloneLight;
    // Light comes first, so its images are there for the dark pass to compare with.
    for (const bool dark : {false, true}) {
        const QString look = dark ? QStringLiteral("dark ") : QStringLiteral("light ");

        SheetFixture withOthers;
        const QImage others = render(withOthers.sheet.get(), dark);
        contact.add(others, look + QStringLiteral("other devices"));
        savePng(others, QStringLiteral("devicename-") + look.trimmed() + QStringLiteral("-others"));

        SheetFixture alone(QList<DeviceSummary> {});
        const QImage single = render(alone.sheet.get(), dark);
        contact.add(single, look + QStringLiteral("no other devices"));

        SheetFixture failed;
        failed.fixture.service.route("PATCH", thisPath, failing(422, "That name is taken."));
        // This image is dropped. The call puts the sheet up in the wanted look, and grab() takes
        // the picture once the failure shows.
        render(failed.sheet.get(), dark);
        failed.sheet->nameField()->setText(QString());
        // Studio differs from Desk, so save() sends a request and meets the 422; an unchanged name
        // would close the sheet.
        failed.sheet->nameField()->setText(QStringLiteral("Studio"));
        failed.sheet->save();
        QTRY_VERIFY(!failed.sheet->busy());
        contact.add(grab(failed.sheet.get()), look + QStringLiteral("failed"));

        if (!dark) {
            withOthersLight = others;
            aloneLight = single;
        } else {
            QVERIFY(others != withOthersLight);
        }
    }
    contact.save(QStringLiteral("devicenameview"), 3);
    // Equal images would mean that the list of other devices was not drawn at all.
    QVERIFY(withOthersLight != aloneLight);
}

// The macro supplies main() with a QApplication. The .moc include has to follow because the
// Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(TestDeviceNameView)
#include "tst_devicenameview.moc"
