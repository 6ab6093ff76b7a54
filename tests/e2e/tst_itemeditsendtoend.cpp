// Item edits over the sample service: archiving a row of Everything and undoing it, the read
// toggle, and filing an item into a folder and undoing that, each checked at the service.

#include "appmodelseed.h"
#include "awaittask.h"
#include "endtoendfixture.h"

#include "appcore/appmodel.h"
#include "client/apiclient.h"
#include "records/itemdetail.h"
#include "state/listmodel.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace mavix;
using namespace mavix::test;

namespace {

// Drives one signed-in model against a running sample service and checks each edit twice: in the
// model's own list, counts or toast, and in the item as the service returns it. Setup fills the
// sidebar and the Everything list, which the later steps read through the same model. Each undo is
// run from the toast that its edit put up, so a test waits for that toast before going on.
const QString email = QStringLiteral("edits@example.com");

QStringList idsOf(const ListModel &list)
{
    QStringList ids;
    for (const BrowseRow &row : list.rows())
        ids << row.id;
    return ids;
}

QStringList folderIdsOf(const ItemDetail &detail)
{
    QStringList ids;
    // An item with no folders value counts as being in none, so callers can test membership
    // without checking first.
    for (const ItemFolder &folder : detail.folders.value_or(QList<ItemFolder> {}))
        ids << folder.id;
    return ids;
}

} // namespace

// Qt Test runs the private slots in the order declared, and they share one model, so a test's
// changes carry over to the next unless it undoes them.
class TestItemEditsEndToEnd : public QObject
{
    Q_OBJECT

    std::unique_ptr<EndToEndFixture> m_computer;
    // Declared after the fixture so that it is destroyed first, even when cleanup does not run.
    std::unique_ptr<AppModel> m_model;

    // Asks the service through the API client instead of reading the model's rows, which may show
    // an edit before the service has it.
    ItemDetail atService(const QString &id) { return await(m_model->api().item(id, false)); }

    ListModel &everything() { return m_model->list(ViewID::everything()); }

private slots:
    void initTestCase()
    {
        m_computer = std::make_unique<EndToEndFixture>();
        QVERIFY2(m_computer->isRunning(), qPrintable(m_computer->failure()));
        m_computer->signIn(email);
        m_model = m_computer->makeModel();
        QVERIFY(m_model->signedIn());
        await(m_model->loadSession());
        QVERIFY(m_model->sidebar());
        m_model->go(Place::view(ViewID::everything()));
        await(everything().refresh());
        // The tests use the rows at 0, 1 and 2. A failure here keeps them from running at all.
        QVERIFY(everything().rows().size() >= 3);
    }

    void archiveFromEverythingAndUndoIt()
    {
        // A copy, because archiving takes the row out of the list while its id is still needed.
        const BrowseRow row = everything().rows().at(1);
        const QStringList rowsBefore = idsOf(everything());
        const SidebarCounts countsBefore = m_model->sidebar()->counts;

        m_model->setItemState(ItemRef::fromRow(row), AppModel::archivedState,
                              AppModel::archivedText);
        // Checked without waiting: the row and counts must change at once. With 5 in Everything
        // and 0 archived, they read 4 and 1 here.
        QVERIFY(!idsOf(everything()).contains(row.id));
        QCOMPARE(m_model->sidebar()->counts.everything, countsBefore.everything - 1);
        QCOMPARE(m_model->sidebar()->counts.archived, countsBefore.archived + 1);
        QTRY_VERIFY(m_model->presentation().toast());
        QCOMPARE(m_model->presentation().toast()->text, QStringLiteral("Archived"));
        QCOMPARE(atService(row.id).state, QStringLiteral("archived"));
        // The service's own counts agree with the ones shown.
        const SidebarCounts shown = m_model->sidebar()->counts;
        await(AppModelSeed::loadSidebar(*m_model));
        QCOMPARE(m_model->sidebar()->counts.everything, shown.everything);
        QCOMPARE(m_model->sidebar()->counts.archived, shown.archived);

        // Set up before the undo so that its signal cannot be missed. The rows must be back in
        // their old order at once, while the service is asked only after the signal.
        QSignalSpy changes(m_model.get(), &AppModel::itemsChanged);
        m_model->presentation().toast()->undo();
        QCOMPARE(idsOf(everything()), rowsBefore);
        QCOMPARE(m_model->sidebar()->counts.everything, countsBefore.everything);
        QTRY_COMPARE(changes.size(), 1);
        QCOMPARE(atService(row.id).state, QStringLiteral("active"));
    }

    void toggleReadTwice()
    {
        // A toast left over would satisfy the wait below before this toggle had finished.
        m_model->presentation().setToast(std::nullopt); // as the toast view does after its undo
        const BrowseRow row = everything().rows().at(0);
        const bool wasRead = row.readAt.has_value();
        m_model->toggleRead(ItemRef::fromRow(row));
        QCOMPARE(everything().rows().at(0).readAt.has_value(), !wasRead);
        QTRY_VERIFY(m_model->presentation().toast());
        QCOMPARE(m_model->presentation().toast()->text,
                 wasRead ? AppModel::markedUnreadText : AppModel::markedReadText);
        QCOMPARE(atService(row.id).readAt.has_value(), !wasRead);

        m_model->toggleRead(ItemRef::fromRow(everything().rows().at(0)));
        // The first toggle's toast may still be up, so this polls the service itself, with a new
        // request on each try.
        QTRY_COMPARE(atService(row.id).readAt.has_value(), wasRead);
        QCOMPARE(everything().rows().at(0).readAt.has_value(), wasRead);
    }

    void addToAFolderAndUndoIt()
    {
        await(m_model->createFolder(QStringLiteral("Edits"), std::nullopt));
        QCOMPARE(m_model->presentation().toast()->text, QStringLiteral("Folder Edits made"));
        const auto made = std::find_if(m_model->folders().begin(), m_model->folders().end(),
                                       [](const Folder &f) { return f.name == "Edits"; });
        QVERIFY(made != m_model->folders().end());
        const Folder folder = *made;
        const BrowseRow row = everything().rows().at(2);

        m_model->add(ItemRef::fromRow(row), folder);
        // The toast about the new folder is still up, so the wait is for the text to change, not
        // for a toast to appear.
        QTRY_COMPARE(m_model->presentation().toast()->text, QStringLiteral("Added to Edits"));
        QVERIFY(folderIdsOf(atService(row.id)).contains(folder.id));

        QSignalSpy changes(m_model.get(), &AppModel::itemsChanged);
        m_model->presentation().toast()->undo();
        QTRY_COMPARE(changes.size(), 1);
        QVERIFY(!folderIdsOf(atService(row.id)).contains(folder.id));
    }

    void cleanupTestCase()
    {
        // The model goes while the service it talks to is still running.
        m_model.reset();
        QVERIFY(m_computer->service.stop());
    }
};

QTEST_MAIN(TestItemEditsEndToEnd)
#include "tst_itemeditsendtoend.moc"
