// The app model over the sample service: signing in loads the session, views fill with the
// library's rows, a change made by another client shows after a reload, and a link saved
// through the save sheet heads Recently added.

#include "awaittask.h"
#include "sampleservice.h"

#include "client/apiclient.h"
#include "client/deviceinfo.h"
#include "client/recheckgate.h"
#include "client/sessionstore.h"
#include "core/settings.h"
#include "core/appmodel.h"
#include "find/saveview.h"
#include "state/listmodel.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace mavix;
using namespace mavix::test;

namespace {

const QString email = QStringLiteral("sam@example.com");

bool holdsRow(const ListModel &list, const QString &id)
{
    return std::any_of(list.rows().begin(), list.rows().end(),
                       [&](const BrowseRow &row) { return row.id == id; });
}

} // namespace

class TestAppModelEndToEnd : public QObject
{
    Q_OBJECT

    std::unique_ptr<SampleService> m_service;
    QTemporaryDir m_cacheRoot;
    MemorySettings m_settings;
    std::shared_ptr<MemorySessionStore> m_store = std::make_shared<MemorySessionStore>();
    RecheckGate m_gate {60, std::chrono::seconds(600), [] {
                            return std::chrono::system_clock::now();
                        }};
    std::unique_ptr<AppModel> m_model;

    // Signs a client in with a code the service "mailed".
    std::optional<SignInDevice> signIn(APIClient &client)
    {
        await(client.requestCode(email));
        const std::optional<QString> code = m_service->codeFor(email);
        if (!code)
            return std::nullopt;
        DeviceInfo device {QStringLiteral("Test desk"), QStringLiteral("macos"), std::nullopt,
                           QStringLiteral("Debian 12")};
        return await(client.verify(email, *code, device, MavixClient::mac));
    }

private slots:
    void initTestCase()
    {
        m_service = std::make_unique<SampleService>();
        QVERIFY2(m_service->isRunning(), qPrintable(m_service->failure()));
        AppModelSetup setup;
        setup.origin = m_service->baseURL();
        setup.sessionStore = m_store;
        setup.deviceStore = std::make_shared<MemoryDeviceIDStore>();
        setup.cacheBase = m_cacheRoot.path();
        setup.gate = &m_gate;
        m_model = std::make_unique<AppModel>(setup, m_settings);
        QVERIFY(!m_model->signedIn());
    }

    void signingInLoadsTheSession()
    {
        const std::optional<SignInDevice> device = signIn(m_model->api());
        m_model->didSignIn(device);
        QVERIFY(m_model->signedIn());
        QTRY_VERIFY(m_model->me().has_value());
        QCOMPARE(m_model->me()->email, email);
        QTRY_VERIFY(m_model->sidebar().has_value());
        QVERIFY(m_model->sidebar()->counts.everything > 0);
        QCOMPARE(m_model->namingDevice().has_value(), device && device->needsName);
    }

    void aViewFillsWithTheLibrarysRows()
    {
        m_model->go(Place::everything());
        m_model->go(Place::view(ViewID::recent()));
        ListModel &recent = m_model->list(ViewID::recent());
        QTRY_VERIFY(!recent.rows().isEmpty());
        QCOMPARE(recent.error(), std::nullopt);
        QVERIFY(recent.total() > 0);
    }

    void anItemArchivedElsewhereShowsAfterAReload()
    {
        ListModel &everything = m_model->list(ViewID::everything());
        await(everything.refresh());
        QVERIFY(!everything.rows().isEmpty());
        const QString id = everything.rows().first().id;
        const qint64 archivedBefore = m_model->sidebar()->counts.archived;

        m_model->go(Place::view(ViewID::archived()));
        ListModel &archive = m_model->list(ViewID::archived());
        await(archive.refresh());
        QVERIFY(!holdsRow(archive, id));

        APIClient other(m_service->baseURL(), std::make_shared<MemorySessionStore>(), std::nullopt,
                        std::make_shared<MemoryDeviceIDStore>(),
                        APIClientOptions {std::chrono::seconds(60), &m_gate});
        QVERIFY(signIn(other).has_value() || other.isSignedIn());
        await(other.setState(id, QStringLiteral("archived")));

        await(m_model->reload());
        QVERIFY(holdsRow(archive, id));
        QCOMPARE(m_model->sidebar()->counts.archived, archivedBefore + 1);
    }

    void aLinkSavedThroughTheSheetHeadsRecentlyAdded()
    {
        m_model->go(Place::view(ViewID::recent()));
        ListModel &recent = m_model->list(ViewID::recent());
        await(recent.refresh());
        const qint64 recentBefore = m_model->sidebar()->counts.recent;
        const qint64 everythingBefore = m_model->sidebar()->counts.everything;

        const QString link = QStringLiteral("https://end-to-end.example/fresh-page");
        SaveView sheet(*m_model, SaveDraft::make(link));
        sheet.show();
        sheet.submit();
        QTRY_VERIFY(!sheet.busy());
        QCOMPARE(sheet.error(), std::nullopt);
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        QCOMPARE(m_model->toast()->text, AppModel::savedNewText);
        QCOMPARE(m_model->sidebar()->counts.recent, recentBefore + 1);
        QCOMPARE(m_model->sidebar()->counts.everything, everythingBefore + 1);

        QTRY_VERIFY(!recent.loading() && !recent.rows().isEmpty()
                    && recent.rows()
                           .first()
                           .rawUrl.value_or(recent.rows().first().canonicalUrl.value_or(QString()))
                           .contains(QStringLiteral("end-to-end.example")));
    }

    void cleanupTestCase()
    {
        m_model.reset();
        QVERIFY(m_service->stop());
    }
};

QTEST_MAIN(TestAppModelEndToEnd)
#include "tst_appmodelendtoend.moc"
