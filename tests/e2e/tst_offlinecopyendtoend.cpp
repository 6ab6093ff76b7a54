// One computer, two accounts at two sample libraries: the keyring loses the first account's
// session without a sign-out (reset, or replaced by another tool), and someone signs in on the
// main window's sign-in screen. The same account finds its offline copy at once; another
// account never sees a row of it, and the service is never asked for its items.

#include "awaittask.h"
#include "endtoendfixture.h"
#include "mainwindowstage.h"
#include "samplerelay.h"

#include "client/cacheowner.h"
#include "library/itemlistview.h"
#include "records/browseresponse.h"
#include "ui/mavixfield.h"
#include "ui/textlabel.h"

#include <QSet>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

const QString ann = QStringLiteral("ann@example.com");
const QString bo = QStringLiteral("bo@example.com");
// The second library is smaller than the first, so its total tells the two apart on screen.
constexpr qsizetype otherLibrarySize = 24;

QSet<QString> idsOf(const QList<BrowseRow> &rows)
{
    QSet<QString> ids;
    for (const BrowseRow &row : rows)
        ids.insert(row.id);
    return ids;
}

} // namespace

class TestOfflineCopyEndToEnd : public QObject
{
    Q_OBJECT

    // Ann's library is the fixture's service; Bo's is the other one. The relay is the one
    // origin the program knows.
    EndToEndFixture m_fixture;
    SampleService m_otherLibrary {SampleService::Options {{}, otherLibrarySize, {}, {}}};
    SampleRelay m_relay;

    // What Ann's first start left on this computer.
    QSet<QString> m_annIDs;
    qint64 m_annTotal = 0;

    // What the program asked of the desktop.
    QStringList m_indexed;
    int m_indexEmptied = 0;
    int m_widgetReloads = 0;

    std::unique_ptr<AppModel> start()
    {
        AppModelSetup setup = m_fixture.setup();
        setup.origin = m_relay.baseURL();
        setup.desktop.indexItems = [this](const QList<BrowseRow> &rows) {
            for (const BrowseRow &row : rows)
                m_indexed.append(row.id);
        };
        setup.desktop.removeAllIndexedItems = [this] {
            m_indexed.clear();
            ++m_indexEmptied;
        };
        setup.desktop.reloadWidgets = [this] {
            ++m_widgetReloads;
        };
        return std::make_unique<AppModel>(setup, m_fixture.settings);
    }

    Cache cache() const { return Cache(m_fixture.cacheRoot.path()); }

    // Signs in on the window's sign-in screen with the code the library's service prints.
    // The text of the label of this name that shows; empty when none does.
    static QString shownText(const MainWindowStage &stage, const QString &name)
    {
        for (const TextLabel *label : stage.window().findChildren<TextLabel *>(name)) {
            if (label->isVisible())
                return label->text();
        }
        return {};
    }
    static QString shownCount(const MainWindowStage &stage)
    {
        return shownText(stage, QStringLiteral("list.count"));
    }

    static int shownRowCount(const MainWindowStage &stage)
    {
        const ItemListView *rows = stage.shownRows();
        return rows && rows->model() ? rows->model()->rowCount() : 0;
    }

    // The ids of the items the program asked the service for, one by one.
    QStringList itemsAskedFor() const
    {
        QStringList ids;
        const QByteArray prefix = "/api/items/";
        for (const RecordedRequest &request : m_relay.requests()) {
            if (request.method == "GET" && request.path.startsWith(prefix))
                ids.append(QString::fromUtf8(request.path.mid(prefix.size()).split('/').first()));
        }
        return ids;
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY2(m_fixture.isRunning(), qPrintable(m_fixture.failure()));
        QVERIFY2(m_otherLibrary.isRunning(), qPrintable(m_otherLibrary.failure()));
        m_relay.passTo(m_fixture.service.baseURL());
    }

    void theFirstAccountLeavesItsCopy()
    {
        std::unique_ptr<AppModel> model = start();
        m_fixture.signIn(*model, ann);
        await(model->list(ViewID::everything()).refresh());
        await(model->list(ViewID::recent()).refresh());
        m_annIDs = idsOf(model->list(ViewID::everything()).rows());
        m_annTotal = model->list(ViewID::everything()).total();
        QVERIFY(!m_annIDs.isEmpty());
        QVERIFY(m_annTotal > otherLibrarySize);
        QVERIFY(cache().read(Cache::viewKey(u"everything")).has_value());
        QVERIFY(cache().read(Cache::widgetKey).has_value());
        model.reset();

        // The keyring loses the session; nobody signed out.
        m_fixture.sessionStore->clear();
    }

    void theSameAccountFindsItsCopyAtOnce()
    {
        m_relay.hold("/api/browse");
        MainWindowStage stage(start(), QSize(1100, 700));
        QVERIFY(stage.open());
        QVERIFY(!stage.model().signedIn());
        QVERIFY2(stage.signInOnScreen(m_fixture.service, ann), "signed in on the sign-in screen");

        // Before any page arrives, the list shows Ann's copy.
        QTRY_VERIFY(stage.shownRows());
        QVERIFY(stage.everything().fromCache());
        QCOMPARE(idsOf(stage.everything().rows()), m_annIDs);
        QTRY_COMPARE(shownCount(stage), QLocale().toString(m_annTotal));
        QVERIFY(shownRowCount(stage) > 0);

        m_relay.release();
        QTRY_VERIFY(!stage.everything().loading());
        QCOMPARE(stage.everything().total(), m_annTotal);
        m_fixture.sessionStore->clear();
    }

    void anotherAccountNeverSeesTheCopy()
    {
        m_relay.passTo(m_otherLibrary.baseURL());
        m_relay.hold("/api/browse");
        m_relay.clearRequests();
        MainWindowStage stage(start(), QSize(1100, 700));
        QVERIFY(stage.open());
        const int reloadsBefore = m_widgetReloads;
        QVERIFY2(stage.signInOnScreen(m_otherLibrary, bo), "signed in on the sign-in screen");

        // The copy went before the session showed: no list started from it, the widgets were
        // told, and the cache is Bo's.
        QVERIFY(!stage.everything().fromCache());
        QVERIFY(stage.everything().rows().isEmpty());
        QVERIFY(!cache().read(Cache::viewKey(u"everything")).has_value());
        QVERIFY(!cache().read(Cache::widgetKey).has_value());
        QVERIFY(m_widgetReloads > reloadsBefore);
        QCOMPARE(CacheOwner::read(cache()), std::optional(CacheOwner::of(m_relay.baseURL(), bo)));

        // While Bo's pages are held, the window shows Everything with no row and no total.
        QTRY_VERIFY(!m_relay.requestsTo("GET", "/api/browse").isEmpty());
        QTRY_COMPARE(shownText(stage, QStringLiteral("list.title")), QStringLiteral("Everything"));
        QCOMPARE(shownRowCount(stage), 0);
        QCOMPARE(shownCount(stage), QString());
        // A round trip through the same client: whatever was sent before it has arrived.
        await(stage.model().api().me());
        QCOMPARE(itemsAskedFor(), QStringList());
        QCOMPARE(shownRowCount(stage), 0);

        m_relay.release();
        QTRY_VERIFY(!stage.everything().rows().isEmpty());
        const qint64 boTotal = stage.everything().total();
        QVERIFY(boTotal <= otherLibrarySize);
        QTRY_COMPARE(shownCount(stage), QLocale().toString(boTotal));
        QCOMPARE(shownRowCount(stage), int(stage.everything().rows().size()));
        // Only Bo's items are asked for (the preview of the selected row) and indexed.
        QTRY_VERIFY(!itemsAskedFor().isEmpty());
        QSet<QString> boIDs;
        for (const ListModel *list : stage.model().lists())
            boIDs += idsOf(list->rows());
        for (const QString &id : itemsAskedFor())
            QVERIFY2(boIDs.contains(id), qPrintable(id));
        QVERIFY(m_indexEmptied > 0);
        QVERIFY(!m_indexed.isEmpty());
        for (const QString &id : std::as_const(m_indexed))
            QVERIFY2(boIDs.contains(id), qPrintable(id));
    }

    void cleanupTestCase()
    {
        m_relay.release();
        QVERIFY(m_otherLibrary.stop());
        QVERIFY(m_fixture.service.stop());
    }
};

QTEST_MAIN(TestOfflineCopyEndToEnd)
#include "tst_offlinecopyendtoend.moc"
