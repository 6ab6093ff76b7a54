// The app model's fields: construction from the settings, the layout settings' clamping and
// writing, the item path's effect on the focus pane, and links parked before the model exists.

#include "appmodelfixture.h"

#include "core/deeplinkinbox.h"
#include "records/itemdetail.h"
#include "state/sidebarcursor.h"

#include <QSignalSpy>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

// Makes an AppModel through AppModelFixture, drives it with setters and deep links, then reads
// back its getters, one signal and the fixture's settings. A test with a _data partner runs once
// per row, and QFETCH finds the columns by the names and types declared there. Stored settings and
// early links must be in place before fixture.make(), since construction reads them.
// DeepLinkInbox::shared() is one inbox for the whole process, so a link left parked by one test
// would reach the next model made.
class TestAppModel : public QObject
{
    Q_OBJECT

private slots:
    void layoutAtStart_data();
    void layoutAtStart();
    void layoutStores_data();
    void layoutStores();
    void storingTheSameValueWritesButTellsNobody();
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

// An invalid QVariant() stands for a setting with no value and must give the default: preview
// shown, sidebar open, fraction 0.4.
void TestAppModel::layoutAtStart_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("no preview setting") << AppModel::previewKey << QVariant() << QVariant(true);
    QTest::newRow("preview off") << AppModel::previewKey << QVariant(false) << QVariant(false);
    QTest::newRow("preview off as text")
        << AppModel::previewKey << QVariant(QStringLiteral("false")) << QVariant(false);
    QTest::newRow("preview not a flag")
        << AppModel::previewKey << QVariant(QStringLiteral("maybe")) << QVariant(true);
    QTest::newRow("no sidebar setting") << AppModel::sidebarKey << QVariant() << QVariant(true);
    QTest::newRow("sidebar shut") << AppModel::sidebarKey << QVariant(false) << QVariant(false);
    // A stored width is held to 200 to 320 when it is read, so 100 gives 200 and 500 gives 320.
    QTest::newRow("width below") << AppModel::sidebarWidthKey << QVariant(100) << QVariant(200.0);
    QTest::newRow("width above") << AppModel::sidebarWidthKey << QVariant(500) << QVariant(320.0);
    // Settings may come back as text, so "260" has to be parsed as a number before the range is
    // applied.
    QTest::newRow("width inside as text")
        << AppModel::sidebarWidthKey << QVariant(QStringLiteral("260")) << QVariant(260.0);
    // Text that is no number gives the default of 240, not one of the bounds.
    QTest::newRow("width not a number")
        << AppModel::sidebarWidthKey << QVariant(QStringLiteral("wide")) << QVariant(240.0);
    // The fraction is taken as stored: 0.95 stays 0.95 here, while setPreviewWidthFraction(0.95)
    // would bring it down to 0.8.
    QTest::newRow("fraction not clamped at start")
        << AppModel::previewFractionKey << QVariant(0.95) << QVariant(0.95);
    QTest::newRow("no fraction") << AppModel::previewFractionKey << QVariant() << QVariant(0.4);
}

void TestAppModel::layoutAtStart()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, expected);

    AppModelFixture fixture;
    fixture.settings.setValue(key, stored);
    AppModel &model = fixture.make();

    // Holding each getter's value as a QVariant lets one comparison serve both flags and numbers.
    // A row with a key that is not listed here would read an invalid QVariant, so a new setting
    // needs an entry in this table too.
    const QHash<QString, QVariant> read {
        {AppModel::previewKey, model.showPreview()},
        {AppModel::sidebarKey, model.sidebarOpen()},
        {AppModel::sidebarWidthKey, model.sidebarWidth()},
        {AppModel::previewFractionKey, model.previewWidthFraction()},
    };
    QCOMPARE(read.value(key), expected);
}

void TestAppModel::layoutStores_data()
{
    QTest::addColumn<bool>("width"); // else the preview fraction
    QTest::addColumn<double>("stored");
    QTest::addColumn<double>("expected");

    QTest::newRow("width below") << true << 150.0 << 200.0;
    QTest::newRow("width above") << true << 400.0 << 320.0;
    QTest::newRow("width inside") << true << 250.0 << 250.0;
    // The bounds belong to the range: 320 is kept as it is.
    QTest::newRow("width at the bound") << true << 320.0 << 320.0;
    // Comparisons with NaN are false, so the outcome hangs on how the clamp is written. It must
    // end at the lower bound, 200, and not at the 240 used for unreadable text at start.
    QTest::newRow("width not a number") << true << qQNaN() << 200.0;
    QTest::newRow("fraction below") << false << 0.1 << 0.2;
    QTest::newRow("fraction above") << false << 0.95 << 0.8;
    QTest::newRow("fraction inside") << false << 0.5 << 0.5;
}

void TestAppModel::layoutStores()
{
    QFETCH(bool, width);
    QFETCH(double, stored);
    QFETCH(double, expected);

    AppModelFixture fixture;
    AppModel &model = fixture.make();
    // The one flag picks the setter here and the key and getter below, so the three must agree on
    // what true means.
    if (width)
        model.setSidebarWidth(stored);
    else
        model.setPreviewWidthFraction(stored);

    const QString key = width ? AppModel::sidebarWidthKey : AppModel::previewFractionKey;
    QCOMPARE(width ? model.sidebarWidth() : model.previewWidthFraction(), expected);
    // The clamped value is what gets written: asking for a width of 400 stores 320. A key that was
    // never written would read as nullopt and fail, rather than pass as some number.
    QCOMPARE(fixture.settings.number(key), std::optional(expected));
}

void TestAppModel::storingTheSameValueWritesButTellsNobody()
{
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    QSignalSpy previewChanged(&model, &AppModel::showPreviewChanged);
    // Construction leaves the default unwritten, so the key found after the next store can only
    // come from the setter.
    QVERIFY(!fixture.settings.contains(AppModel::previewKey));

    // The preview is already on, so the signal stays silent, yet the choice is written. From then
    // on the user's setting is explicit and no longer rests on the default.
    model.setShowPreview(true);
    QCOMPARE(previewChanged.size(), 0);
    QCOMPARE(fixture.settings.boolean(AppModel::previewKey), std::optional(true));

    model.setShowPreview(false);
    QCOMPARE(previewChanged.size(), 1);
    QCOMPARE(fixture.settings.boolean(AppModel::previewKey), std::optional(false));
}

void TestAppModel::signedInFollowsTheSessionStore()
{
    AppModelFixture withToken;
    QVERIFY(withToken.make().signedIn());
    // The fixture holds a session unless it is given nullopt, and signedIn() is right as soon as
    // the model is made.
    AppModelFixture withoutToken(std::nullopt);
    QVERIFY(!withoutToken.make().signedIn());
}

void TestAppModel::itemPathMovesTheFocus_data()
{
    QTest::addColumn<Pane>("before");
    QTest::addColumn<bool>("previewOffMeanwhile");
    QTest::addColumn<Pane>("whileOpen");
    QTest::addColumn<Pane>("afterClose");

    QTest::newRow("from the list") << Pane::list << false << Pane::item << Pane::list;
    QTest::newRow("from the preview") << Pane::preview << false << Pane::item << Pane::preview;
    // A preview that was switched off cannot take the focus back, so closing the item falls back
    // to the list.
    QTest::newRow("from the preview, switched off")
        << Pane::preview << true << Pane::item << Pane::list;
    // Focus in the sidebar is left alone, both when a page opens and when the last one closes.
    QTest::newRow("from the sidebar") << Pane::sidebar << false << Pane::sidebar << Pane::sidebar;
}

// The path goes from empty to a, to a and b, back to a, and then to empty. Just the first and last
// steps may move the focus. The pane to return to has to be kept from the first step, because
// saving it again at the second would remember Pane::item.
void TestAppModel::itemPathMovesTheFocus()
{
    QFETCH(Pane, before);
    QFETCH(bool, previewOffMeanwhile);
    QFETCH(Pane, whileOpen);
    QFETCH(Pane, afterClose);

    AppModelFixture fixture;
    AppModel &model = fixture.make();
    model.setPane(before);
    model.setItemPath({QStringLiteral("a")});
    QCOMPARE(model.pane(), whileOpen);
    model.setItemPath({QStringLiteral("a"), QStringLiteral("b")});
    QCOMPARE(model.pane(), whileOpen);
    // Switching the preview off under an open page must not pull the focus away from the item; the
    // effect shows when the path empties.
    if (previewOffMeanwhile)
        model.setShowPreview(false);
    model.setItemPath({QStringLiteral("a")});
    QCOMPARE(model.pane(), whileOpen);
    model.setItemPath({});
    QCOMPARE(model.pane(), afterClose);
}

void TestAppModel::openingAPageClosesTheMenus()
{
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    model.setMenuFor(QStringLiteral("r1"));
    model.setMenuAttached(true);
    model.setItemPath({QStringLiteral("a")});
    QCOMPARE(model.menuFor(), std::nullopt);
    QVERIFY(!model.menuAttached());

    // A second page over the first changes no menu.
    model.setItemMenuOpen(true);
    model.setItemPath({QStringLiteral("a"), QStringLiteral("b")});
    QVERIFY(model.itemMenuOpen());
    // Going back to the empty path closes the item's menu, which belongs to a page that is no
    // longer there.
    model.setItemPath({});
    QVERIFY(!model.itemMenuOpen());
}

void TestAppModel::enteringTheSidebarPutsTheCursorOnThePlace()
{
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    const Place recent = Place::view(ViewID::recent());
    // The stops have to be set before the pane changes, so that the cursor has a stop for the
    // current place to land on.
    model.sidebarCursor().setStops(
        {SidebarStop::place(Place::everything()), SidebarStop::place(recent)});
    model.setPlace(recent);

    model.setPane(Pane::sidebar);
    QCOMPARE(model.sidebarCursor().cursor(), std::optional(SidebarStop::place(recent)));

    // Already in the sidebar: the cursor stays where the user moved it.
    model.sidebarCursor().move(-1);
    // The move went up one stop, from recent to everything. Storing the same pane again must not
    // repeat the entry step, which would throw the cursor back to recent.
    model.setPane(Pane::sidebar);
    QCOMPARE(model.sidebarCursor().cursor(),
             std::optional(SidebarStop::place(Place::everything())));
}

void TestAppModel::menuStoresClearTheHoveredRow()
{
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    // Each store writes back the value the model already has, so the hovered row must be cleared
    // on every store and not just on a change.
    const QList<std::function<void()>> stores {
        [&] { model.setMenuFor(model.menuFor()); },
        [&] { model.setMenuAttached(model.menuAttached()); },
        [&] { model.setItemMenuOpen(model.itemMenuOpen()); },
        [&] { model.setFolderPickerFor(model.folderPickerFor()); },
    };
    for (const auto &store : stores) {
        // Set anew in each round, since the store before it has cleared it.
        model.hoveredRow = QStringLiteral("r1");
        store();
        QCOMPARE(model.hoveredRow, std::nullopt);
    }
}

void TestAppModel::parkedLinkIsHandledDuringConstruction()
{
    // With no model to take them, the inbox keeps one link and the later replaces the earlier: the
    // path becomes "second" alone, not both.
    DeepLinkInbox::shared().deliver(DeepLink(DeepLink::Item {QStringLiteral("first")}));
    DeepLinkInbox::shared().deliver(DeepLink(DeepLink::Item {QStringLiteral("second")}));

    AppModelFixture fixture;
    AppModel &model = fixture.make();
    QCOMPARE(model.itemPath(), QStringList {QStringLiteral("second")});
    // The link must leave the inbox once handled, or the next model would open it again.
    QCOMPARE(DeepLinkInbox::shared().parked(), std::nullopt);
}

void TestAppModel::linksReachTheModelThroughTheInbox()
{
    {
        // The inner block ends the fixture and its model before the next link is delivered.
        AppModelFixture fixture;
        AppModel &model = fixture.make();
        DeepLinkInbox::shared().deliver(DeepLink(Place::settings()));
        // The place is compared with no event loop in between, so delivery has to reach the model
        // within the deliver() call.
        QCOMPARE(model.place(), std::optional(Place::settings()));
    }
    // Once the model is gone, links wait for the next one.
    DeepLinkInbox::shared().deliver(DeepLink(Place::plan()));
    // Taking the link, rather than looking at it with parked(), also empties the shared inbox for
    // whatever runs next.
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
    // A title that is present but empty counts as a title. Just a missing one falls through to the
    // address, and then to "Untitled".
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
    // Having a readAt time is what makes the reference read.
    detail.readAt = QStringLiteral("2026-01-01T00:00:00Z");
    const ItemRef ref = ItemRef::fromDetail(detail);
    QCOMPARE(ref.title, expected);
    QCOMPARE(ref.id, QStringLiteral("i1"));
    QCOMPARE(ref.state, QStringLiteral("archived"));
    QVERIFY(ref.isRead);
}

QTEST_GUILESS_MAIN(TestAppModel)
#include "tst_appmodel.moc"
