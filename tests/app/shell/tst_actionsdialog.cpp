// The item actions dialog: which buttons an item gets, and what each does through the app
// model when the root view presents it.

#include "appmodelfixture.h"
#include "uitest.h"

#include "shell/actionsdialog.h"
#include "shell/rootview.h"
#include "ui/clipboard.h"
#include "ui/mavixbutton.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

using Action = ActionsDialog::Action;

// Makes ItemRef a metatype, so that it can be a column of test data and be read with QFETCH. The
// macro belongs outside any namespace, hence the full name.
Q_DECLARE_METATYPE(mavix::ItemRef)

namespace {

// The id is always "i1", which the request paths and activity checks below rely on. Without an
// address the url stays unset, and that is what removes the Visit and Copy buttons.
ItemRef item(const QString &state, bool read, bool withURL)
{
    ItemRef ref {QStringLiteral("i1"), QStringLiteral("A page"), state, read, std::nullopt};
    if (withURL)
        ref.url = QUrl(QStringLiteral("https://example.com/a b?q=1"));
    return ref;
}

// buttons() works from the item alone, so the list can be checked without a dialog or an app
// model.
QStringList labels(const ItemRef &ref)
{
    QStringList list;
    for (const ActionsDialog::Button &button : ActionsDialog::buttons(ref))
        list << button.label;
    return list;
}

} // namespace

// The tests take two routes. Those about presenting and closing set the item on the presentation
// state and let the root view put up the dialog; those about a single effect build the dialog
// directly and read the app model, the clipboard or the recorded requests.
class TestActionsDialog : public QObject
{
    Q_OBJECT

private slots:
    void buttonsFollowTheItem_data();
    void buttonsFollowTheItem();
    void onlyTrashIsDestructive();
    void eachButtonClosesTheDialog_data();
    void eachButtonClosesTheDialog();
    void openOpensTheItem();
    void addToFolderHandsOverToThePicker();
    void copyLinkLeavesOnlyTheAddress();
    void editButtonsRunTheEdits_data();
    void editButtonsRunTheEdits();
    void visitOpensThePageAndTellsTheService();
    void titleFallsBackToActions();
    void renders();
};

void TestActionsDialog::buttonsFollowTheItem_data()
{
    QTest::addColumn<ItemRef>("ref");
    QTest::addColumn<QStringList>("expected");
    // The rows fix these rules: Archive is for "active" and Restore for any other state; Move to
    // trash is missing only for "trashed"; Visit and Copy need an address; the read button names
    // the opposite of the present state.
    const QString open = QStringLiteral("Open"), visit = QStringLiteral("Visit the page"),
                  read = QStringLiteral("Mark as read"), unread = QStringLiteral("Mark as unread"),
                  folder = QStringLiteral("Add to folder…"), archive = QStringLiteral("Archive"),
                  restore = QStringLiteral("Restore"), trash = QStringLiteral("Move to trash"),
                  copy = QStringLiteral("Copy link"), cancel = QStringLiteral("Cancel");
    QTest::newRow("active, unread, with an address")
        << item(QStringLiteral("active"), false, true)
        << QStringList {open, visit, read, folder, archive, trash, copy, cancel};
    QTest::newRow("no address") << item(QStringLiteral("active"), true, false)
                                << QStringList {open, unread, folder, archive, trash, cancel};
    QTest::newRow("archived") << item(QStringLiteral("archived"), false, false)
                              << QStringList {open, read, folder, restore, trash, cancel};
    QTest::newRow("trashed") << item(QStringLiteral("trashed"), false, true)
                             << QStringList {open, visit, read, folder, restore, copy, cancel};
    // With a capital the state is neither "active" nor "trashed", so the item gets Restore and
    // still keeps Move to trash.
    QTest::newRow("state compared exactly")
        << item(QStringLiteral("Active"), false, false)
        << QStringList {open, read, folder, restore, trash, cancel};
}

void TestActionsDialog::buttonsFollowTheItem()
{
    QFETCH(ItemRef, ref);
    QFETCH(QStringList, expected);
    QCOMPARE(labels(ref), expected);
    AppModelFixture fixture(std::nullopt);
    ActionsDialog dialog(fixture.make(), ref);
    // Ties the dialog to the list: each listed action must have a widget with the same label.
    for (const ActionsDialog::Button &button : ActionsDialog::buttons(ref))
        QCOMPARE(dialog.button(button.action)->text(), button.label);
}

void TestActionsDialog::onlyTrashIsDestructive()
{
    // Equality checks both directions: trash has to be marked, and the other seven buttons of this
    // item must not be.
    for (const ActionsDialog::Button &button :
         ActionsDialog::buttons(item(QStringLiteral("active"), false, true)))
        QCOMPARE(button.destructive, button.action == Action::trash);
}

void TestActionsDialog::eachButtonClosesTheDialog_data()
{
    // These are the eight buttons of the active item used below. Restore has no row because such
    // an item offers Archive in its place.
    QTest::addColumn<Action>("action");
    QTest::newRow("open") << Action::open;
    QTest::newRow("visit") << Action::visit;
    QTest::newRow("add to folder") << Action::addToFolder;
    QTest::newRow("copy link") << Action::copyLink;
    QTest::newRow("read toggle") << Action::toggleRead;
    QTest::newRow("archive") << Action::archive;
    QTest::newRow("trash") << Action::trash;
    QTest::newRow("cancel") << Action::cancel;
}

void TestActionsDialog::eachButtonClosesTheDialog()
{
    QFETCH(Action, action);
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    RootView root(model);
    root.show();
    // Setting the item is enough to bring the dialog up. The root view follows the presentation
    // state at once, so no waiting is needed before the dialog is fetched.
    model.presentation().setActionsFor(item(QStringLiteral("active"), false, true));
    auto *dialog = qobject_cast<ActionsDialog *>(root.actionsDialog());
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    dialog->button(action)->click();
    // The state and the widget must both be gone. The checks go through the root view and not
    // through the local pointer, whose dialog may have been deleted by the click.
    QVERIFY(!model.presentation().actionsFor());
    QVERIFY(!root.actionsDialog());
}

void TestActionsDialog::openOpensTheItem()
{
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    RootView root(model);
    root.show();
    model.presentation().setActionsFor(item(QStringLiteral("active"), false, false));
    // choose() is called directly, which tests the action without going through a button.
    qobject_cast<ActionsDialog *>(root.actionsDialog())->choose(Action::open);
    QCOMPARE(model.itemPath(), QStringList {QStringLiteral("i1")});
}

// The dialog is gone before the picker comes up: one sheet at a time.
void TestActionsDialog::addToFolderHandsOverToThePicker()
{
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    RootView root(model);
    root.show();
    const ItemRef ref = item(QStringLiteral("active"), false, false);
    model.presentation().setActionsFor(ref);
    qobject_cast<ActionsDialog *>(root.actionsDialog())->choose(Action::addToFolder);
    // The whole item is handed over and not just its id, and this happens within choose(), since
    // nothing is awaited before the checks.
    QCOMPARE(model.presentation().folderPickerFor(), ref);
    QVERIFY(!root.actionsDialog());
    QVERIFY(root.folderPickerSheet());
}

void TestActionsDialog::copyLinkLeavesOnlyTheAddress()
{
    AppModelFixture fixture;
    // Hooked in before make() builds the model, so that the dialog's copy reaches the real
    // clipboard.
    fixture.onCopyLink = copyLink;
    AppModel &model = fixture.make();
    // A known earlier text makes a copy that does nothing fail, whatever the clipboard held before
    // the test.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    ActionsDialog dialog(model, item(QStringLiteral("active"), false, true));
    dialog.choose(Action::copyLink);
    // Fetched after the copy, because the clipboard owns this object and it may not outlive a
    // change of contents.
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // The space in the item's address comes out as %20, so the copied text is the encoded form.
    // The checks after it make sure that plain text is the only form offered, without HTML or a
    // URL list.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://example.com/a%20b?q=1"));
    QVERIFY(!data->hasHtml());
    QVERIFY(!data->hasUrls());
}

void TestActionsDialog::editButtonsRunTheEdits_data()
{
    QTest::addColumn<ItemRef>("ref");
    QTest::addColumn<Action>("action");
    // A request is written as method, path and body on one line. The body carries the new value:
    // an unread item sends "read":true, and restoring an archived one sends the state "active".
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("toast");
    QTest::newRow("mark as read") << item(QStringLiteral("active"), false, false)
                                  << Action::toggleRead
                                  << QStringLiteral(R"(POST /api/items/i1/read {"read":true})")
                                  << QStringLiteral("Marked as read");
    QTest::newRow("archive") << item(QStringLiteral("active"), true, false) << Action::archive
                             << QStringLiteral(R"(PATCH /api/items/i1 {"state":"archived"})")
                             << QStringLiteral("Archived");
    QTest::newRow("restore") << item(QStringLiteral("archived"), false, false) << Action::restore
                             << QStringLiteral(R"(PATCH /api/items/i1 {"state":"active"})")
                             << QStringLiteral("Restored");
    QTest::newRow("trash") << item(QStringLiteral("active"), false, false) << Action::trash
                           << QStringLiteral(R"(PATCH /api/items/i1 {"state":"trashed"})")
                           << QStringLiteral("Moved to trash");
}

void TestActionsDialog::editButtonsRunTheEdits()
{
    QFETCH(ItemRef, ref);
    QFETCH(Action, action);
    QFETCH(QString, request);
    QFETCH(QString, toast);
    AppModelFixture fixture;
    // The edit's answer has to be scripted before the button is pressed.
    fixture.answerEdits(QStringLiteral("i1"));
    AppModel &model = fixture.make();
    ActionsDialog dialog(model, ref);
    // click() does nothing on a disabled button, so this check gives a clear failure in place of a
    // toast that never comes.
    QVERIFY(dialog.button(action)->isEnabled());
    dialog.button(action)->click();
    // The edit finishes through the event loop. The toast is waited for first, and only then are
    // its text and the last request read.
    QTRY_VERIFY(model.presentation().toast());
    QCOMPARE(model.presentation().toast()->text, toast);
    QCOMPARE(fixture.lastRequestLine(), request);
}

void TestActionsDialog::visitOpensThePageAndTellsTheService()
{
    AppModelFixture fixture;
    // The visit also reports to the service, so that request needs an answer of its own.
    fixture.service.route("POST", "/api/activity", ScriptedResponse::json(200, QByteArray("{}")));
    AppModel &model = fixture.make();
    ActionsDialog dialog(model, item(QStringLiteral("active"), false, true));
    dialog.choose(Action::visit);
    // The fixture's desktop records the address, which lets the test count the pages opened.
    QCOMPARE(fixture.desktop.openedURLs.size(), 1);
    QCOMPARE(fixture.desktop.openedURLs.first().host(), QStringLiteral("example.com"));
    // The item counts as viewed as soon as choose() returns, before the service has been heard
    // from; the request itself is waited for on the next line.
    QVERIFY(AppModelSeed::viewedHere(model).contains(QStringLiteral("i1")));
    QTRY_COMPARE(fixture.requestsTo("/api/activity"), 1);
    const QByteArray body = fixture.service.requests().last().body;
    // Looks for the two fields separately, so their order in the JSON does not matter. The body is
    // printed if either is missing.
    QVERIFY2(body.contains("\"kind\":\"open\"") && body.contains("\"item_id\":\"i1\""), body);
}

void TestActionsDialog::titleFallsBackToActions()
{
    AppModelFixture fixture(std::nullopt);
    ItemRef ref = item(QStringLiteral("active"), false, false);
    // An item can come without a title, and the window title would otherwise be empty.
    ref.title.clear();
    ActionsDialog dialog(fixture.make(), ref);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Actions"));
}

void TestActionsDialog::renders()
{
    Sheet sheet;
    AppModelFixture fixture(std::nullopt);
    AppModel &model = fixture.make();
    for (const bool dark : {false, true}) {
        // A new dialog for each appearance over the one app model, which drawing does not change.
        ActionsDialog dialog(model, item(QStringLiteral("active"), false, true));
        const QImage image = render(&dialog, dark);
        QVERIFY(drawnIn(image, dark));
        const QString name = QStringLiteral("actions-%1")
                                 .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
        savePng(image, name);
        sheet.add(image, name);
    }
    sheet.save(QStringLiteral("sheet-actions"), 2);
}

QTEST_MAIN(TestActionsDialog)
#include "tst_actionsdialog.moc"
