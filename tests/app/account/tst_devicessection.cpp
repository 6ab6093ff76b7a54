// The settings page's devices section offscreen, loading and renaming through an app model at
// the stand-in service.

#include "appmodelfixture.h"
#include "appmodelseed.h"
#include "awaittask.h"
#include "gatedsessionstore.h"
#include "uitest.h"

#include "account/devicessection.h"
#include "client/apiclient.h"
#include "records/calendar.h"
#include "records/mavixclient.h"
#include "records/mavixdate.h"
#include "ui/elidedtext.h"
#include "ui/mavixbutton.h"
#include "ui/mavixfield.h"
#include "ui/namealert.h"
#include "ui/painting.h"
#include "ui/textlabel.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>

using namespace mavix;
using namespace mavix::test;
using namespace std::chrono_literals;

namespace {

// Renames go to this path plus a slash and the escaped id. requestsTo(devicesPath) matches the
// path exactly, so it counts loads of the list and leaves renames out.
const QByteArray devicesPath = "/api/devices";

// Everything but id and name stays unset; tests fill in just the fields their case needs.
DeviceSummary device(const QString &id, const QString &name)
{
    DeviceSummary summary;
    summary.id = id;
    summary.name = name;
    return summary;
}

// Both client ids are ones the section has names for, and a last used time is set, so the detail
// line of this row has both of its parts.
DeviceSummary desk()
{
    DeviceSummary summary = device(QStringLiteral("d1"), QStringLiteral("Desk"));
    summary.platform = QStringLiteral("macos");
    summary.clients = QStringList {QStringLiteral("mac"), QStringLiteral("safari-ext")};
    summary.lastSeenAt = QStringLiteral("2026-03-10T09:00:00Z");
    return summary;
}

// The slash in the id makes the rename path end in d%2F2. With neither clients nor a last used
// time, the detail line falls back to the system, iOS 19.
DeviceSummary phone()
{
    DeviceSummary summary = device(QStringLiteral("d/2"), QStringLiteral("Phone"));
    summary.platform = QStringLiteral("ios");
    summary.os = QStringLiteral("iOS 19");
    return summary;
}

// The summaries go through their own toJson(), and tests compare what the section read back with
// the same summaries. An empty list gives {"devices":[]}, which is a good answer and not a
// failure.
ScriptedResponse devicesAnswer(const QList<DeviceSummary> &devices)
{
    QJsonArray list;
    for (const DeviceSummary &each : devices)
        list.append(each.toJson());
    return ScriptedResponse::json(200, QJsonValue(QJsonObject {{"devices", list}}));
}

// A signed-in app model at the stand-in service and the section over it, not yet shown. The
// device id is stored in `deviceStore` when one is given, else in memory.
struct SectionFixture
{
    // Changes to the setup must come before the model is made, because the setup is moved into it.
    // The section comes last: it is built on a model that is already signed in.
    explicit SectionFixture(std::shared_ptr<DeviceIDStoring> deviceStore = nullptr)
    {
        AppModelSetup setup = fixture.setup();
        if (deviceStore)
            setup.deviceStore = std::move(deviceStore);
        // A held keyring call never times out on the manual clock.
        setup.keyringLimit = {std::chrono::seconds(10), fixture.clock};
        fixture.model = std::make_unique<AppModel>(std::move(setup), fixture.settings);
        model = fixture.model.get();
        AppModelSeed::setSignedIn(*model, true);
        section = std::make_unique<DevicesSection>(*model);
        section->resize(520, 300);
    }

    // Shows the section, which loads, and waits for that load.
    void showLoaded()
    {
        // Showing the section starts the load at once, so its task can be fetched right after. A
        // test that wants a second load hides the section and calls this again.
        section->show();
        QVERIFY(section->loadTask());
        await(ModelTask::finished(section->loadTask()));
    }

    // Rows are found by their accessible name, the first match winning, and nullptr means there is
    // none. After a reload the tests ask again and do not keep the old pointer, since the list may
    // have new row widgets.
    QWidget *rowNamed(const QString &name) const
    {
        for (QWidget *row : section->deviceRows())
            if (row->accessibleName() == name)
                return row;
        return nullptr;
    }

    // The section is declared last and so destroyed first, while the model it was built on still
    // lives.
    AppModelFixture fixture;
    AppModel *model = nullptr;
    std::unique_ptr<DevicesSection> section;
};

// A line in a row is either an ElidedText or a TextLabel, so both are tried. A missing line and a
// hidden one both give an empty string, which lets a test compare with QString() to say that
// nothing shows.
QString rowText(QWidget *row, const char *name)
{
    const QString objectName = QString::fromLatin1(name);
    // isHidden() asks whether the widget itself was hidden, not whether its window is on screen,
    // so the answer holds for a section that is not visible too.
    if (const auto *line = row->findChild<ElidedText *>(objectName))
        return line->isHidden() ? QString() : line->text();
    const auto *found = row->findChild<TextLabel *>(objectName);
    return found && !found->isHidden() ? found->text() : QString();
}

} // namespace

// detailLine() calls the section's static function with no section at all. The other tests drive a
// whole section through a SectionFixture of their own, so queued answers and stored ids stay
// within one test.
class TestDevicesSection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false); }

    void detailLine_data();
    void detailLine();
    void thisDeviceByFlagOrStoredID_data();
    void thisDeviceByFlagOrStoredID();
    void firstLoadShowsOneLine_data();
    void firstLoadShowsOneLine();
    void failedReloadKeepsTheList();
    void olderAnswerLoses();
    void minimisingKeepsTheLoad_data();
    void minimisingKeepsTheLoad();
    void rowsShowBeforeTheKeyringAnswers();
    void unauthorisedLoadSignsOut();
    void renameSendsTheTrimmedNameAndReloads();
    void emptyNameGoesOutAndARefusalToasts();
    void cancelSendsNothing();
    void renders();
    void aLongNameShowsWholeWhereItsRowHasRoom_data();
    void aLongNameShowsWholeWhereItsRowHasRoom();
};

// The rows walk through an order of preference: known clients and the last used time come first,
// then the system, then the model, and at last an empty line. An empty cell stands for a field
// that is not set.
void TestDevicesSection::detailLine_data()
{
    QTest::addColumn<QStringList>("clients");
    QTest::addColumn<QString>("lastSeen");
    QTest::addColumn<QString>("os");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("expected");

    const QString march = QStringLiteral("2026-03-10T09:00:00Z");
    // The expected label comes from the same function the section is checked against, with the
    // same calendar, so the rows hold under different regional settings. The time here must equal
    // `now` in detailLine(), or the two labels could differ.
    const QString used = QStringLiteral("last used ")
        + MavixDate::shortLabel(march, true, QDateTime(QDate(2026, 3, 15), QTime(12, 0), Qt::UTC),
                                Calendar::current());
    // "fax" is unknown and drops out. The two known clients keep their order and are joined by a
    // comma, then " · " sets off the last used time. System and model are set but do not appear.
    QTest::newRow("known and unknown clients, last used")
        << QStringList {"mac", "fax", "safari-ext"} << march << "macOS"
        << "Mac"
        << "Mavix desktop app, " + label(MavixClient::safariExt) + " · " + used;
    QTest::newRow("last used only") << QStringList {} << march << "macOS"
                                    << "" << used;
    // "Mac" with a capital letter is not the known client "mac", so nothing is left of the list
    // and the system is shown. The model, though set, is passed over.
    QTest::newRow("unknown clients: the system") << QStringList {"fax", "Mac"} << ""
                                                 << "macOS 15"
                                                 << "MacBook"
                                                 << "macOS 15";
    QTest::newRow("no system: the model") << QStringList {} << ""
                                          << ""
                                          << "MacBook"
                                          << "MacBook";
    QTest::newRow("nothing known") << QStringList {} << ""
                                   << ""
                                   << ""
                                   << "";
    // "yesterday" is not a time stamp, so the field counts as missing and the line falls back to
    // Linux.
    QTest::newRow("a time stamp that does not read") << QStringList {} << "yesterday"
                                                     << "Linux"
                                                     << ""
                                                     << "Linux";
}

void TestDevicesSection::detailLine()
{
    QFETCH(QStringList, clients);
    QFETCH(QString, lastSeen);
    QFETCH(QString, os);
    QFETCH(QString, model);
    QFETCH(QString, expected);

    DeviceSummary summary = device(QStringLiteral("d"), QStringLiteral("D"));
    // Empty cells leave the optional unset, as when the service sends no such field, rather than
    // setting an empty value.
    if (!clients.isEmpty())
        summary.clients = clients;
    if (!lastSeen.isEmpty())
        summary.lastSeenAt = lastSeen;
    if (!os.isEmpty())
        summary.os = os;
    if (!model.isEmpty())
        summary.model = model;
    const QDateTime now(QDate(2026, 3, 15), QTime(12, 0), Qt::UTC);
    QCOMPARE(DevicesSection::detailLine(summary, now, Calendar::current()), expected);
}

// Either sign is enough: the service's flag or a stored id equal to the row's d/2. The third row
// shows that a flag of false does not overrule a matching id.
void TestDevicesSection::thisDeviceByFlagOrStoredID_data()
{
    QTest::addColumn<std::optional<bool>>("current");
    QTest::addColumn<std::optional<QString>>("stored");
    QTest::addColumn<bool>("marked");

    // Rows must be fed the exact column type, and a bare std::nullopt is not a
    // std::optional<bool>.
    const std::optional<bool> none;
    QTest::newRow("flag set") << std::optional(true) << std::optional<QString>() << true;
    QTest::newRow("no flag, stored id") << none << std::optional(QStringLiteral("d/2")) << true;
    QTest::newRow("false flag, stored id")
        << std::optional(false) << std::optional(QStringLiteral("d/2")) << true;
    QTest::newRow("no flag, another id") << none << std::optional(QStringLiteral("d9")) << false;
    QTest::newRow("no flag, no id") << none << std::optional<QString>() << false;
}

void TestDevicesSection::thisDeviceByFlagOrStoredID()
{
    QFETCH(std::optional<bool>, current);
    QFETCH(std::optional<QString>, stored);
    QFETCH(bool, marked);

    SectionFixture f;
    // The id has to be in the store before the section is shown, because that is when the load
    // starts.
    if (stored)
        f.model->api().deviceStore().save(*stored);
    DeviceSummary mine = phone();
    mine.current = current;
    f.fixture.service.route("GET", devicesPath, devicesAnswer({desk(), mine}));
    f.showLoaded();

    QCOMPARE(f.section->devices().size(), 2);
    QWidget *row = f.rowNamed(QStringLiteral("Phone"));
    QVERIFY(row);
    QCOMPARE(rowText(row, "settings.device.this"),
             marked ? DevicesSection::thisDeviceText : QString());
    // Desk has the id d1, which matches neither stored id, so it must stay unmarked in every row
    // of the data.
    QCOMPARE(rowText(f.rowNamed(QStringLiteral("Desk")), "settings.device.this"), QString());
    QCOMPARE(rowText(row, "settings.device.detail"), QStringLiteral("iOS 19"));
    QCOMPARE(rowText(row, "settings.device.name"), QStringLiteral("Phone"));
}

// An answer of 200 whose "devices" is a number counts as failed, just like a 500. An empty array
// is a load that worked and shows no line.
void TestDevicesSection::firstLoadShowsOneLine_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("line"); // empty: none shows
    QTest::addColumn<bool>("loaded");

    QTest::newRow("failed") << 500 << QByteArray(R"({"error":"down"})")
                            << DevicesSection::failedText << false;
    QTest::newRow("not a list") << 200 << QByteArray(R"({"devices":3})")
                                << DevicesSection::failedText << false;
    QTest::newRow("empty") << 200 << QByteArray(R"({"devices":[]})") << QString() << true;
}

void TestDevicesSection::firstLoadShowsOneLine()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, line);
    QFETCH(bool, loaded);

    SectionFixture f;
    // The section says it is loading from the start, before it is shown and before a request has
    // gone out.
    QCOMPARE(f.section->statusText(), std::optional(DevicesSection::loadingText));
    f.fixture.service.route("GET", devicesPath, ScriptedResponse::json(status, body));
    f.showLoaded();

    QCOMPARE(f.section->loaded(), loaded);
    QCOMPARE(f.section->statusText().value_or(QString()), line);
    QCOMPARE(f.section->statusLabel()->isVisible(), !line.isEmpty());
    QCOMPARE(f.section->statusLabel()->text(), line);
    // An empty list leaves no empty box either.
    QCOMPARE(f.section->box()->isVisible(), !line.isEmpty());
    QVERIFY(f.section->deviceRows().isEmpty());
    // A failed load is told in the section and nowhere else: no toast, and the session stays. Only
    // a 401 ends it, as unauthorisedLoadSignsOut() shows.
    QCOMPARE(f.model->presentation().toast(), std::nullopt);
    QVERIFY(f.model->signedIn());
}

// Coming back to the screen loads again; a failure then changes nothing visible.
void TestDevicesSection::failedReloadKeepsTheList()
{
    SectionFixture f;
    // Queued answers are used in order: the first load gets two devices, the second the 503.
    f.fixture.service.enqueue("GET", devicesPath, devicesAnswer({desk(), phone()}));
    f.fixture.service.enqueue("GET", devicesPath,
                              ScriptedResponse::json(503, QByteArray(R"({"error":"busy"})")));
    f.showLoaded();
    QCOMPARE(f.section->deviceRows().size(), 2);

    f.section->hide();
    f.showLoaded();
    QCOMPARE(f.fixture.requestsTo(devicesPath), 2);
    // The section does know that the reload failed; it just keeps both rows and leaves the status
    // line hidden, since there is still a list to show.
    QVERIFY(f.section->failed());
    QCOMPARE(f.section->deviceRows().size(), 2);
    QVERIFY(!f.section->statusLabel()->isVisible());
    QCOMPARE(f.model->presentation().toast(), std::nullopt);
}

// The load on showing is held back by the service; a newer load answers first and stays.
void TestDevicesSection::olderAnswerLoses()
{
    SectionFixture f;
    // The first request gets desk() after 400 ms, the second gets phone() at once, so the answers
    // come back in the opposite order.
    f.fixture.service.enqueue("GET", devicesPath, devicesAnswer({desk()}).withDelay(400ms));
    f.fixture.service.enqueue("GET", devicesPath, devicesAnswer({phone()}));
    f.section->show();
    // This task must be kept now, because load() puts a newer one in its place and loadTask() then
    // returns that.
    const std::shared_ptr<ModelTask> older = f.section->loadTask();
    // The first request must have reached the service before the second goes out, or the two could
    // swap their queued answers.
    QVERIFY(f.fixture.service.waitForRequests(1));
    f.section->load();
    const std::shared_ptr<ModelTask> newer = f.section->loadTask();
    await(ModelTask::finished(newer));
    // Waiting for the older task as well gives its late answer the chance to overwrite the list.
    // Without this wait the checks below would pass too early.
    await(ModelTask::finished(older));
    QCOMPARE(f.fixture.requestsTo(devicesPath), 2);
    QCOMPARE(f.section->devices(), QList<DeviceSummary> {phone()});
    QCOMPARE(f.section->deviceRows().size(), 1);
    QVERIFY(f.rowNamed(QStringLiteral("Phone")));
}

void TestDevicesSection::minimisingKeepsTheLoad_data()
{
    QTest::addColumn<bool>("restored");

    QTest::newRow("minimised") << false;
    QTest::newRow("minimised and restored") << true;
}

// The window goes to the taskbar while the list is on its way; the answer still fills the
// section, and the restore sends no second request.
void TestDevicesSection::minimisingKeepsTheLoad()
{
    QFETCH(bool, restored);

    QWidget window; // goes after the section, which leaves it when destroyed
    SectionFixture f;
    // The answer is held for 1.5 s, so the window is minimised, and in the second row restored,
    // while the list is still on its way.
    f.fixture.service.route("GET", devicesPath, devicesAnswer({desk(), phone()}).withDelay(1500ms));
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(f.section.get());
    window.resize(520, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(f.fixture.service.waitForRequests(1));

    window.setWindowState(Qt::WindowMinimized);
    if (restored)
        window.setWindowState(Qt::WindowNoState);
    // The limit of 10 s leaves room beyond the 1.5 s delay on a slow machine.
    QTRY_COMPARE_WITH_TIMEOUT(f.section->deviceRows().size(), 2, 10000);
    QCOMPARE(f.section->statusText(), std::nullopt);
    // Minimising and restoring a window can bring hide and show events to the widgets inside. They
    // must not count as leaving the page and coming back, which in failedReloadKeepsTheList() does
    // load again.
    QCOMPARE(f.fixture.requestsTo(devicesPath), 1);
}

// A keyring that does not answer holds neither the list nor its reload after a rename; the
// mark follows the stored id when it comes.
void TestDevicesSection::rowsShowBeforeTheKeyringAnswers()
{
    // The store holds d/2, the phone's id, but its calls wait until the test lets them through.
    const auto keyring = std::make_shared<GatedDeviceIDStore>(QStringLiteral("d/2"));
    // The guard opens the gate however the test ends, also when a failed check returns early, so
    // no call is left waiting. It is declared before `f` and therefore runs after the section and
    // its model are gone. The lambda holds its own share of the keyring.
    const auto released = qScopeGuard([keyring] {
        keyring->open();
        QTRY_COMPARE(keyring->callsDone(), keyring->callsStarted());
    });
    SectionFixture f(keyring);
    DeviceSummary renamed = phone();
    renamed.name = QStringLiteral("Pocket");
    f.fixture.service.enqueue("GET", devicesPath, devicesAnswer({desk(), phone()}));
    f.fixture.service.enqueue("GET", devicesPath, devicesAnswer({desk(), renamed}));
    f.fixture.service.route("PATCH", "/api/devices/d%2F2", ScriptedResponse::empty());
    // The test waits for the rows and not for the end of the load, since the held store call may
    // be part of that load.
    f.section->show();

    QTRY_COMPARE(f.section->deviceRows().size(), 2);
    // No store call has finished yet the rows are there, which shows that the list did not wait
    // for the id. The phone is still unmarked.
    QCOMPARE(keyring->callsDone(), 0);
    QCOMPARE(rowText(f.rowNamed(QStringLiteral("Phone")), "settings.device.this"), QString());

    // Exactly one call is let through, and the mark must then appear on a row that is already on
    // screen.
    keyring->allow(1);
    QTRY_COMPARE(rowText(f.rowNamed(QStringLiteral("Phone")), "settings.device.this"),
                 DevicesSection::thisDeviceText);

    f.section->requestRename(phone());
    NameAlert *dialog = f.section->renameDialog();
    QVERIFY(dialog);
    dialog->nameField()->setText(QStringLiteral("Pocket"));
    QTest::keyClick(dialog->nameField()->lineEdit(), Qt::Key_Return);
    // The reload must not wait for the store either: no further call has been allowed. The mark on
    // Pocket therefore has to come from the id that was read before.
    QTRY_VERIFY(f.rowNamed(QStringLiteral("Pocket")));
    QCOMPARE(rowText(f.rowNamed(QStringLiteral("Pocket")), "settings.device.this"),
             DevicesSection::thisDeviceText);
}

// Unlike a 500, a 401 signs the model out and empties the session store, and no toast explains it.
void TestDevicesSection::unauthorisedLoadSignsOut()
{
    SectionFixture f;
    f.fixture.service.route("GET", devicesPath,
                            ScriptedResponse::json(401, QByteArray(R"({"error":"unauthorized"})")));
    f.showLoaded();
    QVERIFY(!f.model->signedIn());
    QCOMPARE(f.fixture.sessionStore->load(), std::nullopt);
    QCOMPARE(f.model->presentation().toast(), std::nullopt);
}

void TestDevicesSection::renameSendsTheTrimmedNameAndReloads()
{
    SectionFixture f;
    DeviceSummary renamed = phone();
    renamed.name = QStringLiteral("Pocket");
    f.fixture.service.enqueue("GET", devicesPath, devicesAnswer({desk(), phone()}));
    // The PATCH answer is empty, so the new name can reach the list only through this second load.
    f.fixture.service.enqueue("GET", devicesPath, devicesAnswer({desk(), renamed}));
    f.fixture.service.route("PATCH", "/api/devices/d%2F2", ScriptedResponse::empty());
    f.showLoaded();

    auto *button = f.rowNamed(QStringLiteral("Phone"))
                       ->findChild<MavixButton *>(QStringLiteral("settings.device.rename"));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    NameAlert *dialog = f.section->renameDialog();
    QVERIFY(dialog);
    // The dialog exists as soon as the rename button is clicked, but may need the event loop
    // before it is visible.
    QTRY_VERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), DevicesSection::renameTitle);
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    QCOMPARE(dialog->nameField()->text(), QStringLiteral("Phone"));
    // renaming() holds the device for as long as its dialog is open, and is empty again after
    // Return or a cancel.
    QCOMPARE(f.section->renaming(), std::optional(phone()));

    dialog->nameField()->setText(QStringLiteral("  Pocket\t"));
    // While the name is typed it is kept as it is, spaces and tab included. The trimming to
    // "Pocket" happens on the way out.
    QCOMPARE(f.section->newName(), QStringLiteral("  Pocket\t"));
    QTest::keyClick(dialog->nameField()->lineEdit(), Qt::Key_Return);
    QCOMPARE(f.section->renaming(), std::nullopt);

    // Waiting for the second load fixes the order of the requests: 0 is the first load, 1 the
    // rename, 2 the reload. Without the wait at(1) could reach past the end of the list.
    QTRY_COMPARE(f.fixture.requestsTo(devicesPath), 2);
    const QList<RecordedRequest> sent = f.fixture.service.requests();
    QCOMPARE(sent.at(1).method, QByteArray("PATCH"));
    QCOMPARE(sent.at(1).json().toObject(), QJsonObject({{"name", "Pocket"}}));
    QTRY_VERIFY(f.rowNamed(QStringLiteral("Pocket")));
    // The reload replaces the rows; Phone must not stay beside Pocket, though both stand for d/2.
    QVERIFY(!f.rowNamed(QStringLiteral("Phone")));
}

// The space is trimmed to an empty name, and that is sent all the same. The naming sheet turns its
// button off in this case; here the service decides, and its refusal is shown as a toast.
void TestDevicesSection::emptyNameGoesOutAndARefusalToasts()
{
    SectionFixture f;
    f.fixture.service.route("GET", devicesPath, devicesAnswer({desk()}));
    f.fixture.service.route(
        "PATCH", "/api/devices/d1",
        ScriptedResponse::json(422, QByteArray(R"({"error":"A device needs a name."})")));
    f.showLoaded();

    f.section->requestRename(desk());
    NameAlert *dialog = f.section->renameDialog();
    QVERIFY(dialog);
    dialog->nameField()->setText(QStringLiteral(" "));
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);

    QTRY_VERIFY(f.model->presentation().toast().has_value());
    QCOMPARE(f.model->presentation().toast()->text, QStringLiteral("A device needs a name."));
    QCOMPARE(f.fixture.service.lastRequest().json().toObject(), QJsonObject({{"name", ""}}));
    // A refused rename does not load the list again, so Desk stays as it was.
    QCOMPARE(f.fixture.requestsTo(devicesPath), 1);
    QCOMPARE(f.section->devices(), QList<DeviceSummary> {desk()});
}

void TestDevicesSection::cancelSendsNothing()
{
    SectionFixture f;
    f.fixture.service.route("GET", devicesPath, devicesAnswer({desk()}));
    f.showLoaded();

    // Both ways out are tried on one section, the button first and then Escape.
    for (const bool escape : {false, true}) {
        f.section->requestRename(desk());
        NameAlert *dialog = f.section->renameDialog();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        dialog->nameField()->setText(QStringLiteral("Studio"));
        if (escape)
            QTest::keyClick(dialog->nameField()->lineEdit(), Qt::Key_Escape);
        else
            QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        QCOMPARE(f.section->renaming(), std::nullopt);
        // The dialog must be let go at once, so that the second round gets a new one and not the
        // one just closed.
        QCOMPARE(f.section->renameDialog(), nullptr);
    }
    // The single request is the load at the start; neither cancelled rename sent anything,
    // although a new name had been typed.
    QCOMPARE(f.fixture.service.requestCount(), 1);
}

void TestDevicesSection::renders()
{
    StillMotion still;
    Sheet contact;
    QImage listLight;
    for (const bool dark : {false, true}) {
        const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");

        SectionFixture loading;
        // Five seconds keep the answer away while the picture of the loading line is taken. The
        // test does not wait for it.
        loading.fixture.service.route("GET", devicesPath, devicesAnswer({}).withDelay(5s));
        const QImage waiting = render(loading.section.get(), dark);
        contact.add(waiting, look + QStringLiteral(" loading"));

        SectionFixture failed;
        failed.fixture.service.route("GET", devicesPath,
                                     ScriptedResponse::json(500, QByteArray("{}")));
        // Rendering shows the section and so starts the load. The image is dropped, and grab()
        // takes the real one after the answer is in.
        render(failed.section.get(), dark);
        await(ModelTask::finished(failed.section->loadTask()));
        // A change of content only posts a layout request. Sending those now puts the widgets in
        // their final places before the picture is taken.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        contact.add(grab(failed.section.get()), look + QStringLiteral(" failed"));

        SectionFixture listed;
        DeviceSummary mine = phone();
        mine.current = true;
        listed.fixture.service.route("GET", devicesPath, devicesAnswer({desk(), mine}));
        render(listed.section.get(), dark);
        await(ModelTask::finished(listed.section->loadTask()));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QImage list = grab(listed.section.get());
        contact.add(list, look + QStringLiteral(" two devices, this one marked"));
        savePng(list, QStringLiteral("devicessection-") + look);

        listed.section->requestRename(mine);
        NameAlert *dialog = listed.section->renameDialog();
        QVERIFY(dialog);
        const QImage alert = render(dialog, dark);
        contact.add(alert, look + QStringLiteral(" rename dialog"));
        savePng(alert, QStringLiteral("devicessection-rename-") + look);
        // The dialog is closed before the fixture goes out of scope at the end of the pass.
        dialog->reject();

        // The light pass runs first and keeps its list, and the dark pass must differ from it.
        if (!dark)
            listLight = list;
        else
            QVERIFY(list != listLight);
        // Equal images would mean that the picture of the list was taken while the section was
        // still loading.
        QVERIFY(list != waiting);
    }
    contact.save(QStringLiteral("devicessection"), 4);
}

// At both widths the long names must fit uncut; 640 is the tighter case.
void TestDevicesSection::aLongNameShowsWholeWhereItsRowHasRoom_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("640") << 640;
    QTest::newRow("900") << 900;
}

// The name's line ends in a stretch: the name takes what the row has before it is cut.
void TestDevicesSection::aLongNameShowsWholeWhereItsRowHasRoom()
{
    QFETCH(int, width);
    StillMotion still;
    SectionFixture listed;
    DeviceSummary named = desk();
    named.name = QStringLiteral("Studio workstation under the stairs by the window");
    DeviceSummary mine = phone();
    mine.current = true;
    // The ending keeps the two names apart for rowNamed(). This row also carries the mark for this
    // device, so its longer name has less room.
    mine.name = named.name + QStringLiteral(" (2)");
    listed.fixture.service.route("GET", devicesPath, devicesAnswer({named, mine}));
    // The width must be set before the section is rendered, as the fixture starts it at 520.
    listed.section->resize(width, 300);
    render(listed.section.get(), false);
    await(ModelTask::finished(listed.section->loadTask()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (const QString &name : {named.name, mine.name}) {
        QWidget *row = listed.rowNamed(name);
        QVERIFY(row);
        const auto *line = row->findChild<ElidedText *>(QStringLiteral("settings.device.name"));
        QVERIFY(line);
        // This checks the test's own premise: a name no wider than the widest hint would fit
        // without the stretch and prove nothing about it.
        QVERIFY2(painting::textWidth(line->font(), name) > ElidedText::widestHint,
                 "a name wider than a wrapped text prefers");
        // Laid out: the name sits inside its row, after the symbol.
        QTRY_VERIFY(line->width() < row->width());
        QVERIFY2(!line->isCut(), qPrintable(name));
    }
    // The width is part of the file name, so the run at 900 does not overwrite the picture from
    // 640.
    savePng(grab(listed.section.get()), QStringLiteral("devicessection-longnames-%1").arg(width));
}

// As the Q_OBJECT class is declared in this .cpp, its generated code has to be included here,
// after the class.
QTEST_MAIN(TestDevicesSection)
#include "tst_devicessection.moc"
