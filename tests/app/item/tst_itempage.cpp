// The item page and its top bar at the stand-in service: where the top bar's item comes from
// (the store, a listed row, nothing), its buttons, the "More" menu on Presentation::itemMenuOpen
// and its entries, and renders of the page with the menu open.

#include "appmodelfixture.h"
#include "testsupport.h"
#include "uitest.h"

#include "item/detailactionbars.h"
#include "item/itemdetailview.h"
#include "item/itempage.h"
#include "state/itemstore.h"
#include "state/listmodel.h"
#include "ui/elidedtext.h"
#include "ui/iconbutton.h"
#include "ui/popovermenu.h"
#include "ui/popoverpresenter.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

const QString itemID = QStringLiteral("itm_01");

QByteArray detailWithout(const QString &key)
{
    QJsonObject detail = QJsonDocument::fromJson(fixture("records/item-detail.json")).object();
    detail.insert(QStringLiteral("icon_url"), QJsonValue::Null);
    detail.insert(QStringLiteral("image_url"), QJsonValue::Null);
    if (!key.isEmpty())
        detail.insert(key, QJsonValue::Null);
    return QJsonDocument(detail).toJson(QJsonDocument::Compact);
}

// The names of the top bar's buttons that show, in order.
QStringList shownButtons(const ItemTopBar &bar)
{
    QStringList names;
    for (QAbstractButton *button : bar.findChildren<QAbstractButton *>())
        if (button->isVisibleTo(&bar) && !button->objectName().isEmpty())
            names << button->objectName();
    return names;
}

} // namespace

class TestItemPage : public QObject
{
    Q_OBJECT

private slots:
    void topBarBySource_data();
    void topBarBySource();
    void moreMenuFollowsTheFlag();
    void moreEntries_data();
    void moreEntries();
    void renders();
};

void TestItemPage::topBarBySource_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("buttons");
    const QStringList all {"item.back", "item.visit",   "item.folder",
                           "item.read", "item.archive", "item.more"};
    QTest::newRow("store") << "store"
                           << "A post" << all;
    QTest::newRow("store, no address")
        << "store, no address"
        << "A post"
        << QStringList {"item.back", "item.folder", "item.read", "item.archive", "item.more"};
    QTest::newRow("list row") << "list row"
                              << "ITM_01" << all;
    QTest::newRow("list row listed after the bar") << "list row later"
                                                   << "ITM_01" << all;
    QTest::newRow("none") << "none"
                          << "" << QStringList {"item.back"};
}

// The top bar's item: the cached detail, else a listed row (also one listed once the bar is
// up), else only the back button.
void TestItemPage::topBarBySource()
{
    QFETCH(QString, source);
    QFETCH(QString, title);
    QFETCH(QStringList, buttons);
    AppModelFixture fixture;
    fixture.service.route("GET", "/api/browse", pageAnswer(QStringList {itemID}, 1));
    AppModel &model = fixture.make();
    if (source.startsWith(QLatin1String("store"))) {
        fixture.service.route(
            "GET", "/api/items/itm_01",
            ScriptedResponse::json(200,
                                   detailWithout(source.endsWith("address")
                                                     ? QStringLiteral("canonical_url")
                                                     : QString())));
        model.items().ensure(itemID, true);
        QTRY_VERIFY(model.items().cached(itemID));
    } else if (source == QLatin1String("list row")) {
        ListModel &list = model.list(ViewID::everything());
        list.reload();
        QTRY_VERIFY(model.row(itemID));
    }
    ListModel &loading = model.list(ViewID::everything());
    ItemTopBar bar(model, itemID);
    bar.resize(900, PanelTopBar::barHeight);
    bar.show();
    if (source == QLatin1String("list row later")) {
        QCOMPARE(shownButtons(bar), QStringList {"item.back"});
        loading.reload();
    }
    QTRY_COMPARE(bar.title()->text(), title);
    QTRY_COMPARE(shownButtons(bar), buttons);
    QCOMPARE(bar.backButton()->toolTip(), "Back (Esc)");
    QCOMPARE(bar.backButton()->accessibleName(), "Back");
    QTest::mouseClick(bar.backButton(), Qt::LeftButton);
}

// "More" is open exactly while itemMenuOpen is true: set from elsewhere it opens, the button
// toggles it, and Escape closes it and clears the flag.
void TestItemPage::moreMenuFollowsTheFlag()
{
    AppModelFixture fixture;
    fixture.service.route("GET", "/api/items/itm_01",
                          ScriptedResponse::json(200, detailWithout({})));
    AppModel &model = fixture.make();
    model.open(itemID);
    ItemPage page(model, itemID);
    page.resize(1000, 600);
    page.show();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    ItemTopBar *bar = page.topBar();
    QTRY_VERIFY(bar->moreButton()->isVisible());

    model.openItemMenu(*bar->item());
    QVERIFY(model.presentation().itemMenuOpen());
    QTRY_VERIFY(bar->menu()->menu());
    QVERIFY(bar->moreButton()->isOn());
    PopoverMenu *menu = bar->menu()->menu();
    QTRY_VERIFY(menu->isVisible());
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!bar->menu()->menu());
    QVERIFY(!model.presentation().itemMenuOpen());
    QVERIFY(!bar->moreButton()->isOn());
    // The key dispatcher has its Escape back: it leaves the page.
    QVERIFY(model.handleKey(QStringLiteral("escape")));
    QVERIFY(model.itemPath().isEmpty());

    QTest::mouseClick(bar->moreButton(), Qt::LeftButton);
    QVERIFY(model.presentation().itemMenuOpen());
    QTRY_VERIFY(bar->menu()->menu());
    model.presentation().setItemMenuOpen(false);
    QTRY_VERIFY(!bar->menu()->menu());
}

void TestItemPage::moreEntries_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("withAddress");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("active, address")
        << "active" << true
        << QStringList {"Add to folder…", "Read again", "Copy link", "Share…", "", "Move to trash"};
    QTest::newRow("trashed, no address")
        << "trashed" << false << QStringList {"Add to folder…", "Read again"};
}

// The menu's entries: the actions' titles, the share entry (with its identifier) only for an
// item with an address, the trash entry destructive; an action entry has no identifier.
void TestItemPage::moreEntries()
{
    QFETCH(QString, state);
    QFETCH(bool, withAddress);
    QFETCH(QStringList, titles);
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    ItemRef item {itemID, QStringLiteral("A post"), state, false,
                  withAddress ? std::optional(QUrl(QStringLiteral("https://example.org/post")))
                              : std::nullopt};
    QList<QUrl> shared;
    const QList<MenuEntry> entries = DetailActionBars::moreEntries(
        ItemActions(item, model), [&shared](const QUrl &url) { shared << url; });
    QStringList shownTitles;
    for (const MenuEntry &entry : entries) {
        shownTitles << entry.title;
        if (entry.title == QStringLiteral("Share…")) {
            QCOMPARE(entry.identifier, "item.share");
            QCOMPARE(entry.symbol, "square.and.arrow.up");
            entry.action();
        } else {
            QVERIFY(entry.identifier.isEmpty());
        }
        QCOMPARE(entry.destructive, entry.title == QLatin1String("Move to trash"));
    }
    QCOMPARE(shownTitles, titles);
    QCOMPARE(shared.size(), withAddress ? 1 : 0);
}

// The page with "More" open, light and dark: the page's render with the menu drawn where it
// hangs.
void TestItemPage::renders()
{
    StillMotion still;
    QList<QImage> images;
    for (const bool dark : {false, true}) {
        AppModelFixture fixture;
        fixture.service.route("GET", "/api/items/itm_01",
                              ScriptedResponse::json(200, detailWithout({})));
        AppModel &model = fixture.make();
        model.open(itemID);
        ItemPage page(model, itemID);
        page.resize(1040, 640);
        QImage image = render(&page, dark);
        QTRY_VERIFY(page.detailView()->page());
        QTRY_VERIFY(page.topBar()->moreButton()->isVisible());
        image = render(&page, dark);
        savePng(image, QStringLiteral("itempage-%1").arg(dark ? "dark" : "light"));
        model.presentation().setItemMenuOpen(true);
        QTRY_VERIFY(page.topBar()->menu()->menu());
        PopoverMenu *menu = page.topBar()->menu()->menu();
        menu->setPalette(page.palette());
        QTRY_VERIFY(menu->isVisible());
        QPainter painter(&image);
        painter.drawImage(menu->mapToGlobal(QPoint()) - page.mapToGlobal(QPoint()), grab(menu));
        painter.end();
        QVERIFY(drawnIn(image, dark));
        savePng(image, QStringLiteral("itempage-more-%1").arg(dark ? "dark" : "light"));
        images << image;
        model.presentation().setItemMenuOpen(false);
    }
    QVERIFY(images.first() != images.last());
}

QTEST_MAIN(TestItemPage)
#include "tst_itempage.moc"
