// The main window over the sample service: without a session it shows the sign-in; with one it
// shows the library once the account, the sidebar and the folders have loaded; signing out
// swaps back at once; a link handed to the inbox opens its item; a save made through the save
// sheet that the root view presents shows its toast.

#include "awaittask.h"
#include "sampleservice.h"

#include "client/apiclient.h"
#include "client/deviceinfo.h"
#include "client/recheckgate.h"
#include "client/sessionstore.h"
#include "core/appmodel.h"
#include "core/deeplinkinbox.h"
#include "core/settings.h"
#include "find/saveview.h"
#include "shell/mainwindow.h"
#include "shell/rootview.h"
#include "shell/toastview.h"
#include "updates/appupdater.h"

#include <QTemporaryDir>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

const QString email = QStringLiteral("rae@example.com");

QString faceName(const MainWindow &window)
{
    QWidget *face = window.rootView()->face();
    return face ? face->objectName() : QString();
}

} // namespace

class TestRootViewEndToEnd : public QObject
{
    Q_OBJECT

    std::unique_ptr<SampleService> m_service;
    RecheckGate m_gate {60, std::chrono::seconds(600), [] {
                            return std::chrono::system_clock::now();
                        }};
    AppUpdater m_updater {AppUpdater::Setup {}};
    std::optional<QString> m_token;

    struct Program
    {
        QTemporaryDir cacheRoot;
        MemorySettings settings;
        std::shared_ptr<MemorySessionStore> store;
        std::unique_ptr<AppModel> model;
        std::unique_ptr<MainWindow> window;
    };

    // The program as it starts: a model over the session store, then its window, shown.
    std::unique_ptr<Program> start(std::optional<QString> token)
    {
        auto program = std::make_unique<Program>();
        program->store = std::make_shared<MemorySessionStore>(std::move(token));
        AppModelSetup setup;
        setup.origin = m_service->baseURL();
        setup.sessionStore = program->store;
        setup.deviceStore = std::make_shared<MemoryDeviceIDStore>();
        setup.cacheBase = program->cacheRoot.path();
        setup.gate = &m_gate;
        program->model = std::make_unique<AppModel>(setup, program->settings);
        program->window = std::make_unique<MainWindow>(*program->model, m_updater);
        program->window->show();
        return program;
    }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<SampleService>();
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->failure()));
        // A session made the way the sign-in makes one.
        auto store = std::make_shared<MemorySessionStore>();
        APIClient client(m_service->baseURL(), store, std::nullopt,
                         std::make_shared<MemoryDeviceIDStore>(),
                         APIClientOptions {std::chrono::seconds(60), &m_gate});
        await(client.requestCode(email));
        const std::optional<QString> code = m_service->codeFor(email);
        QVERIFY(code);
        const DeviceInfo device {QStringLiteral("Test desk"), QStringLiteral("macos"), std::nullopt,
                                 QStringLiteral("Debian 12")};
        await(client.verify(email, *code, device, MavixClient::mac));
        m_token = store->load();
        QVERIFY(m_token);
    }

    void withoutASessionTheSignInShows()
    {
        const auto program = start(std::nullopt);
        QCOMPARE(faceName(*program->window), QStringLiteral("root.signedOut"));
        QTest::qWait(50);
        QVERIFY(!program->model->me());
    }

    void aSessionShowsTheLibraryAfterItsLoadThenSigningOutSwapsBack()
    {
        const auto program = start(m_token);
        AppModel &model = *program->model;
        QCOMPARE(faceName(*program->window), QStringLiteral("root.signedIn"));
        QTRY_VERIFY(model.me().has_value());
        QCOMPARE(model.me()->email, email);
        QTRY_VERIFY(model.sidebar().has_value());
        QVERIFY(model.sidebar()->counts.everything > 0);

        model.signOut();
        QCOMPARE(faceName(*program->window), QStringLiteral("root.signedOut"));
        QVERIFY(!program->store->load());
    }

    void aLinkFromOutsideOpensItsItem()
    {
        const auto program = start(m_token);
        QTRY_VERIFY(program->model->sidebar().has_value());
        DeepLinkInbox::shared().deliver(DeepLink(DeepLink::Item {QStringLiteral("abc")}));
        QCOMPARE(program->model->itemPath(), QStringList {QStringLiteral("abc")});
    }

    void aSaveThroughThePresentedSheetShowsItsToast()
    {
        const auto program = start(m_token);
        AppModel &model = *program->model;
        QTRY_VERIFY(model.sidebar().has_value());
        model.setSaveDraft(SaveDraft::make(QStringLiteral("https://end-to-end.example/root-view")));
        auto *sheet = qobject_cast<SaveView *>(program->window->rootView()->saveSheet());
        QVERIFY(sheet);
        sheet->submit();
        QTRY_VERIFY(model.toast().has_value());
        QCOMPARE(model.toast()->text, AppModel::savedNewText);
        QVERIFY(!model.saveDraft());
        QVERIFY(!program->window->rootView()->saveSheet());
        QTRY_COMPARE(program->window->rootView()->toast()->text(), AppModel::savedNewText);
    }
};

QTEST_MAIN(TestRootViewEndToEnd)
#include "tst_rootviewendtoend.moc"
