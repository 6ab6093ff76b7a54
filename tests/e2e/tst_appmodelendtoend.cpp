// The app model over the sample service: signing in loads the session, views fill with the
// library's rows, a change made by another client shows after a reload, and a link saved
// through the save sheet heads Recently added.

#include "awaittask.h"
#include "endtoendfixture.h"

#include "appcore/appmodel.h"
#include "client/apiclient.h"
#include "client/sessionstore.h"
#include "find/saveview.h"
#include "state/listmodel.h"

#include <QTest>

#include <algorithm>

using namespace mavix;
using namespace mavix::test;

namespace {

// The account for the app's model and for the second client below: both sign in under it, so a
// change made by one is there for the other to load.
const QString email = QStringLiteral("sam@example.com");

// Compares ids alone, so a row whose other fields changed still counts; an empty list gives false.
bool holdsRow(const ListModel &list, const QString &id)
{
    return std::any_of(list.rows().begin(), list.rows().end(),
                       [&](const BrowseRow &row) { return row.id == id; });
}

} // namespace

// Qt Test runs the slots in the order they stand, with initTestCase first and cleanupTestCase
// last. They share one service and one model: the first test signs the model in, and the tests
// after it rely on that session, so moving a slot changes what the others start from.
class TestAppModelEndToEnd : public QObject
{
    Q_OBJECT

    EndToEndFixture m_fixture;
    std::unique_ptr<AppModel> m_model;

private slots:
    void initTestCase()
    {
        QVERIFY2(m_fixture.isRunning(), qPrintable(m_fixture.failure()));
        m_model = m_fixture.makeModel();
        // Makes sure the session seen in the next slot comes from that slot's own sign-in.
        QVERIFY(!m_model->signedIn());
    }

    void signingInLoadsTheSession()
    {
        const std::optional<SignInDevice> device = m_fixture.signIn(*m_model, email);
        QVERIFY(m_model->signedIn());
        QTRY_VERIFY(m_model->me().has_value());
        QCOMPARE(m_model->me()->email, email);
        QTRY_VERIFY(m_model->sidebar().has_value());
        QVERIFY(m_model->sidebar()->counts.everything > 0);
        // The prompt to name the device must be up exactly when the sign-in returned a device that
        // needs a name; with no device the expected value is false.
        QCOMPARE(m_model->presentation().namingDevice().has_value(), device && device->needsName);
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
        // A copy, since the row it comes from may be gone from the list after the reload.
        const QString id = everything.rows().first().id;
        const qint64 archivedBefore = m_model->sidebar()->counts.archived;

        m_model->go(Place::view(ViewID::archived()));
        ListModel &archive = m_model->list(ViewID::archived());
        // Loaded once before the change, so the missing row is checked against a filled answer and
        // not against a list that was never asked for.
        await(archive.refresh());
        QVERIFY(!holdsRow(archive, id));

        // New in-memory stores give this client its own session and device id, apart from the
        // model's, so it acts as another device of the same account.
        const std::unique_ptr<APIClient> other = m_fixture.makeClient(
            std::make_shared<MemorySessionStore>(), std::make_shared<MemoryDeviceIDStore>());
        m_fixture.signIn(*other, email);
        QVERIFY(other->isSignedIn());
        await(other->setState(id, QStringLiteral("archived")));

        await(m_model->reload());
        QVERIFY(holdsRow(archive, id));
        QCOMPARE(m_model->sidebar()->counts.archived, archivedBefore + 1);
    }

    void aLinkSavedThroughTheSheetHeadsRecentlyAdded()
    {
        m_model->go(Place::view(ViewID::recent()));
        ListModel &recent = m_model->list(ViewID::recent());
        await(recent.refresh());
        // The counts are read before the save, because earlier tests and the seed decide where
        // they start; the checks below look only at the step of one.
        const qint64 recentBefore = m_model->sidebar()->counts.recent;
        const qint64 everythingBefore = m_model->sidebar()->counts.everything;

        const QString link = QStringLiteral("https://end-to-end.example/fresh-page");
        SaveView sheet(*m_model, SaveDraft::make(link));
        sheet.show();
        sheet.submit();
        QTRY_VERIFY(!sheet.busy());
        QCOMPARE(sheet.error(), std::nullopt);
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        QCOMPARE(m_model->presentation().toast()->text, AppModel::savedNewText);
        QCOMPARE(m_model->sidebar()->counts.recent, recentBefore + 1);
        QCOMPARE(m_model->sidebar()->counts.everything, everythingBefore + 1);

        // Takes the raw URL of the first row, else the canonical one, else an empty string, which
        // fails the check.
        QTRY_VERIFY(!recent.loading() && !recent.rows().isEmpty()
                    && recent.rows()
                           .first()
                           .rawUrl.value_or(recent.rows().first().canonicalUrl.value_or(QString()))
                           .contains(QStringLiteral("end-to-end.example")));
    }

    // `--items` seeds the fixtures' items, then invented copies of them: two rounds through
    // the fixtures hold every kind of item twice (Recently added aside, whose copies are older).
    void aSeededLibraryOfTwiceTheFixturesCountsTwice()
    {
        const auto countsAt = [](EndToEndFixture &fixture) -> std::optional<SidebarCounts> {
            auto client = fixture.makeClient(std::make_shared<MemorySessionStore>(),
                                             std::make_shared<MemoryDeviceIDStore>());
            fixture.signIn(*client, QStringLiteral("counts@example.com"));
            const Sidebar sidebar = await(client->sidebar());
            return sidebar.counts;
        };
        EndToEndFixture fixtures;
        SampleService::Options twice;
        twice.items = 2 * 320; // seed/library.json holds 320 items
        EndToEndFixture doubled(twice);
        QVERIFY2(fixtures.isRunning() && doubled.isRunning(), qPrintable(doubled.failure()));
        const std::optional<SidebarCounts> one = countsAt(fixtures);
        const std::optional<SidebarCounts> two = countsAt(doubled);
        QVERIFY(one && two);
        // Without these, a count of 0 would pass as twice 0.
        QVERIFY(one->everything > 0 && one->trash > 0);
        QCOMPARE(two->everything, 2 * one->everything);
        QCOMPARE(two->archived, 2 * one->archived);
        QCOMPARE(two->hidden, 2 * one->hidden);
        QCOMPARE(two->trash, 2 * one->trash);
        QVERIFY(fixtures.service.stop() && doubled.service.stop());
    }

    void cleanupTestCase()
    {
        // The model goes before the service it talks to is stopped.
        m_model.reset();
        QVERIFY(m_fixture.service.stop());
    }
};

QTEST_MAIN(TestAppModelEndToEnd)
#include "tst_appmodelendtoend.moc"
