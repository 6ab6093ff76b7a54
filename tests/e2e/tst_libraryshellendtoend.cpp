// The library shell over an app model at the sample service: after sign-in the window shows
// the sidebar and the Everything list with the library's rows, and a sidebar hidden with the
// toggle stays hidden when the program starts again.

#include "awaittask.h"
#include "sampleservice.h"
#include "uitest.h"

#include "client/apiclient.h"
#include "client/deviceinfo.h"
#include "client/recheckgate.h"
#include "client/sessionstore.h"
#include "core/appmodel.h"
#include "core/settings.h"
#include "shell/contentpanel.h"
#include "shell/libraryshell.h"
#include "shell/shelllayout.h"
#include "shell/togglecluster.h"
#include "ui/iconbutton.h"

#include <QAbstractItemView>
#include <QTemporaryDir>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

class TestLibraryShellEndToEnd : public QObject
{
    Q_OBJECT

    std::unique_ptr<SampleService> m_service;
    QTemporaryDir m_cacheRoot;
    MemorySettings m_settings;
    std::shared_ptr<MemorySessionStore> m_store = std::make_shared<MemorySessionStore>();
    RecheckGate m_gate {60, std::chrono::seconds(600), [] {
                            return std::chrono::system_clock::now();
                        }};

    // A fresh start of the program: a new app model over the same settings, keyring and cache.
    std::unique_ptr<AppModel> start()
    {
        AppModelSetup setup;
        setup.origin = m_service->baseURL();
        setup.sessionStore = m_store;
        setup.deviceStore = std::make_shared<MemoryDeviceIDStore>();
        setup.cacheBase = m_cacheRoot.path();
        setup.gate = &m_gate;
        return std::make_unique<AppModel>(setup, m_settings);
    }

    static std::unique_ptr<LibraryShell> showShell(AppModel &model)
    {
        auto shell = std::make_unique<LibraryShell>(model);
        shell->resize(1180, 760);
        render(shell.get(), false);
        return shell;
    }

    static QAbstractItemView *listRows(LibraryShell &shell)
    {
        return shell.shellLayout()->contentPanel()->placePage()->findChild<QAbstractItemView *>(
            QStringLiteral("list"));
    }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<SampleService>();
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->failure()));
    }

    void afterSignInTheWindowShowsTheSidebarAndEverything()
    {
        StillMotion still;
        std::unique_ptr<AppModel> model = start();
        const QString email = QStringLiteral("shell@example.com");
        await(model->api().requestCode(email));
        const std::optional<QString> code = m_service->codeFor(email);
        QVERIFY(code);
        DeviceInfo device {QStringLiteral("Test desk"), QStringLiteral("macos"), std::nullopt,
                           QStringLiteral("Debian 12")};
        model->didSignIn(await(model->api().verify(email, *code, device, MavixClient::mac)));
        QVERIFY(model->signedIn());

        std::unique_ptr<LibraryShell> shell = showShell(*model);
        ShellLayout *layout = shell->shellLayout();
        QVERIFY(layout->sidebarColumn()->isVisible());
        QCOMPARE(layout->sidebarColumn()->width(), 240);
        QVERIFY(layout->sidebarPane()->isVisible());
        QCOMPARE(layout->contentPanel()->placeIdentity(), "list");
        QAbstractItemView *rows = listRows(*shell);
        QVERIFY(rows);
        QTRY_VERIFY(rows->model()->rowCount() > 0);

        QTest::mouseClick(shell->toggleCluster()->sidebarButton(), Qt::LeftButton);
        QVERIFY(!layout->sidebarColumn()->isVisible());
    }

    void aHiddenSidebarStaysHiddenAfterARestart()
    {
        StillMotion still;
        std::unique_ptr<AppModel> model = start();
        QVERIFY(model->signedIn());
        std::unique_ptr<LibraryShell> shell = showShell(*model);
        ShellLayout *layout = shell->shellLayout();
        QCOMPARE(layout->sidebarColumn()->width(), 0);
        QCOMPARE(layout->contentPanel()->x(), 8);
        QCOMPARE(shell->toggleCluster()->sidebarButton()->objectName(), "sidebar.show");
        QVERIFY(shell->toggleCluster()->addButton()->isVisible());
        QTRY_VERIFY(listRows(*shell)->model()->rowCount() > 0);
    }
};

QTEST_MAIN(TestLibraryShellEndToEnd)
#include "tst_libraryshellendtoend.moc"
