// The row actions menu, the item menu and the sort menu: their entries by the item's state and
// address, what the working entries do, and the sort menu against a list at the stand-in.

#include "appmodelfixture.h"
#include "uitest.h"

#include "appcore/itemlinks.h"
#include "library/itemmenu.h"
#include "library/itemmenus.h"
#include "library/rowmenu.h"
#include "library/sortmenu.h"
#include "state/listmodel.h"
#include "ui/clipboard.h"

#include <QActionGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

ItemRef item(const QString &state, bool read, std::optional<QUrl> url)
{
    // The fixed id i1 is what later checks look for in the item path and the request lines, so a
    // change here has to be made there too.
    return {QStringLiteral("i1"), QStringLiteral("Bread & butter"), state, read, std::move(url)};
}

// Tests dereference this directly for the expected clipboard text and opened address, so it must
// always hold a value.
const std::optional<QUrl> web = QUrl(QStringLiteral("https://bakery.example/bread"));

// Each entry as "title|symbol|hint", with "-" for a divider and "(off)" for an inert entry.
QStringList describe(const QList<MenuEntry> &entries)
{
    // An entry without a hint still gets its second bar, as in "Copy link|link|", while one with a
    // hint reads "Archive|archivebox|E". A missing hint and an empty one therefore look the same
    // here.
    QStringList lines;
    for (const MenuEntry &entry : entries) {
        if (entry.kind == MenuEntry::Kind::Divider) {
            lines << QStringLiteral("-");
            continue;
        }
        QString line = entry.title + u'|' + entry.symbol + u'|' + entry.hint.value_or(QString());
        if (entry.destructive)
            line += QStringLiteral("|destructive");
        // No expected list below contains this mark, so an entry that turns inert fails its
        // comparison.
        if (!entry.enabled)
            line += QStringLiteral(" (off)");
        lines << line;
    }
    return lines;
}

} // namespace

class TestItemMenus : public QObject
{
    Q_OBJECT

private slots:
    void rowMenu_data();
    void rowMenu();
    void itemMenu_data();
    void itemMenu();
    void visitOnlyForWebAddresses_data();
    void visitOnlyForWebAddresses();
    void workingEntries();
    void editEntriesRunTheEdits_data();
    void editEntriesRunTheEdits();
    void menuTextKeepsAmpersands();
    void sortMenuOfRecentlyViewed();
    void sortMenuOfOtherLists();
};

// The expected lists fix the order as well as the content. The address decides whether Visit and
// the closing divider with Copy link appear; the state decides between Archive and Restore and
// whether the trash entry is there.
void TestItemMenus::rowMenu_data()
{
    QTest::addColumn<ItemRef>("ref");
    QTest::addColumn<QStringList>("entries");
    const QString open = QStringLiteral("Open|arrow.up.right.square|↩");
    const QString visit = QStringLiteral("Visit the page|safari|O");
    const QString markRead = QStringLiteral("Mark as read|checkmark.circle|R");
    const QString markUnread = QStringLiteral("Mark as unread|circle|R");
    const QString folder = QStringLiteral("Add to folder…|folder.badge.plus|");
    const QString archive = QStringLiteral("Archive|archivebox|E");
    const QString restore = QStringLiteral("Restore|arrow.uturn.backward|U");
    const QString trash = QStringLiteral("Move to trash|trash|⌫|destructive");
    const QString copy = QStringLiteral("Copy link|link|");
    QTest::newRow("active, unread, address")
        << item("active", false, web)
        << QStringList {open, visit, markRead, folder, archive, trash, "-", copy};
    QTest::newRow("active, read, no address")
        << item("active", true, std::nullopt)
        << QStringList {open, markUnread, folder, archive, trash};
    // Restore takes the place of Archive, and an archived item can still go to the trash.
    QTest::newRow("archived") << item("archived", false, web)
                              << QStringList {open,    visit, markRead, folder,
                                              restore, trash, "-",      copy};
    // With neither a trash entry nor an address the menu ends at Restore, with no divider left
    // dangling.
    QTest::newRow("trashed") << item("trashed", true, std::nullopt)
                             << QStringList {open, markUnread, folder, restore};
    // The capital letter makes this differ from "active": states are matched exactly, and one that
    // is not recognised gets Restore but keeps the trash entry.
    QTest::newRow("unknown state restores") << item("Active", false, std::nullopt)
                                            << QStringList {open, markRead, folder, restore, trash};
}

void TestItemMenus::rowMenu()
{
    QFETCH(ItemRef, ref);
    QFETCH(QStringList, entries);
    AppModelFixture fixture;
    QCOMPARE(describe(ItemMenus::rowMenu(ref, fixture.make())), entries);
}

// These entries carry no key hints, so the hint field is empty throughout; for the trash entry
// that leaves two bars together before "destructive". The symbols for reading also differ from
// those of the row menu.
void TestItemMenus::itemMenu_data()
{
    QTest::addColumn<ItemRef>("ref");
    QTest::addColumn<QStringList>("entries");
    const QString open = QStringLiteral("Open|doc.text|");
    const QString visit = QStringLiteral("Visit the page|safari|");
    const QString markRead = QStringLiteral("Mark as read|envelope.open|");
    const QString markUnread = QStringLiteral("Mark as unread|envelope.badge|");
    const QString folder = QStringLiteral("Add to folder…|folder.badge.plus|");
    const QString archive = QStringLiteral("Archive|archivebox|");
    const QString restore = QStringLiteral("Restore|arrow.uturn.backward|");
    const QString trash = QStringLiteral("Move to trash|trash||destructive");
    const QString copy = QStringLiteral("Copy link|link|");
    const QString share = QStringLiteral("Share…|square.and.arrow.up|");
    QTest::newRow("active with address")
        << item("active", false, web)
        << QStringList {open, visit, markRead, folder, "-", archive, trash, "-", copy, share};
    // The first divider stays without an address, since it sets off the state entries; the second
    // goes along with Copy link and Share.
    QTest::newRow("no address") << item("active", true, std::nullopt)
                                << QStringList {open, markUnread, folder, "-", archive, trash};
    // Restore stands alone between the two dividers once Archive and the trash entry are gone.
    QTest::newRow("trashed") << item("trashed", false, web)
                             << QStringList {open,    visit, markRead, folder, "-",
                                             restore, "-",   copy,     share};
}

void TestItemMenus::itemMenu()
{
    QFETCH(ItemRef, ref);
    QFETCH(QStringList, entries);
    AppModelFixture fixture;
    QCOMPARE(describe(ItemMenus::itemMenu(ref, fixture.make(), {})), entries);
}

void TestItemMenus::visitOnlyForWebAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("visits");
    QTest::newRow("https") << "https://a.example/x" << true;
    QTest::newRow("http") << "http://a.example/x" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("custom scheme") << "mavix://item/1" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    // The scheme is acceptable here but the host is empty, so checking the scheme alone would not
    // be enough.
    QTest::newRow("no host") << "https:///x" << false;
}

void TestItemMenus::visitOnlyForWebAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, visits);
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    // The item has an address in every row, so a refusal comes from what the address is and not
    // from its absence.
    const ItemRef ref = item("active", false, QUrl(address));
    QCOMPARE(visitableURL(ref).has_value(), visits);
    // Both menus must agree with visitableURL, so neither can offer a visit that the function
    // refuses.
    for (const QList<MenuEntry> &entries :
         {ItemMenus::rowMenu(ref, model), ItemMenus::itemMenu(ref, model, {})}) {
        const bool offered = std::any_of(entries.begin(), entries.end(), [](const MenuEntry &e) {
            return e.title == QLatin1String("Visit the page");
        });
        QCOMPARE(offered, visits);
    }
}

void TestItemMenus::workingEntries()
{
    AppModelFixture fixture;
    // Set before the model is made; the clipboard check below relies on this handler.
    fixture.onCopyLink = copyLink;
    AppModel &model = fixture.make();
    const ItemRef ref = item("active", false, web);
    // Declared before the menus so that it is destroyed after them.
    QWidget anchor;
    RowMenu menu(ref, model, &anchor);
    // For an active, unread item with an address, Open is first, Visit is at index 1 and Copy link
    // is last; the positions used below depend on that order.
    const QList<QAction *> actions = menu.actions();
    QCOMPARE(actions.first()->text(), QStringLiteral("Open\t↩"));

    // A known text goes in first, so a link left on the clipboard by something else cannot make
    // the check pass.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    actions.last()->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(QGuiApplication::clipboard()->text(), web->toString());
    QVERIFY(!model.presentation().toast());
    // This has to come before the item is opened and visited below, after which i1 is among the
    // viewed items. Copying alone must not count as viewing.
    QVERIFY(AppModelSeed::viewedHere(model).isEmpty());

    for (QAction *action : actions) {
        // The whole text can be compared because this entry has no hint, and so no tab after its
        // title.
        if (action->text() == QStringLiteral("Add to folder…"))
            action->trigger();
    }
    QCoreApplication::processEvents();
    QCOMPARE(model.presentation().folderPickerFor(), ref);

    actions.first()->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(model.itemPath(), QStringList {"i1"});

    actions.at(1)->trigger(); // Visit the page
    QCoreApplication::processEvents();
    QCOMPARE(fixture.desktop.openedURLs, QList<QUrl> {*web});
    QVERIFY(AppModelSeed::viewedHere(model).contains(QStringLiteral("i1")));

    // The home page's menu shares the address through the sharing picker.
    ItemMenu homeMenu(ref, model, &anchor);
    homeMenu.actions().last()->trigger();
    QCoreApplication::processEvents();
    QVERIFY(anchor.findChild<QMenu *>(QString(), Qt::FindDirectChildrenOnly) != nullptr);
}

void TestItemMenus::editEntriesRunTheEdits_data()
{
    // The request column holds method, path and body separated by single spaces, for example PATCH
    // /api/items/i1 {"state":"archived"}. The two prefixes below end in a space for that reason.
    QTest::addColumn<bool>("homeMenu");
    QTest::addColumn<ItemRef>("ref");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("toast");
    const QString read = QStringLiteral("POST /api/items/i1/read ");
    const QString state = QStringLiteral("PATCH /api/items/i1 ");
    QTest::newRow("row: mark as read")
        << false << item("active", false, web) << "Mark as read" << read + R"({"read":true})"
        << "Marked as read";
    QTest::newRow("row: mark as unread")
        << false << item("active", true, web) << "Mark as unread" << read + R"({"read":false})"
        << "Marked as unread";
    QTest::newRow("row: archive") << false << item("active", false, web) << "Archive"
                                  << state + R"({"state":"archived"})"
                                  << "Archived";
    QTest::newRow("row: restore") << false << item("archived", false, web) << "Restore"
                                  << state + R"({"state":"active"})"
                                  << "Restored";
    QTest::newRow("row: trash") << false << item("active", false, web) << "Move to trash"
                                << state + R"({"state":"trashed"})"
                                << "Moved to trash";
    QTest::newRow("home: mark as read")
        << true << item("active", false, web) << "Mark as read" << read + R"({"read":true})"
        << "Marked as read";
    // Restore sends the state "active" from the trash just as it does from the archive.
    QTest::newRow("home: restore")
        << true << item("trashed", false, web) << "Restore" << state + R"({"state":"active"})"
        << "Restored";
    QTest::newRow("home: trash") << true << item("active", false, web) << "Move to trash"
                                 << state + R"({"state":"trashed"})"
                                 << "Moved to trash";
}

// The read toggle, Archive/Restore and Move to trash are choosable and run the app model's edits.
void TestItemMenus::editEntriesRunTheEdits()
{
    QFETCH(bool, homeMenu);
    QFETCH(ItemRef, ref);
    QFETCH(QString, title);
    QFETCH(QString, request);
    QFETCH(QString, toast);
    AppModelFixture fixture;
    // Prepares the answers for the same id that item() gives, ahead of the edit being triggered.
    fixture.answerEdits(QStringLiteral("i1"));
    AppModel &model = fixture.make();
    QWidget anchor;
    // Both menus are used only through their actions, so one base pointer serves for either. It is
    // declared after the anchor and so is destroyed first.
    std::unique_ptr<QMenu> menu;
    if (homeMenu)
        menu = std::make_unique<ItemMenu>(ref, model, &anchor);
    else
        menu = std::make_unique<RowMenu>(ref, model, &anchor);
    QAction *chosen = nullptr;
    for (QAction *action : menu->actions()) {
        // Cuts the text at the tab, so "Archive\tE" from the row menu and plain "Archive" from the
        // item menu both match "Archive".
        if (action->text().section(u'\t', 0, 0) == title)
            chosen = action;
    }
    // The pointer is still null if no entry had the title, and the test stops here instead of
    // triggering it.
    QVERIFY(chosen);
    QVERIFY(chosen->isEnabled());
    chosen->trigger();
    // The edit finishes asynchronously, so the toast is awaited. If none comes the test ends here,
    // before the next line dereferences it.
    QTRY_VERIFY(model.presentation().toast());
    QCOMPARE(model.presentation().toast()->text, toast);
    QCOMPARE(fixture.lastRequestLine(), request);
}

void TestItemMenus::menuTextKeepsAmpersands()
{
    MenuEntry entry;
    entry.title = QStringLiteral("R&D");
    entry.hint = QStringLiteral("E");
    // Qt reads a single ampersand in an action's text as a mnemonic marker, so it is doubled to
    // show as itself. The hint follows a tab, which a menu draws as the shortcut column.
    QCOMPARE(menuText(entry), QStringLiteral("R&&D\tE"));
}

void TestItemMenus::sortMenuOfRecentlyViewed()
{
    AppModelFixture fixture;
    fixture.service.route("GET", "/api/browse", pageAnswer(QStringList {"a"}, 1));
    AppModel &model = fixture.make();
    ListModel &list = model.list(ViewID::viewed());
    SortMenu sort(list, true);
    QCOMPARE(sort.title(), QStringLiteral("Last viewed"));
    QList<QAction *> choices = sort.choices()->actions();
    // Last viewed comes on top of the seven choices that other lists have, which moves Title A–Z
    // from index 5 to index 6.
    QCOMPARE(choices.size(), 8);
    QCOMPARE(choices.first()->text(), QStringLiteral("Last viewed"));
    QVERIFY(choices.first()->isChecked());

    choices.at(6)->trigger(); // Title A–Z
    QCOMPARE(list.sort(), ListSort(ListSort::title));
    QCOMPARE(sort.title(), QStringLiteral("Title A–Z"));
    QVERIFY(choices.at(6)->isChecked());
    QVERIFY(!choices.first()->isChecked());
    // One browse request in all: making the list and its menu asks for nothing, and the new sort
    // loads the list.
    QTRY_COMPARE(fixture.requestsTo("/api/browse"), 1);

    choices.first()->trigger();
    // Last viewed is this list's natural order and is held as no sort at all.
    QCOMPARE(list.sort(), std::nullopt);
    QCOMPARE(fixture.settings.value(QStringLiteral("mavix.sort.viewed")).toString(), QString());
    // Reading a key that was never written also gives an empty string, so only this line shows
    // that the choice of no sort was stored.
    QVERIFY(fixture.settings.contains(QStringLiteral("mavix.sort.viewed")));
    QVERIFY(choices.first()->isChecked());
}

void TestItemMenus::sortMenuOfOtherLists()
{
    AppModelFixture fixture;
    fixture.service.route("GET", "/api/browse", pageAnswer(QStringList {"a"}, 1));
    AppModel &model = fixture.make();
    ListModel &list = model.list(ViewID::topic(QStringLiteral("T1")));
    SortMenu sort(list, true);
    QStringList labels;
    for (QAction *action : sort.choices()->actions())
        labels << action->text();
    QCOMPARE(labels,
             (QStringList {"Saved at source, newest", "Saved at source, oldest",
                           "Added to Mavix, newest", "Added to Mavix, oldest", "Last saved again",
                           "Title A–Z", "Most opened"}));
    // A topic list starts with a sort of its own, unlike Recently viewed, which starts with none.
    QCOMPARE(sort.title(), QStringLiteral("Saved at source, newest"));
    // The sort is changed on the list and not through the menu, so the title and the check marks
    // have to follow the list. No choice here stands for an absent sort, hence the plain title and
    // nothing checked.
    list.setSort(std::nullopt);
    QCOMPARE(sort.title(), QStringLiteral("Sort"));
    for (QAction *action : sort.choices()->actions())
        QVERIFY(!action->isChecked());
    // Choosing the checked entry again keeps it checked: the list's sort did not change.
    list.setSort(ListSort::opened);
    sort.choices()->actions().last()->trigger();
    QVERIFY(sort.choices()->actions().last()->isChecked());

    SortMenu symbol(list, false);
    QCOMPARE(symbol.sizeHint(), QSize(28, 28));
    // Both menus show the same list and sort, so the difference in the pictures comes from the
    // constructor's flag.
    QVERIFY(render(&sort, false) != render(&symbol, false));
}

QTEST_MAIN(TestItemMenus)
#include "tst_itemmenus.moc"
