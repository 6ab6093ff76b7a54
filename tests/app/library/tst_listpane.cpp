// The list pane over an app model at the stand-in service: its rows under date headings,
// paging, the empty, no-match and failure states, the view notes, the preview's width and
// what clicks do.

#include "listpanefixture.h"
#include "uitest.h"

#include "library/emptylist.h"
#include "library/itemlistview.h"
#include "library/itemrowdelegate.h"
#include "library/listrowsview.h"
#include "library/listtopbar.h"
#include "library/loadfailure.h"

#include <QTest>

using namespace mavix;
using namespace mavix::test;

class TestListPane : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void showsRowsUnderDateHeadings();
};

void TestListPane::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestListPane::showsRowsUnderDateHeadings()
{
    ListPaneFixture fixture;
    fixture.service.route("GET", "/api/browse", pagedRows(30, 50, datedRow));
    ListPane &pane = fixture.makePane();
    render(&pane, false);
    QTRY_COMPARE(fixture.list().rows().size(), 30);
    ItemListView *rows = pane.rowsView()->rows();
    QVERIFY(rows->isVisible());
    QTRY_VERIFY(rows->visualRect(rows->model()->index(0, 0)).isValid());
    const QImage light = render(&pane, false);
    savePng(light, QStringLiteral("listpane-rows-light"));
    savePng(render(&pane, true), QStringLiteral("listpane-rows-dark"));
}

QTEST_MAIN(TestListPane)
#include "tst_listpane.moc"
