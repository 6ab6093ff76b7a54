// Runs against a real Secret Service: a private gnome-keyring in its own D-Bus session
// (tests/support/with-keyring.sh). The keyring is read and written here through libsecret
// directly, independently of the stores.

#include "client/keychainstore.h"
#include "core/mavixconfig.h"

#include <QTest>

// GLib names a struct field "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <atomic>
#include <ranges>
#include <thread>
#include <vector>

using namespace mavix;

// Lets the group be a column of the test table. As an optional, "no group" and "empty group"
// remain two different rows.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// What the keyring holds for one item of our service.
struct RawItem
{
    QString account;
    // nullopt means the item has no group attribute at all; an empty string means it has one with
    // an empty value.
    std::optional<QString> group;
    QByteArray secret;
};

// The table frees its keys and values with g_free, so whatever goes in must be allocated by GLib
// and belong to the table alone. insert() meets this by copying both strings.
GHashTable *newAttributes()
{
    return g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
}

void insert(GHashTable *attributes, const char *name, const QString &value)
{
    g_hash_table_insert(attributes, g_strdup(name), g_strdup(value.toUtf8().constData()));
}

std::optional<QString> attribute(GHashTable *attributes, const char *name)
{
    if (const auto *value = static_cast<const char *>(g_hash_table_lookup(attributes, name)))
        return QString::fromUtf8(value);
    return std::nullopt;
}

} // namespace

class TestKeychainStore : public QObject
{
    Q_OBJECT

private:
    // Stays null when initTestCase() skips. cleanupTestCase() runs even then, hence its check
    // before the unref.
    SecretService *m_service = nullptr;

    // Searches by service alone, so items of both stores and of every group come back and a stray
    // extra item shows in the count. Errors are not reported: a failed search gives a null list,
    // which reads as no items.
    QList<RawItem> rawItems() const
    {
        GHashTable *query = newAttributes();
        insert(query, "service", MavixConfig::keychainService);
        // Without SECRET_SEARCH_ALL only one match would come back, and without
        // SECRET_SEARCH_LOAD_SECRETS the items would arrive without their secrets.
        GList *found = secret_service_search_sync(
            m_service, nullptr, query,
            SecretSearchFlags(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS), nullptr, nullptr);
        g_hash_table_unref(query);

        QList<RawItem> items;
        for (GList *entry = found; entry; entry = entry->next) {
            auto *item = SECRET_ITEM(entry->data);
            GHashTable *attributes = secret_item_get_attributes(item);
            RawItem raw {attribute(attributes, "account").value_or(QString()),
                         attribute(attributes, "group"),
                         {}};
            g_hash_table_unref(attributes);
            if (SecretValue *value = secret_item_get_secret(item)) {
                gsize size = 0;
                const char *data = secret_value_get(value, &size);
                // Copies by length, since the bytes may be invalid as text, and does so before the
                // unref that may free them.
                raw.secret = QByteArray(data, qsizetype(size));
                secret_value_unref(value);
            }
            items.append(raw);
        }
        g_list_free_full(found, g_object_unref);
        return items;
    }

    QList<RawItem> rawItems(const QString &account) const
    {
        QList<RawItem> items = rawItems();
        items.removeIf([&](const RawItem &item) { return item.account != account; });
        return items;
    }

    // Puts an item in the keyring past the stores, so that tests can plant bytes which saving a
    // QString would not produce. The attributes must match what the stores search for; otherwise
    // load() finds nothing, and a test that expects nothing passes for the wrong reason.
    void storeRaw(const QString &account, const std::optional<QString> &group,
                  const QByteArray &bytes)
    {
        GHashTable *attributes = newAttributes();
        insert(attributes, "service", MavixConfig::keychainService);
        insert(attributes, "account", account);
        if (group)
            insert(attributes, "group", *group);
        SecretValue *value = secret_value_new(bytes.constData(), bytes.size(), "text/plain");
        GError *error = nullptr;
        const bool stored
            = secret_service_store_sync(m_service, nullptr, attributes, SECRET_COLLECTION_DEFAULT,
                                        "raw", value, nullptr, &error);
        // Everything is released before the QVERIFY, which returns from the function on failure.
        secret_value_unref(value);
        g_hash_table_unref(attributes);
        g_clear_error(&error);
        QVERIFY(stored);
    }

    // Deletes the items of this service in all accounts and groups; other items in the keyring
    // stay.
    void removeAllItems()
    {
        GHashTable *query = newAttributes();
        insert(query, "service", MavixConfig::keychainService);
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
        m_service = secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr,
                                             SECRET_SERVICE_OPEN_SESSION, nullptr, nullptr);
        QVERIFY2(m_service, "no Secret Service in the private session");
    }

    void cleanupTestCase()
    {
        if (m_service)
            g_object_unref(m_service);
    }

    // Qt Test runs this before each test function and each data row, so the exact item counts
    // below start from zero.
    void init() { removeAllItems(); }

    void saveAndLoad_data()
    {
        QTest::addColumn<std::optional<QString>>("group");
        QTest::addColumn<QString>("value");
        const std::optional<QString> none;
        QTest::newRow("no group") << none << "tok_123";
        QTest::newRow("empty group") << std::optional<QString>(u""_qs) << "tok_123";
        QTest::newRow("shared group")
            << std::optional<QString>(u"AB12.codes.brenz.mavix.shared"_qs) << "tok_123";
        QTest::newRow("non-ASCII") << none << u"tökén ✓ 🙂"_qs;
        // A stored empty value must load as empty text, not as nullopt.
        QTest::newRow("empty value") << none << QString();
        // The mark is part of the value: decoding must not strip it and return "tok".
        QTest::newRow("byte-order mark") << none << u"\uFEFFtok"_qs;
    }
    void saveAndLoad()
    {
        QFETCH(std::optional<QString>, group);
        QFETCH(QString, value);

        KeychainSessionStore session(group);
        QCOMPARE(session.load(), std::nullopt);
        session.save(value);
        QCOMPARE(session.load(), std::optional<QString>(value));
        // Another store with the same group sees the same item.
        QCOMPARE(KeychainSessionStore(group).load(), std::optional<QString>(value));

        const QList<RawItem> items = rawItems();
        QCOMPARE(items.size(), 1);
        QCOMPARE(items[0].account, u"session"_qs);
        QCOMPARE(items[0].group, group);
        QCOMPARE(items[0].secret, value.toUtf8()); // the bare UTF-8 bytes

        KeychainDeviceIDStore device(group);
        device.save(value);
        QCOMPARE(device.load(), std::optional<QString>(value));
        QCOMPARE(rawItems(u"device"_qs).size(), 1);
    }

    void secondSaveReplacesFirst()
    {
        KeychainSessionStore session(KeychainSessionStore::defaultGroup());
        session.save("first");
        session.save("second");
        QCOMPARE(session.load(), u"second"_qs);
        const QList<RawItem> items = rawItems();
        QCOMPARE(items.size(), 1);
        QCOMPARE(items[0].secret, QByteArray("second"));

        KeychainDeviceIDStore device(std::nullopt);
        device.save("d1");
        device.save("d2");
        QCOMPARE(device.load(), u"d2"_qs);
        QCOMPARE(rawItems(u"device"_qs).size(), 1);
    }

    void clearRemovesTheToken()
    {
        KeychainSessionStore session(std::nullopt);
        session.clear(); // nothing stored: nothing happens
        session.save("tok");
        session.clear();
        QCOMPARE(session.load(), std::nullopt);
        QVERIFY(rawItems().isEmpty());
        session.clear();
        QCOMPARE(session.load(), std::nullopt);
    }

    void accountsKeptApart()
    {
        const auto group = std::optional<QString>(u"G.codes.brenz.mavix.shared"_qs);
        KeychainSessionStore session(group);
        KeychainDeviceIDStore device(group);
        session.save("token");
        device.save("device-1");
        QCOMPARE(session.load(), u"token"_qs);
        QCOMPARE(device.load(), u"device-1"_qs);

        // Signing out leaves the device id in place.
        session.clear();
        QCOMPARE(session.load(), std::nullopt);
        QCOMPARE(device.load(), u"device-1"_qs);
        session.save("token-2");
        QCOMPARE(device.load(), u"device-1"_qs);
        QCOMPARE(rawItems().size(), 2);
    }

    // A Secret Service search matches items that have at least the given attributes, so a search
    // by service and account alone also finds items with a group. A store without a group has to
    // tell them apart, and this test fails if it loads, replaces or clears another group's item.
    void groupsKeptApart()
    {
        const std::vector<std::optional<QString>> groups {std::nullopt, u""_qs, u"A"_qs, u"B"_qs};
        // Gives each group its own text: "no-group" for nullopt, "in-" for the empty group, "in-A"
        // for A. A mixed-up item therefore shows in the comparison.
        const auto valueFor = [](const std::optional<QString> &group) {
            return group ? u"in-"_qs + *group : u"no-group"_qs;
        };
        for (const auto &group : groups)
            KeychainSessionStore(group).save(valueFor(group));
        for (const auto &group : groups)
            QCOMPARE(KeychainSessionStore(group).load(), valueFor(group));
        QCOMPARE(rawItems().size(), 4);

        // Saving or clearing without a group touches only the item without one.
        KeychainSessionStore(std::nullopt).save("no-group-2");
        QCOMPARE(rawItems().size(), 4);
        KeychainSessionStore(std::nullopt).clear();
        QCOMPARE(KeychainSessionStore(std::nullopt).load(), std::nullopt);
        // drop(1) leaves out the nullopt entry that was just cleared; the empty group, A and B
        // must still hold their values.
        for (const auto &group : groups | std::views::drop(1))
            QCOMPARE(KeychainSessionStore(group).load(), valueFor(group));

        KeychainSessionStore(u"A"_qs).clear();
        QCOMPARE(KeychainSessionStore(u"A"_qs).load(), std::nullopt);
        QCOMPARE(KeychainSessionStore(u"B"_qs).load(), u"in-B"_qs);
        QCOMPARE(KeychainSessionStore(u""_qs).load(), u"in-"_qs);
    }

    // Four ways to break UTF-8: 0xFF never occurs in it, 0xC3 opens a two-byte sequence that is
    // cut off, C0 AF is a two-byte form of "/" (0x2F) where one byte is required, and ED A0 80
    // encodes the surrogate U+D800.
    void bytesNotUtf8LoadAsNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("invalid byte") << QByteArray("tok\xff");
        QTest::newRow("cut-off sequence") << QByteArray("tok\xc3");
        QTest::newRow("overlong form") << QByteArray("\xc0\xaf");
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80");
    }
    void bytesNotUtf8LoadAsNothing()
    {
        QFETCH(QByteArray, bytes);
        storeRaw(u"session"_qs, std::nullopt, bytes);
        storeRaw(u"device"_qs, u"G"_qs, bytes);
        // Shows that both items exist, so the nullopt results come from the bytes and not from a
        // missing item.
        QCOMPARE(rawItems().size(), 2);
        QCOMPARE(KeychainSessionStore(std::nullopt).load(), std::nullopt);
        QCOMPARE(KeychainDeviceIDStore(u"G"_qs).load(), std::nullopt);
    }

    // Each thread has its own group, so no thread writes another's item. Four threads save five
    // times each, and those 20 saves must leave 4 items, with each load returning what the same
    // thread has just saved.
    void usableFromManyThreads()
    {
        std::atomic<int> mismatches = 0;
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            // t is copied because the loop changes it while threads run; mismatches is shared and
            // therefore atomic. The threads only count, and the comparison is left to the main
            // thread.
            threads.emplace_back([t, &mismatches] {
                const QString group = u"T"_qs + QString::number(t);
                KeychainSessionStore store(group);
                for (int round = 0; round < 5; ++round) {
                    const QString value = group + u'-' + QString::number(round);
                    store.save(value);
                    if (store.load() != value)
                        ++mismatches;
                }
            });
        }
        // Joining comes before the check: the count is final only then, and a QCOMPARE that
        // returned earlier would destroy joinable threads, which ends the program.
        for (auto &thread : threads)
            thread.join();
        QCOMPARE(mismatches.load(), 0);
        QCOMPARE(rawItems().size(), 4);
    }

    // Last: the keyring cannot be unlocked again without a prompt.
    void lockedKeyringReadsAsNothing()
    {
        KeychainSessionStore session(std::nullopt);
        // A stored value gives the later nullopt its meaning: it comes from the lock, not from an
        // empty keyring.
        session.save("before");

        SecretCollection *collection = secret_collection_for_alias_sync(
            m_service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, nullptr);
        QVERIFY(collection);
        GList *objects = g_list_append(nullptr, collection);
        QCOMPARE(secret_service_lock_sync(m_service, objects, nullptr, nullptr, nullptr), 1);
        // Frees the list only, not its element, so the collection needs its own unref.
        g_list_free(objects);
        g_object_unref(collection);

        // Nothing prompts, blocks or throws; everything reads as nothing stored.
        QCOMPARE(session.load(), std::nullopt);
        session.save("after");
        QCOMPARE(session.load(), std::nullopt);
        session.clear();
        KeychainDeviceIDStore device(std::nullopt);
        device.save("d");
        QCOMPARE(device.load(), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestKeychainStore)
#include "tst_keychainstore.moc"
