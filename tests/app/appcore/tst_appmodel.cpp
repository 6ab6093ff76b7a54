// The app model's fields: the session at construction, the item path's effect on the focus pane,
// and links parked before the model exists.

#include "appmodelfixture.h"
#include "appmodelseed.h"

#include "appcore/deeplinkinbox.h"
#include "records/itemdetail.h"
#include "state/sidebarcursor.h"

#include <QSignalSpy>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

// Builds a fresh AppModel per scenario through AppModelFixture, drives it by setters or by
// AppModelSeed, and compares the fields that should have followed. The checks run right after the
// call, with no waiting, so the effects on pane, menus, cursor and hovered row have to be
// synchronous. The deep link inbox is the one state shared between tests: a link left parked there
// is handled by the next model constructed, so the tests that deliver links also see to it that
// the inbox ends empty.
class TestAppModel : public QObject
{
    Q_OBJECT

private slots:
    void signedInFollowsTheSessionStore();
    void itemPathMovesTheFocus_data();
    void itemPathMovesTheFocus();
    void openingAPageClosesTheMenus();
    void enteringTheSidebarPutsTheCursorOnThePlace();
    void menuStoresClearTheHoveredRow();
    void parkedLinkIsHandledDuringConstruction();
    void linksReachTheModelThroughTheInbox();
    void itemRefFromDetail_data();
    void itemRefFromDetail();
};

void TestAppModel::signedInFollowsTheSessionStore()
{
    // The default fixture holds a session token; std::nullopt builds one without, and the model
    // has to know the difference straight from construction.
    AppModelFixture withToken;
    QVERIFY(withToken.make().signedIn());
    AppModelFixture withoutToken(std::nullopt);
    QVERIFY(!withoutToken.make().signedIn());
}

// The columns are the pane before opening, whether the preview is switched off while the page is
// open, the pane as long as the path is not empty, and the pane once it is empty again.
void TestAppModel::itemPathMovesTheFocus_data()
{
    QTest::addColumn<Pane>("before");
    QTest::addColumn<bool>("previewOffMeanwhile");
    QTest::addColumn<Pane>("whileOpen");
    QTest::addColumn<Pane>("afterClose");

    QTest::newRow("from the list") << Pane::list << false << Pane::item << Pane::list;
    QTest::newRow("from the preview") << Pane::preview << false << Pane::item << Pane::preview;
    QTest::newRow("from the preview, switched off")
        << Pane::preview << true << Pane::item << Pane::list;
    // A page opened while the sidebar has the focus does not take it, so there is nothing to give
    // back on closing.
    QTest::newRow("from the sidebar") << Pane::sidebar << false << Pane::sidebar << Pane::sidebar;
}

void TestAppModel::itemPathMovesTheFocus()
{
    QFETCH(Pane, before);
    QFETCH(bool, previewOffMeanwhile);
    QFETCH(Pane, whileOpen);
    QFETCH(Pane, afterClose);

    AppModelFixture fixture;
    AppModel &model = fixture.make();
    model.setPane(before);
    AppModelSeed::setItemPath(model, {QStringLiteral("a")});
    QCOMPARE(model.pane(), whileOpen);
    // The path grows from one page to two and shrinks again before it empties. The pane to return
    // to has to be the one from the first opening: if the second page stored it anew, closing
    // would lead back to the item pane.
    AppModelSeed::setItemPath(model, {QStringLiteral("a"), QStringLiteral("b")});
    QCOMPARE(model.pane(), whileOpen);
    if (previewOffMeanwhile)
        model.layout().setShowPreview(false);
    AppModelSeed::setItemPath(model, {QStringLiteral("a")});
    QCOMPARE(model.pane(), whileOpen);
    AppModelSeed::setItemPath(model, {});
    QCOMPARE(model.pane(), afterClose);
}

void TestAppModel::openingAPageClosesTheMenus()
{
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    model.presentation().setMenuFor(QStringLiteral("r1"));
    model.presentation().setMenuAttached(true);
    AppModelSeed::setItemPath(model, {QStringLiteral("a")});
    QCOMPARE(model.presentation().menuFor(), std::nullopt);
    QVERIFY(!model.presentation().menuAttached());

    // A second page over the first changes no menu.
    model.presentation().setItemMenuOpen(true);
    AppModelSeed::setItemPath(model, {QStringLiteral("a"), QStringLiteral("b")});
    QVERIFY(model.presentation().itemMenuOpen());
    // Emptying the path closes the item page's own menu, which going from one page to two left
    // open.
    AppModelSeed::setItemPath(model, {});
    QVERIFY(!model.presentation().itemMenuOpen());
}

void TestAppModel::enteringTheSidebarPutsTheCursorOnThePlace()
{
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    const Place recent = Place::view(ViewID::recent());
    model.sidebarCursor().setStops(
        {SidebarStop::place(Place::everything()), SidebarStop::place(recent)});
    // Going to Recent alone leaves the pane to the next step; the cursor is compared after the
    // sidebar has been entered.
    model.go(recent);

    model.setPane(Pane::sidebar);
    QCOMPARE(model.sidebarCursor().cursor(), std::optional(SidebarStop::place(recent)));

    // Already in the sidebar: the cursor stays where the user moved it.
    model.sidebarCursor().move(-1);
    model.setPane(Pane::sidebar);
    QCOMPARE(model.sidebarCursor().cursor(),
             std::optional(SidebarStop::place(Place::everything())));
}

void TestAppModel::menuStoresClearTheHoveredRow()
{
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    // Each function writes back the value that is already there, so the hovered row has to be
    // cleared by the store itself and not by a change of value.
    const QList<std::function<void()>> stores {
        [&] { model.presentation().setMenuFor(model.presentation().menuFor()); },
        [&] { model.presentation().setMenuAttached(model.presentation().menuAttached()); },
        [&] { model.presentation().setItemMenuOpen(model.presentation().itemMenuOpen()); },
        [&] { model.presentation().setFolderPickerFor(model.presentation().folderPickerFor()); },
    };
    for (const auto &store : stores) {
        model.hoveredRow = QStringLiteral("r1");
        store();
        QCOMPARE(model.hoveredRow, std::nullopt);
    }
}

void TestAppModel::parkedLinkIsHandledDuringConstruction()
{
    // Two links are parked before a model exists. The later one replaces the earlier, so the path
    // ends as "second" alone and not as "first", "second".
    DeepLinkInbox::shared().deliver(DeepLink(DeepLink::Item {QStringLiteral("first")}));
    DeepLinkInbox::shared().deliver(DeepLink(DeepLink::Item {QStringLiteral("second")}));

    AppModelFixture fixture;
    AppModel &model = fixture.make();
    QCOMPARE(model.itemPath(), QStringList {QStringLiteral("second")});
    QCOMPARE(DeepLinkInbox::shared().parked(), std::nullopt);
}

void TestAppModel::linksReachTheModelThroughTheInbox()
{
    {
        AppModelFixture fixture;
        AppModel &model = fixture.make();
        DeepLinkInbox::shared().deliver(DeepLink(Place::settings()));
        QCOMPARE(model.place(), std::optional(Place::settings()));
    }
    // Once the model is gone, links wait for the next one.
    DeepLinkInbox::shared().deliver(DeepLink(Place::plan()));
    // Taking the link also empties the shared inbox, so the models of later tests do not open on
    // the plan page.
    QCOMPARE(DeepLinkInbox::shared().takeParked(), std::optional(DeepLink(Place::plan())));
}

void TestAppModel::itemRefFromDetail_data()
{
    QTest::addColumn<std::optional<QString>>("title");
    QTest::addColumn<std::optional<QString>>("canonical");
    QTest::addColumn<QString>("expected");

    QTest::newRow("title") << std::optional<QString>(QStringLiteral("Soup"))
                           << std::optional<QString>(QStringLiteral("https://a.example/"))
                           << QStringLiteral("Soup");
    // A title that is present but empty is still a title: the fallback to the address, and then to
    // "Untitled", is for a missing one.
    QTest::newRow("empty title stays empty")
        << std::optional<QString>(QString()) << std::optional<QString>(QStringLiteral("https://a/"))
        << QString();
    QTest::newRow("address") << std::optional<QString>()
                             << std::optional<QString>(QStringLiteral("https://a.example/"))
                             << QStringLiteral("https://a.example/");
    QTest::newRow("neither") << std::optional<QString>() << std::optional<QString>()
                             << QStringLiteral("Untitled");
}

void TestAppModel::itemRefFromDetail()
{
    QFETCH(std::optional<QString>, title);
    QFETCH(std::optional<QString>, canonical);
    QFETCH(QString, expected);

    ItemDetail detail;
    detail.id = QStringLiteral("i1");
    detail.state = QStringLiteral("archived");
    detail.title = title;
    detail.canonicalUrl = canonical;
    // The ref carries no date, just isRead, which is true because a read date is present.
    detail.readAt = QStringLiteral("2026-01-01T00:00:00Z");
    const ItemRef ref = ItemRef::fromDetail(detail);
    QCOMPARE(ref.title, expected);
    QCOMPARE(ref.id, QStringLiteral("i1"));
    QCOMPARE(ref.state, QStringLiteral("archived"));
    QVERIFY(ref.isRead);
}

QTEST_GUILESS_MAIN(TestAppModel)
#include "tst_appmodel.moc"
