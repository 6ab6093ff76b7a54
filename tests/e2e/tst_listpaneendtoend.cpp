// The list pane over an app model signed in at the sample service: Everything shows the seeded
// rows under date headings and pages to the end, and a sort chosen in the menu is there again
// after a restart.

#include "endtoendfixture.h"
#include "uitest.h"

#include "appcore/appmodel.h"
#include "library/itemlistview.h"
#include "library/listpane.h"
#include "library/listrowsview.h"
#include "library/listtopbar.h"
#include "library/sortmenu.h"
#include "state/listmodel.h"
#include "state/listrowsmodel.h"

#include <QMenu>
#include <QScrollBar>
#include <QSet>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

// Runs the list pane against one fixture whose settings and session outlive each app model, so
// building another model stands for a restart. The setup step signs in through a model and drops
// it, and the tests after it count on finding that session. One test pages a list to its end by
// scrolling; the other changes the sort under one model and looks for it under the next.
const QString email = QStringLiteral("pane@example.com");

} // namespace

class TestListPaneEndToEnd : public QObject
{
    Q_OBJECT

    EndToEndFixture m_fixture;

private slots:
    void initTestCase()
    {
        // The expected count is formatted with QLocale(), so a fixed default gives 1234 as "1,234"
        // whatever the machine's own locale is.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY2(m_fixture.isRunning(), qPrintable(m_fixture.failure()));
        std::unique_ptr<AppModel> model = m_fixture.makeModel();
        m_fixture.signIn(*model, email);
        QVERIFY(model->signedIn());
    }

    void everythingPagesToTheEndUnderDateHeadings()
    {
        // Declared before the pane, which holds a reference to it, so the pane is destroyed first.
        std::unique_ptr<AppModel> model = m_fixture.makeModel();
        QVERIFY(model->signedIn());
        ListPane pane(*model);
        pane.resize(1000, 640);
        render(&pane, false);
        ListModel *list = pane.list();
        QVERIFY(list);
        QCOMPARE(list->view(), ViewID::everything());
        QTRY_VERIFY_WITH_TIMEOUT(!list->rows().isEmpty(), 10000);
        // Paging is only tested if the first page leaves rows out; otherwise the loop below would
        // not run once.
        QVERIFY(list->total() > list->rows().size());
        ItemListView *rows = pane.rowsView()->rows();
        QAbstractItemModel *rowsModel = rows->model();
        QVERIFY(rowsModel->index(0, 0).data(ListRowsModel::GroupStartRole).toBool());
        QVERIFY(!rowsModel->index(0, 0).data(ListRowsModel::GroupLabelRole).toString().isEmpty());
        savePng(render(&pane, false), QStringLiteral("listpane-e2e-everything"));

        // Scrolling to the end asks for the next page until the list holds every row.
        while (list->rows().size() < list->total()) {
            // Taken before the scroll, so growth can be told from it. With 50 of 120 rows loaded
            // and pages of 50, the passes start at 50 and 100, and the loop ends at 120. A page
            // that never comes fails the wait and leaves the test.
            const qsizetype shown = list->rows().size();
            rows->verticalScrollBar()->setValue(rows->verticalScrollBar()->maximum());
            QTRY_VERIFY_WITH_TIMEOUT(list->rows().size() > shown, 10000);
        }
        QCOMPARE(list->rows().size(), list->total());
        QCOMPARE(list->nextPageError(), std::nullopt);
        // A set drops repeats, so equal sizes prove that no row came twice across page borders.
        QSet<QString> ids;
        for (const BrowseRow &row : list->rows())
            ids.insert(row.id);
        QCOMPARE(ids.size(), list->rows().size());
        QCOMPARE(pane.topBar()->countText(), QLocale().toString(list->total()));
    }

    void aSortSurvivesARestart()
    {
        {
            std::unique_ptr<AppModel> model = m_fixture.makeModel();
            ListPane pane(*model);
            render(&pane, false);
            QTRY_VERIFY_WITH_TIMEOUT(!pane.list()->rows().isEmpty(), 10000);
            QAction *title
                = pane.topBar()->sortMenu()->menu()->findChild<QAction *>("list.sort.title");
            QVERIFY(title);
            title->trigger();
            QTRY_VERIFY(!pane.list()->loading());
            QCOMPARE(pane.list()->error(), std::nullopt);
            const QList<BrowseRow> &rows = pane.list()->rows();
            QVERIFY(rows.size() > 1);
            // Either order passes: by collation "École" comes before "Zebra", by lower-cased code
            // points after it.
            QVERIFY(rows.at(0).displayTitle().localeAwareCompare(rows.at(1).displayTitle()) <= 0
                    || rows.at(0).displayTitle().toLower() <= rows.at(1).displayTitle().toLower());
        }
        std::unique_ptr<AppModel> restarted = m_fixture.makeModel();
        ListPane pane(*restarted);
        // Checked before rendering or loading, so the sort must already be there when the pane is
        // built.
        QCOMPARE(pane.list()->sort(), ListSort(ListSort::title));
        QCOMPARE(pane.topBar()->sortMenu()->title(), QStringLiteral("Title A–Z"));
        render(&pane, false);
        QTRY_VERIFY_WITH_TIMEOUT(!pane.list()->rows().isEmpty(), 10000);
    }
};

QTEST_MAIN(TestListPaneEndToEnd)
#include "tst_listpaneendtoend.moc"
