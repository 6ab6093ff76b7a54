// The desktop search providers on a private session bus, called over the bus as the shell and
// the runner call them.

#include "desktopsearch/desktopsearch.h"
#include "desktopsearch/runneradaptor.h"
#include "desktopsearch/searchindex.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mavix;

namespace {

const QString shellInterface = QStringLiteral("org.gnome.Shell.SearchProvider2");
const QString runnerInterface = QStringLiteral("org.kde.krunner1");

// The domain is the same for the items made here; tests vary the id, the title and the link, which
// are what searches and results show.
SearchableItem entry(const QString &id, const QString &title, const QString &url)
{
    SearchableItem item;
    item.id = id;
    item.domain = QStringLiteral("codes.brenz.mavix.items");
    item.title = title;
    item.url = QUrl(url);
    return item;
}

// The index, the providers on the test's session bus, and a second connection that calls them
// the way another program would.
struct Fixture
{
    // Notes whether registration worked instead of checking it here: a failed QVERIFY only returns
    // from the function it stands in, so the test would run on. Tests check the flag first.
    Fixture()
    {
        index.add({entry("a", "Fresh Pasta", "https://www.recipes.example.com/pasta"),
                   entry("b", "Crème brûlée", "https://example.org/dessert")});
        registered = search.registerOn(QDBusConnection::sessionBus());
    }

    // Sends one call and waits for its answer, letting this thread serve it meanwhile.
    QDBusMessage call(const QString &interface, const QString &method,
                      const QVariantList &arguments)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(
            DesktopSearch::busName, DesktopSearch::objectPath, interface, method);
        message.setArguments(arguments);
        // The provider lives on this same thread. A blocking call would stop the event loop that
        // has to serve it, so the call is sent without waiting and the loop runs until the answer
        // is in.
        QDBusPendingCall pending = caller.asyncCall(message);
        // On a timeout the caller gets an empty message, whose type is neither a reply nor an
        // error and whose arguments are missing.
        if (!QTest::qWaitFor([&] { return pending.isFinished(); }))
            return {};
        return pending.reply();
    }

    // The order of these members matters. The index needs the directory's path, and the search
    // refers to the index and, through its actions, to the two lists. Members are destroyed in
    // reverse, so the search goes before what it uses.
    QTemporaryDir dir;
    SearchIndex index {dir.filePath("search-index.json")};
    QStringList openedItems;
    QStringList searches;
    DesktopSearch search {
        index,
        DesktopSearchActions {[this](const QString &id) { openedItems.append(id); },
                              [this](const QString &text) {
                                  searches.append(text);
                              }}};
    // A connection under its own name, apart from the shared sessionBus() that the providers are
    // registered on, so calls come from a different bus client.
    QDBusConnection caller
        = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("caller"));
    bool registered = false;
};

} // namespace

// Tests make their own Fixture and verify that it registered. The bus name is given back when the
// fixture goes, which lets the following test claim it again.
class TestDesktopSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip in initTestCase() skips the whole class, so a machine without a session bus
        // reports no failures.
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus");
    }

    void shellFindsShowsAndOpens()
    {
        Fixture f;
        QVERIFY(f.registered);
        // "CREME" has to find "Crème brûlée", so neither case nor accents count in a match.
        const QDBusMessage initial
            = f.call(shellInterface, "GetInitialResultSet", {QStringList {"CREME"}});
        QCOMPARE(initial.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(initial.arguments().value(0).toStringList(), QStringList {"b"});

        // The first list holds the ids found so far and the second the new terms; of a and b, just
        // a has "pasta".
        const QDBusMessage narrowed = f.call(shellInterface, "GetSubsearchResultSet",
                                             {QStringList {"a", "b"}, QStringList {"pasta"}});
        QCOMPARE(narrowed.arguments().value(0).toStringList(), QStringList {"a"});

        // An id that is no longer indexed is left out of the answer rather than returned as an
        // empty entry: two ids in, one description out.
        const QDBusMessage metas
            = f.call(shellInterface, "GetResultMetas", {QStringList {"a", "gone"}});
        // Nested types arrive as an undecoded QDBusArgument, which qdbus_cast turns into the list.
        const auto list
            = qdbus_cast<QList<QVariantMap>>(metas.arguments().value(0).value<QDBusArgument>());
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.at(0).value("id").toString(), "a");
        QCOMPARE(list.at(0).value("name").toString(), "Fresh Pasta");
        QCOMPARE(list.at(0).value("description").toString(), "recipes.example.com");

        // The time is written 0u because D-Bus calls are matched by argument type: the method
        // takes an unsigned number, and a plain 0 would be sent as a signed one.
        f.call(shellInterface, "ActivateResult", {"a", QStringList {"pasta"}, 0u});
        // The terms reach the program as one text, joined by a space.
        f.call(shellInterface, "LaunchSearch", {QStringList {"fresh", "pasta"}, 0u});
        QCOMPARE(f.openedItems, QStringList {"a"});
        QCOMPARE(f.searches, QStringList {"fresh pasta"});
    }

    void runnerFindsAndOpens()
    {
        Fixture f;
        QVERIFY(f.registered);
        const QDBusMessage actions = f.call(runnerInterface, "Actions", {});
        QCOMPARE(actions.type(), QDBusMessage::ReplyMessage);
        // The signature of an array is known even when it is empty, so this holds whatever actions
        // are listed.
        QCOMPARE(actions.signature(), "a(sss)");

        // The runner sends one text, which is split into words. "example" is in the links of both
        // items and "dessert" just in b's, so a single match shows that the words must all be
        // found, and that links are searched as well as titles.
        const QDBusMessage reply = f.call(runnerInterface, "Match", {"example dessert"});
        QCOMPARE(reply.signature(), "a(sssida{sv})");
        const auto matches
            = qdbus_cast<QList<RunnerMatch>>(reply.arguments().value(0).value<QDBusArgument>());
        QCOMPARE(matches.size(), 1);
        QCOMPARE(matches.at(0).id, "b");
        QCOMPARE(matches.at(0).text, "Crème brûlée");
        QCOMPARE(matches.at(0).properties.value("subtext").toString(), "example.org");

        f.call(runnerInterface, "Run", {"b", ""});
        QCOMPARE(f.openedItems, QStringList {"b"});
    }

    // The window that a result raises may come forward: the runner's token and the shell's time
    // of the click reach the program before the item opens; a time of 0 is none.
    void activationReachesTheProgramFirst()
    {
        Fixture f;
        QVERIFY(f.registered);
        QList<QPair<ActivationToken, int>> tokens; // with the items opened before it
        // Stores how many items were open when the token came. A count of 0 for the first and 1
        // for the second proves that the token was handed over before its own item opened.
        f.search.onActivation([&](const ActivationToken &token) {
            tokens.append({token, int(f.openedItems.size())});
        });
        f.call(runnerInterface, "SetActivationToken", {"kwin-token-7"});
        f.call(runnerInterface, "Run", {"b", ""});
        f.call(shellInterface, "ActivateResult", {"a", QStringList {"pasta"}, 4321u});
        f.call(shellInterface, "ActivateResult", {"a", QStringList {"pasta"}, 0u});
        QCOMPARE(f.openedItems, QStringList({"b", "a", "a"}));
        // Three items open but two tokens arrive, because the last call has a time of 0.
        QCOMPARE(tokens.size(), 2);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(tokens.at(0).first, (ActivationToken {"kwin-token-7", {}, {}}));
        QCOMPARE(tokens.at(0).second, 0);
        // The runner's token was used up by Run: this one carries the shell's time alone.
        QCOMPARE(tokens.at(1).first, (ActivationToken {{}, {}, 4321}));
        QCOMPARE(tokens.at(1).second, 1);
    }

    // Any program on the bus may call: only indexed ids open, and wrong calls get errors.
    void strangersCannotOpenOtherItems_data()
    {
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<bool>("error");
        // An unknown id gets a normal reply and opens nothing; an error is kept for calls that
        // don't fit the interface, by argument type or by method name.
        QTest::newRow("shell, unknown id")
            << shellInterface << "ActivateResult" << QVariantList {"x", QStringList(), 0u} << false;
        QTest::newRow("runner, unknown id")
            << runnerInterface << "Run" << QVariantList {"x", ""} << false;
        QTest::newRow("wrong argument types")
            << shellInterface << "GetInitialResultSet" << QVariantList {42} << true;
        QTest::newRow("unknown method") << runnerInterface << "Teleport" << QVariantList {} << true;
    }
    void strangersCannotOpenOtherItems()
    {
        QFETCH(QString, interface);
        QFETCH(QString, method);
        QFETCH(QVariantList, arguments);
        QFETCH(bool, error);
        Fixture f;
        QVERIFY(f.registered);
        const QDBusMessage reply = f.call(interface, method, arguments);
        QCOMPARE(reply.type() == QDBusMessage::ErrorMessage, error);
        QVERIFY(f.openedItems.isEmpty());
    }

    // Calls read the index kept in memory, not the file; the index's own writes replace it.
    void theIndexIsReadOnceAndFollowsItsWrites()
    {
        Fixture f;
        QVERIFY(f.registered);
        const QStringList pasta {"pasta"};
        QCOMPARE(f.call(shellInterface, "GetInitialResultSet", {pasta})
                     .arguments()
                     .value(0)
                     .toStringList(),
                 QStringList {"a"});

        QFile file(f.index.filePath());
        // Opening for writing empties the file, so from here on it holds no items, while the index
        // in memory still answers with a.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{}");
        file.close();
        QCOMPARE(f.call(shellInterface, "GetInitialResultSet", {pasta})
                     .arguments()
                     .value(0)
                     .toStringList(),
                 QStringList {"a"});

        QVERIFY(f.index.add({entry("c", "Pasta salad", "https://example.org/salad")}));
        // The order is part of the check: c comes before a.
        QCOMPARE(f.call(shellInterface, "GetInitialResultSet", {pasta})
                     .arguments()
                     .value(0)
                     .toStringList(),
                 (QStringList {"c", "a"}));
        // A fresh index reads the file: a, b and c are there, so add() wrote out the items in
        // memory and not just the new one on top of the emptied file.
        QCOMPARE(SearchIndex(f.index.filePath()).items().size(), 3);
    }

    // Past the caps a call's terms and ids are ignored, so a huge call costs no more than a
    // full one.
    void callsAreCapped()
    {
        Fixture f;
        QVERIFY(f.registered);
        // Exactly as long as a term may be, so a longer term that is cut to the cap equals this
        // title.
        const QString longTitle(DesktopSearch::maxTermLength, QLatin1Char('q'));
        QVERIFY(f.index.add({entry("long", longTitle, "https://example.org/q")}));

        // Fills the cap with a term that a matches, then adds one that nothing matches. Were the
        // extra term read, no item would have all the terms and the answer would be empty.
        QStringList terms(DesktopSearch::maxTerms, QStringLiteral("pasta"));
        terms.append(QStringLiteral("nowhere"));
        QCOMPARE(f.call(shellInterface, "GetInitialResultSet", {terms})
                     .arguments()
                     .value(0)
                     .toStringList(),
                 QStringList {"a"});
        // Beyond the cap stands "nowhere"; cut there, the term is the title itself and finds the
        // item.
        const QString longTerm = longTitle + QStringLiteral("nowhere");
        QCOMPARE(f.call(shellInterface, "GetInitialResultSet", {QStringList {longTerm}})
                     .arguments()
                     .value(0),
                 QStringList {"long"});

        // The same words as one text: the cap also holds for the words the runner's query is split
        // into.
        const QDBusMessage reply = f.call(runnerInterface, "Match", {terms.join(QLatin1Char(' '))});
        const auto matches
            = qdbus_cast<QList<RunnerMatch>>(reply.arguments().value(0).value<QDBusArgument>());
        QCOMPARE(matches.size(), 1);

        // Repeated ids aren't merged: the same id three times over the cap gives exactly maxIds
        // descriptions.
        const QStringList ids(3 * DesktopSearch::maxIds, QStringLiteral("a"));
        const QDBusMessage metas = f.call(shellInterface, "GetResultMetas", {ids});
        QCOMPARE(qdbus_cast<QList<QVariantMap>>(metas.arguments().value(0).value<QDBusArgument>())
                     .size(),
                 DesktopSearch::maxIds);
    }

    void theNameIsGivenBack()
    {
        {
            // The inner block ends the fixture's life before the second look at the bus, so it is
            // the destructor that must release the name.
            Fixture f;
            QVERIFY(f.registered);
            QVERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(
                DesktopSearch::busName));
        }
        QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(
            DesktopSearch::busName));
    }
};

QTEST_GUILESS_MAIN(TestDesktopSearch)
#include "tst_desktopsearch.moc"
