// The list top bar: crumbs of nested topics, folders and import folders, the count while
// loading, loaded and filtered, the filter field's keys and focus, and its buttons.

#include "appmodelseed.h"
#include "listpanefixture.h"
#include "uitest.h"

#include "library/listtopbar.h"
#include "library/sortmenu.h"
#include "ui/iconbutton.h"
#include "ui/mavixfield.h"
#include "ui/typingsource.h"

#include <QLineEdit>
#include <QTest>
#include <QUrlQuery>

using namespace mavix;
using namespace mavix::test;
using namespace std::chrono_literals;

namespace {

// A sidebar whose topics nest three deep: Food / Soup / Broth.
Sidebar nestedSidebar()
{
    // The sample tree must have a first topic with a first child, as first() may not be called on
    // an empty list. T3 becomes the only child of that child, so it has two ancestors, Food and
    // Soup.
    Sidebar sidebar = sampleSidebar();
    SidebarTopic broth {QStringLiteral("T3"), QStringLiteral("Broth"), 1, {}};
    sidebar.topics.first().children.first().children = {broth};
    return sidebar;
}

} // namespace

// QtTest runs the private slots in the order they are declared, apart from initTestCase, which
// runs once before them, and the _data slots, which only supply rows to the test of the same name.
// The tests share no fields: those that need a pane build their own fixture, so only the default
// locale carries over from one to the next.
class TestListTopBar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void crumb_data();
    void crumb();
    void crumbShownBeforeTitle();
    void countText_data();
    void countText();
    void countFollowsTheList();
    void escapeEmptiesFilterAndLeaves();
    void returnAndDownKeepFilterAndLeave_data();
    void returnAndDownKeepFilterAndLeave();
    void focusRequestFocusesFilter();
    void previewToggle();
    void reloadTurnsWhileLoading();
    void renders();
};

void TestListTopBar::initTestCase()
{
    // The expected counts, such as "1,204", have a comma between thousands. Without a fixed
    // default locale, number formatting would follow the machine's own settings.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestListTopBar::crumb_data()
{
    // The column names must match the QFETCH names in crumb(), and each row must stream its values
    // in the order and types of the columns.
    QTest::addColumn<ViewID>("view");
    QTest::addColumn<bool>("sidebarLoaded");
    QTest::addColumn<QString>("expected");
    QTest::newRow("fixed view") << ViewID::everything() << true << QString();
    QTest::newRow("list") << ViewID::list("L1") << true << QString();
    QTest::newRow("kind") << ViewID::kind("K1") << true << "Kinds";
    QTest::newRow("site") << ViewID::site("example.com") << true << "Sites";
    QTest::newRow("import") << ViewID::imported("I1") << true << "Imports";
    QTest::newRow("top-level topic") << ViewID::topic("T1") << true << QString();
    // A crumb holds only the ancestors, not the topic's own name: T3 is Broth, and its crumb stops
    // at Soup. T1 in the row above has no ancestors and so gets an empty crumb.
    QTest::newRow("topic two deep") << ViewID::topic("T3") << true << "Food / Soup";
    QTest::newRow("unknown topic") << ViewID::topic("T9") << true << QString();
    QTest::newRow("topic before the sidebar") << ViewID::topic("T3") << false << QString();
    QTest::newRow("top-level folder") << ViewID::folder("F1") << true << QString();
    QTest::newRow("nested folder") << ViewID::folder("F2") << true << "Work";
    QTest::newRow("import folder at the top")
        << ViewID::importFolder("I1", "a") << true << "From Pocket";
    // The last part of the path is the folder itself and is left out, as with topics: "a/b/c"
    // gives a and b behind the import's name. The path "a" in the row above leaves only the
    // import's name.
    QTest::newRow("import folder three deep")
        << ViewID::importFolder("I1", "a/b/c") << true << "From Pocket / a / b";
    // The parent folders come from the path in the id, so they show even without a sidebar. Only
    // the import's name is unknown then, and the plain "From Import" takes its place, whereas a
    // topic without a sidebar has no crumb at all.
    QTest::newRow("import folder before the sidebar")
        << ViewID::importFolder("I1", "a/b/c") << false << "From Import / a / b";
    // An empty part of the path is skipped: "a//b" splits into a, an empty part and b. With b left
    // out as the folder itself, only a remains.
    QTest::newRow("import folder of an unknown import")
        << ViewID::importFolder("I9", "a//b") << true << "From Import / a";
}

void TestListTopBar::crumb()
{
    QFETCH(ViewID, view);
    QFETCH(bool, sidebarLoaded);
    QFETCH(QString, expected);
    // An empty optional stands for a sidebar that has not arrived, which differs from a loaded one
    // that lacks the id. The folders are passed in every row.
    const std::optional<Sidebar> sidebar
        = sidebarLoaded ? std::optional(nestedSidebar()) : std::nullopt;
    QCOMPARE(ListTopBar::crumb(view, sidebar, sampleFolders()), expected);
}

void TestListTopBar::crumbShownBeforeTitle()
{
    ListPaneFixture fixture;
    fixture.service.route("GET", "/api/browse", pagedRows(3, 50, datedRow));
    ListPane &pane = fixture.makePane();
    AppModelSeed::setSidebar(*fixture.model, nestedSidebar());
    fixture.model->go(Place::view(ViewID::topic(QStringLiteral("T3"))));
    ListTopBar *bar = pane.topBar();
    // The bar ends its crumb with a separator because the title follows it, while the static
    // crumb() returns "Food / Soup" without one. For T1 below, the separator must go along with
    // the names.
    QCOMPARE(bar->crumbText(), QStringLiteral("Food / Soup /"));
    QCOMPARE(bar->titleText(), QStringLiteral("Broth"));
    fixture.model->go(Place::view(ViewID::topic(QStringLiteral("T1"))));
    QVERIFY(pane.topBar()->crumbText().isEmpty());
}

void TestListTopBar::countText_data()
{
    QTest::addColumn<bool>("hasRows");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<bool>("loading");
    QTest::addColumn<QString>("filter");
    // No value means that the unfiltered total is not known, which is not the same as a known
    // total of 0.
    QTest::addColumn<std::optional<qint64>>("base");
    QTest::addColumn<QString>("expected");
    // A total of 0 is not yet an answer while the first page loads, so no number is shown. The
    // next row differs in that loading is over, and there the 0 is real.
    QTest::newRow("first page loading")
        << false << qint64(0) << true << QString() << std::optional<qint64>() << QString();
    QTest::newRow("loaded, empty")
        << false << qint64(0) << false << QString() << std::optional<qint64>(0) << "0";
    QTest::newRow("loaded") << true << qint64(1204) << false << QString()
                            << std::optional<qint64>(1204) << "1,204";
    QTest::newRow("filtered") << true << qint64(12) << false << "soup"
                              << std::optional<qint64>(1204) << "12 of 1,204";
    QTest::newRow("filtered, never seen unfiltered")
        << true << qint64(12) << false << "soup" << std::optional<qint64>() << "12";
    // Loading blanks the count only while there are no rows; a reload over existing rows keeps the
    // number in view.
    QTest::newRow("reloading with rows")
        << true << qint64(7) << true << QString() << std::optional<qint64>(7) << "7";
}

void TestListTopBar::countText()
{
    QFETCH(bool, hasRows);
    QFETCH(qint64, total);
    QFETCH(bool, loading);
    QFETCH(QString, filter);
    QFETCH(std::optional<qint64>, base);
    QFETCH(QString, expected);
    QCOMPARE(ListTopBar::countText(hasRows, total, loading, filter, base), expected);
}

void TestListTopBar::countFollowsTheList()
{
    ListPaneFixture fixture;
    // 1,204 items; 12 of them have every word of a filter.
    fixture.service.route("GET", "/api/browse", [](const RecordedRequest &request) {
        const bool filtered
            = QUrlQuery(QString::fromUtf8(request.query)).hasQueryItem(QStringLiteral("q"));
        // The answers carry one or two rows but totals of 12 and 1,204, so the expected texts can
        // only come from the total, not from counting rows.
        ScriptedResponse answer = filtered ? pageAnswer(QStringList {"a"}, 12)
                                           : pageAnswer(QStringList {"a", "b"}, 1204);
        // The unfiltered answer is held back for 300 ms so that the checks below can catch the
        // list while it is still loading and the count is empty.
        return answer.withDelay(std::chrono::milliseconds(filtered ? 0 : 300));
    });
    ListPane &pane = fixture.makePane();
    pane.show();
    ListTopBar *bar = pane.topBar();
    QTRY_VERIFY(fixture.list().loading());
    QCOMPARE(bar->countText(), QString());
    QTRY_COMPARE(bar->countText(), QStringLiteral("1,204"));

    // Returns false on a timeout instead of checking by itself, so that the caller's QVERIFY ends
    // the whole test and not just the lambda.
    const auto settleFilter = [&fixture](qint64 total) {
        // The filter's pause runs on the manual clock: once the load waits on it, move it on.
        if (!QTest::qWaitFor([&fixture] { return fixture.clock->sleeping() > 0; }))
            return false;
        fixture.clock->advance(AppModel::listFilterDelay);
        return QTest::qWaitFor([&fixture, total] { return fixture.list().total() == total; });
    };
    QTest::keyClicks(bar->filterField()->lineEdit(), QStringLiteral("soup"));
    // The list takes the text at once; only the load waits for the pause.
    QCOMPARE(fixture.list().filter(), QStringLiteral("soup"));
    QVERIFY(settleFilter(12));
    QTRY_COMPARE(bar->countText(), QStringLiteral("12 of 1,204"));

    // Emptying the filter goes through the same pause as setting it, so the clock has to be moved
    // on again before the total returns to 1,204.
    fixture.list().setFilter({});
    QVERIFY(settleFilter(1204));
    QTRY_COMPARE(bar->countText(), QStringLiteral("1,204"));
}

void TestListTopBar::escapeEmptiesFilterAndLeaves()
{
    ListPaneFixture fixture;
    fixture.service.route("GET", "/api/browse", pagedRows(3, 50, datedRow));
    ListPane &pane = fixture.makePane();
    render(&pane, false);
    MavixField *field = pane.topBar()->filterField();
    field->setFocused(true);
    QTRY_VERIFY(field->isFocused());
    // The key has a part after the '#', so the full key is taken from the bar and kept, to check
    // later that this very entry is gone from the model.
    const QString typingKey = pane.topBar()->filterTyping()->key();
    QVERIFY(typingKey.startsWith(ListTopBar::typingSource + QLatin1Char('#')));
    QVERIFY(fixture.model->typingSources().contains(typingKey));
    // Moves the model away from the list while the field keeps focus, so that Pane::list at the
    // end can only come from the Escape key.
    fixture.model->setPane(Pane::sidebar);
    QTest::keyClicks(field->lineEdit(), QStringLiteral("tea"));
    QTest::keyClick(field->lineEdit(), Qt::Key_Escape);
    // These checks do not wait: one Escape must empty the list's filter and the field, and give up
    // focus, before keyClick returns.
    QCOMPARE(fixture.list().filter(), QString());
    QCOMPARE(field->text(), QString());
    QVERIFY(!field->isFocused());
    QCOMPARE(fixture.model->pane(), Pane::list);
    QVERIFY(!fixture.model->typingSources().contains(typingKey));
}

void TestListTopBar::returnAndDownKeepFilterAndLeave_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("return") << int(Qt::Key_Return);
    QTest::newRow("down") << int(Qt::Key_Down);
}

void TestListTopBar::returnAndDownKeepFilterAndLeave()
{
    QFETCH(int, key);
    ListPaneFixture fixture;
    fixture.service.route("GET", "/api/browse", pagedRows(3, 50, datedRow));
    ListPane &pane = fixture.makePane();
    render(&pane, false);
    MavixField *field = pane.topBar()->filterField();
    field->setFocused(true);
    QTRY_VERIFY(field->isFocused());
    QTest::keyClicks(field->lineEdit(), QStringLiteral("tea"));
    // Set after the typing, so that the key pressed next is what brings the pane back to the list.
    fixture.model->setPane(Pane::sidebar);
    QTest::keyClick(field->lineEdit(), Qt::Key(key));
    QCOMPARE(fixture.list().filter(), QStringLiteral("tea"));
    QVERIFY(!field->isFocused());
    QCOMPARE(fixture.model->pane(), Pane::list);
    // The field stays wide without focus because it still holds "tea"; empty and without focus it
    // has the narrow filterWidth.
    QCOMPARE(field->width(), ListTopBar::filterWidthActive);
}

void TestListTopBar::focusRequestFocusesFilter()
{
    ListPaneFixture fixture;
    fixture.service.route("GET", "/api/browse", pagedRows(3, 50, datedRow));
    ListPane &pane = fixture.makePane();
    render(&pane, false);
    MavixField *field = pane.topBar()->filterField();
    QCOMPARE(field->width(), ListTopBar::filterWidth);
    fixture.model->setPane(Pane::sidebar);
    fixture.model->requestListFilterFocus();
    // The first request is lost to another field; the second one, a moment later, wins.
    auto *other = new QLineEdit(&pane);
    other->show();
    // No events are processed between the request and this call, so the field can only win focus
    // by an attempt that the bar makes later.
    other->setFocus();
    QTRY_VERIFY(field->isFocused());
    QCOMPARE(fixture.model->pane(), Pane::list);
    QCOMPARE(field->width(), ListTopBar::filterWidthActive);
}

void TestListTopBar::previewToggle()
{
    ListPaneFixture fixture;
    fixture.service.route("GET", "/api/browse", pagedRows(3, 50, datedRow));
    ListPane &pane = fixture.makePane({600, 300});
    render(&pane, false);
    IconButton *toggle = pane.topBar()->previewButton();
    // The button shows the setting, not whether the panel is visible: at 600 wide it is on
    // although the panel is hidden, and only the tooltip tells the two apart.
    QVERIFY(toggle->isOn());
    QCOMPARE(toggle->toolTip(),
             QStringLiteral("Preview panel is on, but hidden: the window is too narrow (P)"));
    pane.resize(1200, 300);
    QCOMPARE(toggle->toolTip(), QStringLiteral("Preview panel on / off (P)"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    // One click must reach the model's layout, the button and the stored settings.
    QVERIFY(!fixture.model->layout().showPreview());
    QVERIFY(!toggle->isOn());
    QCOMPARE(fixture.settings.value(WindowLayout::previewKey).toBool(), false);
}

void TestListTopBar::reloadTurnsWhileLoading()
{
    ListPaneFixture fixture;
    // The delay keeps the list loading long enough for the spinning state to be seen.
    fixture.service.route("GET", "/api/browse", pageAnswer(QStringList {"a"}, 1).withDelay(150ms));
    ListPane &pane = fixture.makePane();
    render(&pane, false);
    ListTopBar *bar = pane.topBar();
    QCOMPARE(bar->reloadButton()->toolTip(), QStringLiteral("Reload (Ctrl+R)"));
    QTRY_VERIFY(fixture.list().loading());
    QVERIFY(bar->isReloadSpinning());
    QTRY_VERIFY(!fixture.list().loading());
    QVERIFY(!bar->isReloadSpinning());
    // The icon must come back to exactly 0 degrees, not stop at the angle it had when loading
    // ended.
    QCOMPARE(bar->reloadButton()->symbolAngle(), 0.0);

    // The button reloads the list, the sidebar and the folders together.
    fixture.service.clearRequests();
    QTest::mouseClick(bar->reloadButton(), Qt::LeftButton);
    QTRY_VERIFY(bar->isReloadSpinning());
    QTRY_COMPARE(fixture.requestsTo("/api/browse"), 1);
    QTRY_COMPARE(fixture.requestsTo("/api/sidebar"), 1);
    QTRY_COMPARE(fixture.requestsTo("/api/folders"), 1);
    QTRY_VERIFY(!bar->isReloadSpinning());
}

void TestListTopBar::renders()
{
    Sheet sheet;
    for (const bool dark : {false, true}) {
        // A new fixture for each look keeps the filter text of the light round out of the dark
        // one's plain picture.
        ListPaneFixture fixture;
        fixture.service.route("GET", "/api/browse", pagedRows(3, 50, datedRow));
        ListPane &pane = fixture.makePane({900, 120});
        AppModelSeed::setSidebar(*fixture.model, nestedSidebar());
        fixture.model->go(Place::view(ViewID::topic(QStringLiteral("T3"))));
        render(&pane, dark);
        // The count has to be there before the first picture; otherwise the two could differ by
        // the count's arrival and not by the filter.
        QTRY_COMPARE(pane.topBar()->countText(), QStringLiteral("3"));
        const QImage plain = render(pane.topBar(), dark);
        pane.topBar()->filterField()->setText(QStringLiteral("R&D notes"));
        const QImage filtered = render(pane.topBar(), dark);
        QVERIFY(plain != filtered);
        sheet.add(plain, dark ? QStringLiteral("dark") : QStringLiteral("light"));
        sheet.add(filtered,
                  dark ? QStringLiteral("dark, filtered") : QStringLiteral("light, filtered"));
    }
    sheet.save(QStringLiteral("sheet-listtopbar"), 1);
}

// Supplies main() with the application object that widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestListTopBar)
#include "tst_listtopbar.moc"
