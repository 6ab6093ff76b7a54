// Signing in on the sign-in screen at the sample service with the code it prints, then naming
// this device and merging it into an earlier one on the naming sheet.

#include "awaittask.h"
#include "endtoendfixture.h"
#include "eventlimit.h"

#include "account/devicenameview.h"
#include "account/signinview.h"
#include "appcore/appmodel.h"
#include "client/apiclient.h"
#include "ui/mavixfield.h"
#include "ui/sheetrow.h"

#include <QTest>

#include <algorithm>

using namespace mavix;
using namespace mavix::test;

namespace {

// The slots run in the order they are declared and share one model at one running service. The
// first signs in through the view and keeps the device the model wants named in m_naming; the two
// after it build their naming sheets from that copy and check the outcome against a device list
// fetched anew. The merge has to come last, because it removes the device that the rename looks
// for.
const QString email = QStringLiteral("kestrin@example.com");

// The result points into the given list and is null when no device has the id, so the list must
// outlive it; the callers hold theirs in a local.
const DeviceSummary *findDevice(const QList<DeviceSummary> &devices, const QString &id)
{
    const auto found = std::find_if(devices.begin(), devices.end(),
                                    [&](const DeviceSummary &device) { return device.id == id; });
    return found == devices.end() ? nullptr : &*found;
}

} // namespace

class TestSignInEndToEnd : public QObject
{
    Q_OBJECT

    EndToEndFixture m_fixture;
    std::unique_ptr<AppModel> m_model;
    // Empty until the sign-in slot succeeds, which is why the later slots check it first. It keeps
    // the device's name from before the rename.
    std::optional<SignInDevice> m_naming;

private slots:
    void initTestCase()
    {
        QVERIFY2(m_fixture.isRunning(), qPrintable(m_fixture.failure()));
        m_model = m_fixture.makeModel();
        QVERIFY(!m_model->signedIn());
    }

    void thePrintedCodeSignsIn()
    {
        SignInView view(*m_model);
        view.show();
        // The leading space must be gone by the time the service gets the address: the code is
        // looked up, and the account compared, without it.
        view.emailField()->setText(QStringLiteral(" ") + email);
        view.flow().sendCode();
        QTRY_COMPARE_WITH_TIMEOUT(view.flow().stage(), SignInFlow::Stage::code, eventLimitMs);
        QCOMPARE(view.flow().sendError(), std::nullopt);

        const std::optional<QString> code = m_fixture.service.codeFor(email);
        QVERIFY2(code.has_value(), "the service printed a code");
        // Typing the sixth digit starts the check.
        view.codeField()->setText(*code);
        // No event loop has run since the text was set, so the check must have started within
        // setText() itself.
        QVERIFY(view.flow().busy());
        QTRY_VERIFY_WITH_TIMEOUT(m_model->signedIn(), eventLimitMs);
        QCOMPARE(view.flow().error(), std::nullopt);
        QVERIFY2(m_fixture.sessionStore->load().has_value(), "a session is kept");
        // The account is waited for separately, as being signed in does not yet mean that it has
        // loaded.
        QTRY_VERIFY_WITH_TIMEOUT(m_model->me().has_value(), eventLimitMs);
        QCOMPARE(m_model->me()->email, email);

        // A new device of an account with earlier devices is asked for a name.
        QVERIFY(m_model->presentation().namingDevice().has_value());
        m_naming = m_model->presentation().namingDevice();
        QVERIFY(m_naming->needsName);
        QVERIFY(!m_naming->others.isEmpty());
        QCOMPARE(m_model->api().deviceStore().load(), std::optional(m_naming->device.id));
    }

    void theSheetListsTheEarlierDevicesAndRenames()
    {
        QVERIFY(m_naming.has_value());
        DeviceNameView sheet(*m_model, *m_naming);
        sheet.show();
        QCOMPARE(sheet.nameField()->text(), m_naming->device.name);
        QCOMPARE(sheet.deviceRows().size(), m_naming->others.size());

        // The spaces at both ends must not reach the service, which is expected to list
        // "End-to-end desk".
        sheet.nameField()->setText(QStringLiteral("  End-to-end desk "));
        sheet.save();
        QTRY_VERIFY_WITH_TIMEOUT(!sheet.busy(), eventLimitMs);
        QCOMPARE(sheet.error(), std::nullopt);
        QCOMPARE(sheet.result(), int(QDialog::Accepted));

        const QList<DeviceSummary> devices = await(m_model->api().devices());
        const DeviceSummary *renamed = findDevice(devices, m_naming->device.id);
        QVERIFY(renamed);
        QCOMPARE(renamed->name, QStringLiteral("End-to-end desk"));
    }

    void pickingAnEarlierDeviceMergesIntoIt()
    {
        QVERIFY(m_naming.has_value());
        DeviceNameView sheet(*m_model, *m_naming);
        sheet.show();
        const DeviceSummary picked = m_naming->others.first();
        // The click alone starts the merge; no save() follows as in the rename.
        QTest::mouseClick(sheet.deviceRows().first(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!sheet.busy(), eventLimitMs);
        QCOMPARE(sheet.error(), std::nullopt);
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        QCOMPARE(m_model->presentation().toast()->text,
                 QStringLiteral("This is ") + picked.name + QStringLiteral(" again"));
        QCOMPARE(m_model->api().deviceStore().load(), std::optional(picked.id));

        const QList<DeviceSummary> devices = await(m_model->api().devices());
        QVERIFY(!findDevice(devices, m_naming->device.id));
        QVERIFY(findDevice(devices, picked.id));
    }

    void cleanupTestCase()
    {
        // The model goes first, so that no client is left when its service stops.
        m_model.reset();
        QVERIFY(m_fixture.service.stop());
    }
};

QTEST_MAIN(TestSignInEndToEnd)
#include "tst_signinendtoend.moc"
