// The Qt D-Bus read of a secret against a real Secret Service (a private gnome-keyring in its
// own D-Bus session, tests/support/with-keyring.sh), held to libsecret's answers on the same
// keyring (read here the way the keychain read before it went over Qt D-Bus): found, missing,
// several items, other groups, bytes that are not text, a locked collection and a service that
// answers late; and no service at all. Also what the default collection would take.

#include "client/secretservicereader.h"
#include "core/mavixconfig.h"
#include "scopedenvironment.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QProcess>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

// GLib names a struct field "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <csignal>
#include <future>

using namespace mavix;
using Outcome = SecretServiceReader::Outcome;

// Makes the types known to Qt's meta-type system, so that they can be test data columns and be
// read back with QFETCH. The macro must stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(Outcome)
Q_DECLARE_METATYPE(StoreOutcome)

namespace {

// One item to put into the keyring before a read. An unset group leaves the attribute out
// altogether, which is not the same as an empty group.
struct StoredItem
{
    std::optional<QString> group;
    // Bytes and not a QString, because some rows store what is not valid UTF-8.
    QByteArray secret;
};

// Used for storing, for libsecret's search and for the reader alike. If they differed, the rows
// that expect no item would pass without testing anything.
const QString readerAccount = QStringLiteral("session");

// Sends one call to the keyring over Qt's shared session bus connection and blocks until the reply
// or a timeout. A failure comes back as an error message, so callers have to look at the type or
// accept default values.
QDBusMessage secretCall(const QString &path, const QString &interface, const QString &method,
                        const QList<QVariant> &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"),
                                                          path, interface, method);
    message.setArguments(arguments);
    return QDBusConnection::sessionBus().call(message);
}

QDBusObjectPath defaultCollection()
{
    const QDBusMessage reply = secretCall(QStringLiteral("/org/freedesktop/secrets"),
                                          QStringLiteral("org.freedesktop.Secret.Service"),
                                          QStringLiteral("ReadAlias"), {QStringLiteral("default")});
    // After a failed call there is no object path to take, and the result is an empty path.
    // lockDefaultCollection checks for that.
    return reply.arguments().value(0).value<QDBusObjectPath>();
}

} // namespace

class TestSecretServiceReader : public QObject
{
    Q_OBJECT

private:
    // Owned reference, opened in initTestCase and released in cleanupTestCase. It stays null when
    // the private keyring is missing.
    SecretService *m_service = nullptr;

    // Writes through libsecret and not through the program's own code, with no schema, so that a
    // test can choose the attributes and bytes freely.
    void storeRaw(const StoredItem &stored)
    {
        // The table frees its keys and values itself, which is why insert hands it copies made
        // with g_strdup.
        GHashTable *attributes = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
        const auto insert = [attributes](const char *name, const QString &value) {
            g_hash_table_insert(attributes, g_strdup(name), g_strdup(value.toUtf8().constData()));
        };
        insert("service", MavixConfig::keychainService);
        insert("account", readerAccount);
        if (stored.group)
            insert("group", *stored.group);
        // The length is passed along, so the bytes need not end in a zero or be text.
        SecretValue *value
            = secret_value_new(stored.secret.constData(), stored.secret.size(), "text/plain");
        const bool done
            = secret_service_store_sync(m_service, nullptr, attributes, SECRET_COLLECTION_DEFAULT,
                                        "raw", value, nullptr, nullptr);
        // Both are released before QVERIFY, which returns from the function at once when it fails.
        secret_value_unref(value);
        g_hash_table_unref(attributes);
        QVERIFY(done);
    }

    // libsecret's answer: the first unlocked item whose group is exactly the one asked for,
    // its bytes as strict UTF-8.
    std::optional<QString> libsecretRead(const std::optional<QString> &group) const
    {
        GHashTable *query = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
        g_hash_table_insert(query, g_strdup("service"),
                            g_strdup(MavixConfig::keychainService.toUtf8().constData()));
        g_hash_table_insert(query, g_strdup("account"),
                            g_strdup(readerAccount.toUtf8().constData()));
        if (group)
            g_hash_table_insert(query, g_strdup("group"), g_strdup(group->toUtf8().constData()));
        // SECRET_SEARCH_ALL returns all the matches and not just the first. No unlock flag is
        // given, so locked items are listed as locked and no prompt appears.
        GList *found = secret_service_search_sync(m_service, nullptr, query, SECRET_SEARCH_ALL,
                                                  nullptr, nullptr);
        g_hash_table_unref(query);
        std::optional<QString> text;
        for (GList *entry = found; entry && !text; entry = entry->next) {
            auto *item = SECRET_ITEM(entry->data);
            GHashTable *attributes = secret_item_get_attributes(item);
            const auto *itemGroup
                = static_cast<const char *>(g_hash_table_lookup(attributes, "group"));
            // A search also returns items that carry more attributes than were asked for, so a
            // query without a group finds grouped items too. Hence the exact check here: no group
            // asked for means no group on the item, and an empty group does not match a missing
            // one. It must come before the unref below, as itemGroup points into the table.
            const bool ours = group ? itemGroup && group->toUtf8() == itemGroup : !itemGroup;
            g_hash_table_unref(attributes);
            // The search did not load the secrets, so each has to be fetched before it can be
            // read. A locked item or a failed load moves on to the next match.
            if (!ours || secret_item_get_locked(item)
                || !secret_item_load_secret_sync(item, nullptr, nullptr))
                continue;
            SecretValue *value = secret_item_get_secret(item);
            gsize size = 0;
            const char *data = secret_value_get(value, &size);
            // Stateless makes a sequence cut off at the end an error instead of keeping it for a
            // next call. ConvertInitialBom keeps a leading byte-order mark as a character, where
            // the decoder would otherwise swallow it.
            QStringDecoder decoder(QStringDecoder::Utf8,
                                   QStringDecoder::Flag::Stateless
                                       | QStringDecoder::Flag::ConvertInitialBom);
            // decode works lazily, and assigning to a QString is what runs it. That has to happen
            // before value is released, since data points into it, and before hasError is asked.
            const QString decoded = decoder.decode(QByteArrayView(data, qsizetype(size)));
            secret_value_unref(value);
            // Bytes that are not UTF-8 end the search with no answer, and later matches are not
            // tried. Leaving by break still reaches the freeing of the list.
            if (decoder.hasError())
                break;
            text = decoded;
        }
        g_list_free_full(found, g_object_unref);
        return text;
    }

    // Both ways of reading agree, and the reader's outcome is the one expected.
    void compareWithLibsecret(const std::optional<QString> &group, Outcome expected) const
    {
        // The value alone can't tell a missing item from a locked one, as both give nullopt, so
        // the outcome is compared as well.
        const SecretServiceReader::Result fast = SecretServiceReader(readerAccount, group).read();
        QCOMPARE(fast.value, libsecretRead(group));
        QCOMPARE(fast.outcome, expected);
    }

    // Locks with the standard call. Unlocking takes a session and the master password, because the
    // standard way could open a prompt that nobody answers here.
    static void lockDefaultCollection(bool locked)
    {
        const QDBusObjectPath collection = defaultCollection();
        QVERIFY(!collection.path().isEmpty());
        if (locked) {
            const QDBusMessage reply = secretCall(
                QStringLiteral("/org/freedesktop/secrets"),
                QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"),
                {QVariant::fromValue(QList<QDBusObjectPath> {collection})});
            QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
            return;
        }
        // The keyring's own way to unlock with its password (tests/support/with-keyring.sh
        // gives it one line feed), without a prompt.
        const QDBusMessage opened = secretCall(
            QStringLiteral("/org/freedesktop/secrets"),
            QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("OpenSession"),
            {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))});
        // The reply holds the algorithm's output first and the session's path second. The session
        // belongs to the connection that opened it, so the unlock call must use the same one, as
        // secretCall does.
        const auto session = opened.arguments().value(1).value<QDBusObjectPath>();
        QDBusArgument master;
        master.beginStructure();
        // A secret travels as a structure in this fixed order: session, parameters, value and
        // content type. The parameters stay empty because a "plain" session does not encrypt.
        master << session << QByteArray() << QByteArray("\n") << QStringLiteral("text/plain");
        master.endStructure();
        const QDBusMessage reply = secretCall(
            QStringLiteral("/org/freedesktop/secrets"),
            QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"),
            QStringLiteral("UnlockWithMasterPassword"),
            {QVariant::fromValue(collection), QVariant::fromValue(master)});
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
    }

    // Searches by service alone, without an account, so it finds grouped and ungrouped items
    // alike.
    void removeAllItems()
    {
        GHashTable *query = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
        g_hash_table_insert(query, g_strdup("service"),
                            g_strdup(MavixConfig::keychainService.toUtf8().constData()));
        GList *found = secret_service_search_sync(m_service, nullptr, query, SECRET_SEARCH_ALL,
                                                  nullptr, nullptr);
        g_hash_table_unref(query);
        for (GList *entry = found; entry; entry = entry->next)
            secret_item_delete_sync(SECRET_ITEM(entry->data), nullptr, nullptr);
        g_list_free_full(found, g_object_unref);
    }

private slots:
    void initTestCase()
    {
        // Never write to a keyring someone uses.
        if (qgetenv("MAVIX_PRIVATE_KEYRING") != "1")
            QSKIP("needs a private keyring: run through tests/support/with-keyring.sh");
        // Opens the session for passing secrets right away, so a service that can't provide one
        // shows up here and not in the middle of a test.
        m_service = secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr,
                                             SECRET_SERVICE_OPEN_SESSION, nullptr, nullptr);
        QVERIFY2(m_service, "no Secret Service in the private session");
    }

    void cleanupTestCase()
    {
        // Also runs after a skip, when there is nothing to release.
        if (m_service)
            g_object_unref(m_service);
    }

    // Runs before each test function and each data row, so an item left by one row can't answer
    // the next.
    void init() { removeAllItems(); }

    void answersAsLibsecret_data()
    {
        QTest::addColumn<QList<StoredItem>>("stored");
        QTest::addColumn<std::optional<QString>>("group");
        QTest::addColumn<Outcome>("outcome");
        const std::optional<QString> none;
        const std::optional<QString> shared(u"AB12.codes.brenz.mavix.shared"_qs);
        QTest::newRow("found") << QList<StoredItem> {{none, "tok_1"}} << none << Outcome::found;
        QTest::newRow("found in a group")
            << QList<StoredItem> {{shared, "tok_1"}} << shared << Outcome::found;
        QTest::newRow("non-ASCII") << QList<StoredItem> {{none, u"tökén ✓ 🙂"_qs.toUtf8()}}
                                   << none << Outcome::found;
        // The mark is part of the secret and must come back in the value, not be stripped.
        QTest::newRow("byte-order mark")
            << QList<StoredItem> {{none, "\xEF\xBB\xBFtok"}} << none << Outcome::found;
        // An empty secret counts as found with an empty text, which differs from having no value.
        QTest::newRow("empty secret") << QList<StoredItem> {{none, ""}} << none << Outcome::found;
        QTest::newRow("missing") << QList<StoredItem> {} << none << Outcome::none;
        QTest::newRow("several items")
            << QList<StoredItem> {{none, "first"}, {none, "second"}, {none, "third"}} << none
            << Outcome::found;
        // The grouped item matches the service and account, so only the check of its group keeps
        // it from being returned.
        QTest::newRow("only another group's")
            << QList<StoredItem> {{shared, "theirs"}} << none << Outcome::none;
        // Here the group asked for is an empty string, while the stored item has no group
        // attribute at all.
        QTest::newRow("only an ungrouped one") << QList<StoredItem> {{none, "theirs"}}
                                               << std::optional<QString>(u""_qs) << Outcome::none;
        QTest::newRow("ours among others")
            << QList<StoredItem> {{shared, "theirs"}, {none, "ours"}} << none << Outcome::found;
        // 0xC3 opens a two-byte sequence, but 0x28 can't continue it. The item exists, yet the
        // expected outcome is none.
        QTest::newRow("not UTF-8")
            << QList<StoredItem> {{none, "\xC3\x28"}} << none << Outcome::none;
    }
    void answersAsLibsecret()
    {
        QFETCH(QList<StoredItem>, stored);
        QFETCH(std::optional<QString>, group);
        QFETCH(Outcome, outcome);
        for (const StoredItem &item : stored)
            storeRaw(item);
        compareWithLibsecret(group, outcome);
    }

    void lockedCollectionIsNotRead()
    {
        storeRaw({std::nullopt, "tok_1"});
        lockDefaultCollection(true);
        // Unlocks again even when a check below fails. A collection left locked would spoil the
        // tests that follow.
        const auto unlock = qScopeGuard([] { lockDefaultCollection(false); });
        compareWithLibsecret(std::nullopt, Outcome::locked);
        // An item of another group is no reason to unlock.
        QCOMPARE(SecretServiceReader(readerAccount, u"other"_qs).read().outcome, Outcome::none);
        QCOMPARE(SecretServiceReader::defaultCollectionState(), StoreOutcome::locked);
    }

    void unlockedCollectionTakesItems()
    {
        // Tests run in the order they are declared, so this also relies on the test before it
        // having unlocked the collection.
        QCOMPARE(SecretServiceReader::defaultCollectionState(), StoreOutcome::stored);
    }

    void withoutService_data()
    {
        QTest::addColumn<QString>("busAddress"); // empty: no bus configured at all
        QTest::newRow("no bus configured") << QString();
        QTest::newRow("bus gone") << QStringLiteral("unix:path=/nonexistent/mavix-bus");
        QTest::newRow("bus without a keyring") << QStringLiteral("bare");
    }
    void withoutService()
    {
        QFETCH(QString, busAddress);
        // The real keyring holds a matching item, so a read that still reached it would answer
        // found and fail the test.
        storeRaw({std::nullopt, "tok_1"});

        // Holds the bare bus's configuration and socket, and also serves as the runtime directory
        // below.
        QTemporaryDir folder;
        QProcess bareBus;
        if (busAddress == u"bare") {
            // A session bus of its own that knows no services to start.
            QFile config(folder.filePath("bus.conf"));
            QVERIFY(config.open(QIODevice::WriteOnly));
            config.write("<busconfig><type>session</type><listen>unix:tmpdir="
                         + folder.path().toUtf8()
                         + "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                           "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                           "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>");
            config.close();
            // With unix:tmpdir the daemon picks the socket's name itself, so the address has to be
            // read from its output.
            bareBus.start("dbus-daemon",
                          {"--nofork", "--print-address=1", "--config-file=" + config.fileName()});
            QVERIFY(bareBus.waitForStarted());
            // Waits for a complete line, since reading too early could give only part of the
            // address.
            QTRY_VERIFY(bareBus.canReadLine());
            busAddress = QString::fromUtf8(bareBus.readLine().trimmed());
        }
        // Declared after the process and the folder, so the bus is stopped before either is
        // destroyed. In the rows that start no bus it has nothing to stop.
        const auto stopBus = qScopeGuard([&bareBus] {
            bareBus.kill();
            bareBus.waitForFinished();
        });

        const test::ScopedEnvironment address(
            "DBUS_SESSION_BUS_ADDRESS",
            busAddress.isEmpty() ? std::nullopt : std::optional(busAddress.toUtf8()));
        // Clients may fall back to a socket named bus in the runtime directory when no address is
        // set. Pointing it at this folder keeps them from finding the real session bus that way.
        const test::ScopedEnvironment runtime("XDG_RUNTIME_DIR", folder.path().toUtf8());
        // libsecret's side is tst_keychainwithoutservice's: GLib keeps the one session bus this
        // process already has, whatever the address says now.
        const SecretServiceReader::Result result = SecretServiceReader(readerAccount, {}).read();
        QCOMPARE(result.outcome, Outcome::noService);
        QCOMPARE(result.value, std::nullopt);
        QCOMPARE(SecretServiceReader::defaultCollectionState(), StoreOutcome::noKeyring);
    }

    // A keyring that stops answering for a while: the read waits and then gives the answer.
    void slowServiceAnswersLate()
    {
        storeRaw({std::nullopt, "tok_late"});
        const uint keyringPid = QDBusConnection::sessionBus().interface()->servicePid(
            QStringLiteral("org.freedesktop.secrets"));
        // kill with a process id of 0 signals the caller's own process group, so without a valid
        // id the test would stop itself.
        QVERIFY(keyringPid > 0);

        // The monitor has to be listening before the read begins, or it could miss the call the
        // test waits for.
        QProcess monitor;
        monitor.start("dbus-monitor",
                      {"interface='org.freedesktop.Secret.Service',"
                       "member='SearchItems'"});
        QVERIFY(monitor.waitForStarted());
        QByteArray seen;
        // Output arrives in pieces, so it is collected and the whole is searched. A text split
        // over two reads is still found.
        const auto monitorSaw = [&monitor, &seen](const QByteArray &text) {
            seen += monitor.readAllStandardOutput();
            return seen.contains(text);
        };
        // The monitor reports its own name first: then it is listening.
        QTRY_VERIFY(monitorSaw("NameAcquired"));

        // The stopped keyring keeps its name on the bus, so a call is still delivered but gets no
        // answer.
        QCOMPARE(::kill(pid_t(keyringPid), SIGSTOP), 0);
        // Covers leaving the test early. After the SIGCONT further down, a second one does nothing
        // to a running process.
        const auto resume = qScopeGuard([keyringPid] { ::kill(pid_t(keyringPid), SIGCONT); });
        // Needs a thread of its own because the read blocks. With a deferred launch it would not
        // begin before get.
        auto read = std::async(std::launch::async,
                               [] { return SecretServiceReader(readerAccount, {}).read(); });
        // Only the keyring is stopped, not the bus, so the monitor still sees the request. This
        // makes certain that it went out while no answer was possible.
        QTRY_VERIFY(monitorSaw("member=SearchItems"));
        // A wait of zero only asks for the state: timeout means the read has begun and has not
        // returned.
        QCOMPARE(read.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
        ::kill(pid_t(keyringPid), SIGCONT);

        const SecretServiceReader::Result result = read.get();
        QCOMPARE(result.outcome, Outcome::found);
        QCOMPARE(result.value, u"tok_late"_qs);
        monitor.kill();
        monitor.waitForFinished();
    }
};

// Runs with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestSecretServiceReader)
#include "tst_secretservicereader.moc"
