// The main window over the sample service: without a session it shows the sign-in; with one it
// shows the library once the account, the sidebar and the folders have loaded; signing out
// swaps back at once; a link handed to the inbox opens its item; a save made through the save
// sheet that the root view presents shows its toast.

#include "endtoendfixture.h"
#include "mainwindowstage.h"

#include "appcore/appmodel.h"
#include "appcore/deeplinkinbox.h"
#include "client/sessionstore.h"
#include "core/settings.h"
#include "find/saveview.h"
#include "shell/mainwindow.h"
#include "shell/rootview.h"
#include "shell/toastview.h"

#include <QTemporaryDir>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

const QString email = QStringLiteral("rae@example.com");

} // namespace

class TestRootViewEndToEnd : public QObject
{
    Q_OBJECT

    EndToEndFixture m_fixture;
    std::optional<QString> m_token;

    struct Program
    {
        QTemporaryDir cacheRoot;
        MemorySettings settings;
        std::shared_ptr<MemorySessionStore> store;
        std::optional<MainWindowStage> stage;

        AppModel &model() const { return stage->model(); }
        MainWindow &window() const { return stage->window(); }
    };

    // The program as it starts on a computer of its own: a model over the session store, then
    // its window, shown.
    std::unique_ptr<Program> start(std::optional<QString> token)
    {
        auto program = std::make_unique<Program>();
        program->store = std::make_shared<MemorySessionStore>(std::move(token));
        AppModelSetup setup = m_fixture.setup();
        setup.sessionStore = program->store;
        setup.deviceStore = std::make_shared<MemoryDeviceIDStore>();
        setup.cacheBase = program->cacheRoot.path();
        program->stage.emplace(std::make_unique<AppModel>(setup, program->settings));
        if (!program->stage->open())
            qFatal("the main window did not become active");
        return program;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_fixture.isRunning(), qPrintable(m_fixture.failure()));
        // A session made the way the sign-in makes one.
        m_fixture.signIn(email);
        m_token = m_fixture.sessionStore->load();
        QVERIFY(m_token);
    }

    void withoutASessionTheSignInShows()
    {
        const auto program = start(std::nullopt);
        QCOMPARE(program->stage->faceName(), QStringLiteral("root.signedOut"));
        QVERIFY(!program->model().signedIn());
        QVERIFY(!program->model().me());
        // The sign-in asks for the address first.
        QVERIFY(program->window().findChild<QWidget *>(QStringLiteral("signin.email")));
    }

    void aSessionShowsTheLibraryAfterItsLoadThenSigningOutSwapsBack()
    {
        const auto program = start(m_token);
        AppModel &model = program->model();
        QCOMPARE(program->stage->faceName(), QStringLiteral("root.signedIn"));
        QTRY_VERIFY(model.me().has_value());
        QCOMPARE(model.me()->email, email);
        QTRY_VERIFY(model.sidebar().has_value());
        QVERIFY(model.sidebar()->counts.everything > 0);

        model.signOut();
        QCOMPARE(program->stage->faceName(), QStringLiteral("root.signedOut"));
        // The removal runs on the keyring thread; this read does not queue behind it.
        QTRY_VERIFY(!program->store->load());
    }

    void aLinkFromOutsideOpensItsItem()
    {
        const auto program = start(m_token);
        QTRY_VERIFY(program->model().sidebar().has_value());
        DeepLinkInbox::shared().deliver(DeepLink(DeepLink::Item {QStringLiteral("abc")}));
        QCOMPARE(program->model().itemPath(), QStringList {QStringLiteral("abc")});
    }

    void aSaveThroughThePresentedSheetShowsItsToast()
    {
        const auto program = start(m_token);
        AppModel &model = program->model();
        QTRY_VERIFY(model.sidebar().has_value());
        model.presentation().setSaveDraft(
            SaveDraft::make(QStringLiteral("https://end-to-end.example/root-view")));
        auto *sheet = qobject_cast<SaveView *>(program->window().rootView()->saveSheet());
        QVERIFY(sheet);
        sheet->submit();
        QTRY_VERIFY(model.presentation().toast().has_value());
        QCOMPARE(model.presentation().toast()->text, AppModel::savedNewText);
        QVERIFY(!model.presentation().saveDraft());
        QVERIFY(!program->window().rootView()->saveSheet());
        QTRY_COMPARE(program->window().rootView()->toast()->text(), AppModel::savedNewText);
    }
};

QTEST_MAIN(TestRootViewEndToEnd)
#include "tst_rootviewendtoend.moc"
