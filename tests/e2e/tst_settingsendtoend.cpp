// The settings page in the main window at the sample service: it names the signed-in account,
// marks this device among the account's devices, renames it, and signs out to the sign-in screen;
// a name given (or a merge made) on the naming sheet over it shows in its devices at once.

#include "awaittask.h"
#include "endtoendfixture.h"
#include "mainwindowstage.h"

#include "account/devicenameview.h"
#include "account/devicessection.h"
#include "account/settingsview.h"
#include "appcore/appmodel.h"
#include "shell/contentpanel.h"
#include "shell/mainwindow.h"
#include "shell/rootview.h"
#include "ui/mavixbutton.h"
#include "ui/mavixfield.h"
#include "ui/namealert.h"
#include "ui/sheetrow.h"
#include "ui/textlabel.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

const QString settingsEmail = QStringLiteral("noor@example.com");

// The row of the device marked "This device"; none when no row is marked.
QWidget *markedRow(DevicesSection &section)
{
    for (QWidget *row : section.deviceRows()) {
        const auto *mark = row->findChild<TextLabel *>(QStringLiteral("settings.device.this"));
        if (mark && mark->text() == DevicesSection::thisDeviceText)
            return row;
    }
    return nullptr;
}

} // namespace

class TestSettingsEndToEnd : public QObject
{
    Q_OBJECT

    EndToEndFixture m_fixture;

private slots:
    void initTestCase() { QVERIFY2(m_fixture.isRunning(), qPrintable(m_fixture.failure())); }

    void markRenameAndSignOut()
    {
        MainWindowStage stage(m_fixture, {1180, 900});
        QVERIFY(stage.open());
        AppModel &model = stage.model();
        MainWindow &window = stage.window();
        const std::optional<SignInDevice> signIn = m_fixture.signIn(model, settingsEmail);
        QVERIFY(signIn.has_value());
        model.presentation().setNamingDevice(std::nullopt);
        QTRY_VERIFY(model.me().has_value());

        model.go(Place::settings());
        SettingsView *page = nullptr;
        QTRY_VERIFY((page = window.findChild<SettingsView *>()) != nullptr);
        QTRY_COMPARE(page->emailLabel()->text(), settingsEmail);
        DevicesSection &section = *page->devicesSection();
        QVERIFY(section.loadTask());
        await(ModelTask::finished(section.loadTask()));

        // This device is the one the sign-in filed it under.
        QWidget *mine = markedRow(section);
        QVERIFY(mine);
        QCOMPARE(mine->accessibleName(), signIn->device.name);

        // A rename shows the new name once the list has loaded again.
        QTest::mouseClick(mine->findChild<MavixButton *>(QStringLiteral("settings.device.rename")),
                          Qt::LeftButton);
        NameAlert *dialog = section.renameDialog();
        QVERIFY(dialog);
        dialog->nameField()->setText(QStringLiteral("  Studio tower "));
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(markedRow(section)
                    && markedRow(section)->accessibleName() == QStringLiteral("Studio tower"));

        // Signing out shows the sign-in screen over an empty session store.
        page->askToSignOut();
        QMessageBox *box = page->signOutQuestionBox();
        QVERIFY(box);
        QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("settings.signOut.confirm")),
                          Qt::LeftButton);
        QTRY_VERIFY(!model.signedIn());
        QCOMPARE(m_fixture.sessionStore->load(), std::nullopt);
        QTRY_COMPARE(window.rootView()->face()->objectName(), QStringLiteral("root.signedOut"));
    }

    // The naming sheet at sign-in over the settings page: the devices follow what it did
    // without leaving the page.
    void theNamingSheetOverSettingsShowsInItsDevices_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("merge"); // merge into the first earlier device, else rename
        QTest::newRow("named") << "sheet-name@example.com" << false;
        QTest::newRow("merged") << "sheet-merge@example.com" << true;
    }

    void theNamingSheetOverSettingsShowsInItsDevices()
    {
        QFETCH(QString, email);
        QFETCH(bool, merge);
        MainWindowStage stage(m_fixture, {1180, 900});
        QVERIFY(stage.open());
        AppModel &model = stage.model();
        MainWindow &window = stage.window();
        // Signed out (the row before signed in), with the settings page kept as the place.
        model.signOut();
        model.go(Place::settings());
        const std::optional<SignInDevice> signIn = m_fixture.signIn(model, email);
        QVERIFY(signIn && signIn->needsName && !signIn->others.isEmpty());
        SettingsView *page = nullptr;
        QTRY_VERIFY((page = window.findChild<SettingsView *>()) != nullptr);
        DevicesSection &section = *page->devicesSection();
        QTRY_VERIFY(markedRow(section)
                    && markedRow(section)->accessibleName() == signIn->device.name);

        auto *sheet = qobject_cast<DeviceNameView *>(window.rootView()->deviceNamingSheet());
        QVERIFY(sheet && sheet->isVisible());
        QString shown = QStringLiteral("Sheet desk");
        if (merge) {
            shown = signIn->others.first().name;
            QTest::mouseClick(sheet->deviceRows().first(), Qt::LeftButton);
        } else {
            sheet->nameField()->setText(shown);
            sheet->save();
        }
        QTRY_VERIFY(!window.rootView()->deviceNamingSheet());
        QTRY_VERIFY(markedRow(section) && markedRow(section)->accessibleName() == shown);
        QCOMPARE(section.deviceRows().size(), signIn->others.size() + (merge ? 0 : 1));
    }
};

QTEST_MAIN(TestSettingsEndToEnd)
#include "tst_settingsendtoend.moc"
