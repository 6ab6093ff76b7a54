// The item page's actions: what visit, primary and more hold for each kind of item, every field,
// and what running them sends to the service.

#include "appmodelfixture.h"

#include "item/itemactions.h"
#include "ui/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

// The share line below spells out the same address, so the two have to change together.
const QUrl webAddress(QStringLiteral("https://bakery.example/bread"));

// The state is a plain string, so a table can also pass one the model doesn't know. The id i1 is
// what the request paths are checked against.
ItemRef itemOf(const QString &state, bool read, std::optional<QUrl> url)
{
    return {QStringLiteral("i1"), QStringLiteral("Bread & butter"), state, read, std::move(url)};
}

// Every field but the run as one line: "id|label|symbol|help|hint|identifier|flags".
QString describe(const ItemAction &action)
{
    // Missing optional fields become "-", which keeps them apart from empty ones. An action
    // without flags ends in a bare "|", as the read line does; the trash action ends in "|d".
    QString flags;
    if (action.destructive)
        flags += u'd';
    if (action.prominent)
        flags += u'p';
    return QStringList {action.id,
                        action.label,
                        action.symbol,
                        action.help.value_or(QStringLiteral("-")),
                        action.hint.value_or(QStringLiteral("-")),
                        action.identifier.value_or(QStringLiteral("-")),
                        flags}
        .join(u'|');
}

QStringList describe(const QList<ItemAction> &actions)
{
    QStringList lines;
    for (const ItemAction &action : actions)
        lines << describe(action);
    return lines;
}

QStringList describe(const QList<ItemMoreEntry> &entries)
{
    QStringList lines;
    for (const ItemMoreEntry &entry : entries) {
        // The action is dereferenced just for its own kind, as the other kinds carry none. With no
        // default branch, a compiler can warn when a new kind isn't handled. Dividers become a
        // lone "-", so their place in the menu is compared too.
        switch (entry.kind) {
        case ItemMoreEntry::Kind::action:
            lines << describe(*entry.action);
            break;
        case ItemMoreEntry::Kind::share:
            lines << QStringLiteral("share ") + entry.url.toString();
            break;
        case ItemMoreEntry::Kind::divider:
            lines << QStringLiteral("-");
            break;
        }
    }
    return lines;
}

// These lines pin the wording, symbol and shortcut in one place. A shortcut may appear in the help
// text, as a hint, or in both as here.
const QString visitLine = QStringLiteral("visit|Visit page|safari|Visit page (O)|O|item.visit|p");
// Both directions share the id "read" and the identifier; label, symbol and help tell them apart.
const QString readLine
    = QStringLiteral("read|Mark as read|envelope.open|Mark as read (R)|-|item.read|");
const QString unreadLine
    = QStringLiteral("read|Mark as unread|envelope.badge|Mark as unread (R)|-|item.read|");
const QString archiveLine
    = QStringLiteral("archive|Archive|archivebox|Archive (E)|-|item.archive|");
// Restore takes the identifier of Archive, whose place it fills: no row of the catalog shows the
// two together.
const QString restoreLine
    = QStringLiteral("restore|Restore|arrow.uturn.backward|Restore (U)|-|item.archive|");
const QString folderLine = QStringLiteral("folder-more|Add to folder…|folder.badge.plus|-|A|-|");
const QString rereadLine = QStringLiteral("reread|Read again|arrow.clockwise|-|-|-|");
const QString copyLine = QStringLiteral("copy|Copy link|link|-|-|-|");
const QString shareLine = QStringLiteral("share https://bakery.example/bread");
const QString trashLine = QStringLiteral("trash|Move to trash|trash|-|⌫|-|d");

} // namespace

// The catalog test compares what is offered but can't compare what an action does, as the run is
// left out of its lines. The other tests therefore run the actions and look at requests, toasts,
// pages and the clipboard. Each builds its own fixture, so requests aren't counted across tests.
class TestItemActions : public QObject
{
    Q_OBJECT

private slots:
    void catalog_data();
    void catalog();
    void visitOnlyForWebAddresses();
    void runsSendWhatTheModelSends_data();
    void runsSendWhatTheModelSends();
    void trashGoesBackFromThePage();
    void readAgainReturnsBeforeItsAnswer();
    void copyLinkAndAddToFolder();
};

void TestItemActions::catalog_data()
{
    QTest::addColumn<ItemRef>("ref");
    QTest::addColumn<QStringList>("visit");
    QTest::addColumn<QStringList>("primary");
    QTest::addColumn<QStringList>("more");

    QTest::newRow("active, unread, address")
        << itemOf("active", false, webAddress) << QStringList {visitLine}
        << QStringList {readLine, archiveLine}
        << QStringList {folderLine, rereadLine, copyLine, shareLine, "-", trashLine};
    // Without an address the visit button goes, and so do Copy link and Share; the rest of the
    // menu keeps its order.
    QTest::newRow("active, read, no address")
        << itemOf("active", true, std::nullopt) << QStringList {}
        << QStringList {unreadLine, archiveLine}
        << QStringList {folderLine, rereadLine, "-", trashLine};
    QTest::newRow("archived, address")
        << itemOf("archived", false, webAddress) << QStringList {visitLine}
        << QStringList {readLine, restoreLine}
        << QStringList {folderLine, rereadLine, copyLine, shareLine, "-", trashLine};
    // An item already in the trash loses both the trash action and the divider before it, so the
    // menu doesn't end in a divider.
    QTest::newRow("trashed, read, address")
        << itemOf("trashed", true, webAddress) << QStringList {visitLine}
        << QStringList {unreadLine, restoreLine}
        << QStringList {folderLine, rereadLine, copyLine, shareLine};
    QTest::newRow("trashed, no address")
        << itemOf("trashed", false, std::nullopt) << QStringList {}
        << QStringList {readLine, restoreLine} << QStringList {folderLine, rereadLine};
    // States are compared with their case. "Active" isn't "active", so it gets Restore instead of
    // Archive, and it isn't "trashed", so it keeps the trash action.
    QTest::newRow("\"Active\" differs only in case")
        << itemOf("Active", false, std::nullopt) << QStringList {}
        << QStringList {readLine, restoreLine}
        << QStringList {folderLine, rereadLine, "-", trashLine};
}

void TestItemActions::catalog()
{
    QFETCH(ItemRef, ref);
    QFETCH(QStringList, visit);
    QFETCH(QStringList, primary);
    QFETCH(QStringList, more);
    AppModelFixture fixture;
    const ItemActions actions(ref, fixture.make());
    const std::optional<ItemAction> visitAction = actions.visit();
    // Turns the optional action into a list of one line or none, so that "no button" can be
    // written as an empty list in the table.
    QCOMPARE(visitAction ? QStringList {describe(*visitAction)} : QStringList {}, visit);
    QCOMPARE(describe(actions.primary()), primary);
    QCOMPARE(describe(actions.more()), more);
}

// An address a browser should not be handed gets no visit button.
void TestItemActions::visitOnlyForWebAddresses()
{
    AppModelFixture fixture;
    AppModel &model = fixture.make();
    for (const char *address : {"file:///etc/passwd", "javascript:alert(1)", "mailto:a@b.example"})
        QVERIFY2(!ItemActions(itemOf("active", false, QUrl(QString::fromLatin1(address))), model)
                      .visit(),
                 address);
    // Plain http counts as a web address too, not just https. This also shows that the refusals
    // above don't come from refusing everything.
    QVERIFY(ItemActions(itemOf("active", false, QUrl(QStringLiteral("http://a.example/"))), model)
                .visit());
}

void TestItemActions::runsSendWhatTheModelSends_data()
{
    QTest::addColumn<ItemRef>("ref");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("toast");
    // The space at the end parts the path from the body that each row appends, in the form
    // lastRequestLine gives.
    const QString read = QStringLiteral("POST /api/items/i1/read ");
    const QString state = QStringLiteral("PATCH /api/items/i1 ");
    QTest::newRow("read") << itemOf("active", false, webAddress) << "read"
                          << read + R"({"read":true})"
                          << "Marked as read";
    // The run sends the opposite of the item's read mark: an item that is read asks for false.
    QTest::newRow("unread") << itemOf("active", true, webAddress) << "read"
                            << read + R"({"read":false})"
                            << "Marked as unread";
    QTest::newRow("archive") << itemOf("active", false, webAddress) << "archive"
                             << state + R"({"state":"archived"})"
                             << "Archived";
    // Restoring from the trash leads to "active", the same state as for an archived item would be
    // named by its label.
    QTest::newRow("restore") << itemOf("trashed", false, webAddress) << "restore"
                             << state + R"({"state":"active"})"
                             << "Restored";
    QTest::newRow("trash") << itemOf("archived", false, webAddress) << "trash"
                           << state + R"({"state":"trashed"})"
                           << "Moved to trash";
}

void TestItemActions::runsSendWhatTheModelSends()
{
    QFETCH(ItemRef, ref);
    QFETCH(QString, id);
    QFETCH(QString, request);
    QFETCH(QString, toast);
    AppModelFixture fixture;
    fixture.answerEdits(QStringLiteral("i1"));
    const ItemActions actions(ref, fixture.make());
    // Gathers the actions from the buttons and the menu so that one lookup by id serves both.
    // Share entries and dividers hold no action and are passed over.
    QList<ItemAction> all = actions.primary();
    for (const ItemMoreEntry &entry : actions.more()) {
        if (entry.action)
            all << *entry.action;
    }
    const auto found
        = std::find_if(all.begin(), all.end(), [&](const ItemAction &a) { return a.id == id; });
    // Without this check a wrong id in the table would run through the end iterator.
    QVERIFY(found != all.end());
    found->run();
    QTRY_VERIFY(fixture.model->presentation().toast());
    QCOMPARE(fixture.model->presentation().toast()->text, toast);
    QCOMPARE(fixture.lastRequestLine(), request);
}

// Moving the page's item to the trash closes its page; the one under it shows again.
void TestItemActions::trashGoesBackFromThePage()
{
    AppModelFixture fixture;
    fixture.answerEdits(QStringLiteral("i1"));
    AppModel &model = fixture.make();
    // Opens two pages, so the path is i0, i1 and closing the upper one leaves something to see.
    model.open(QStringLiteral("i0"));
    model.open(QStringLiteral("i1"));
    const QList<ItemMoreEntry> more
        = ItemActions(itemOf("active", false, webAddress), model).more();
    QCOMPARE(more.last().action->id, QStringLiteral("trash"));
    more.last().action->run();
    // Checked straight after the run, without waiting: the page closes before the service has
    // answered the edit.
    QCOMPARE(model.itemPath(), QStringList {QStringLiteral("i0")});
    QTRY_COMPARE(fixture.requestsTo("/api/items/i1"), 1);
    QCOMPARE(fixture.lastRequestLine(),
             QStringLiteral(R"(PATCH /api/items/i1 {"state":"trashed"})"));
}

void TestItemActions::readAgainReturnsBeforeItsAnswer()
{
    AppModelFixture fixture;
    // The delay leaves time to look at the model between the run and the answer; with an instant
    // answer the two checks after the run would prove less.
    fixture.service.route("POST", "/api/items/i1/reread",
                          ScriptedResponse::empty().withDelay(std::chrono::milliseconds(300)));
    AppModel &model = fixture.make();
    const QList<ItemMoreEntry> more
        = ItemActions(itemOf("active", false, webAddress), model).more();
    // Guards the fixed position used below, so that a reordered menu fails here and not by running
    // another action.
    QCOMPARE(more.at(1).action->id, QStringLiteral("reread"));
    QSignalSpy rereads(&model, &AppModel::rereadFinished);
    more.at(1).action->run();
    QVERIFY(!model.presentation().toast());
    QCOMPARE(rereads.size(), 0);
    // Waits for the signal, after which the toast must already be there to read.
    QTRY_COMPARE(rereads.size(), 1);
    QCOMPARE(model.presentation().toast()->text, AppModel::rereadToastText);
    QCOMPARE(fixture.requestsTo("/api/items/i1/reread"), 1);
}

void TestItemActions::copyLinkAndAddToFolder()
{
    AppModelFixture fixture;
    // The fixture's hook is given the real copy function, so the test can look at the actual
    // clipboard.
    fixture.onCopyLink = copyLink;
    AppModel &model = fixture.make();
    // The space in the query has to reach the clipboard as %20, so that the copied text works as a
    // link when pasted.
    const ItemRef ref = itemOf("active", false, QUrl(QStringLiteral("https://a.example/x?q=a b")));
    const QList<ItemMoreEntry> more = ItemActions(ref, model).more();
    // Known text goes in first, so that a link left from elsewhere can't be taken for a copied
    // one.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    more.at(2).action->run();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://a.example/x?q=a%20b"));
    QVERIFY(!model.presentation().toast());

    // The action just records which item the picker is for. Nothing is sent until a folder has
    // been chosen.
    more.at(0).action->run();
    QCOMPARE(model.presentation().folderPickerFor(), ref);
    QVERIFY(fixture.service.requests().isEmpty());
}

// The clipboard test needs a running GUI application, which this macro sets up before the tests
// start.
QTEST_MAIN(TestItemActions)
#include "tst_itemactions.moc"
