/*
 * Keeps the service's data in one SQLite file behind a named Qt connection, and makes the ids,
 * secrets and time texts stored in it. The constructor opens the file and compares its recorded
 * schema version with the code's; on a mismatch it drops every table and creates them afresh.
 * Afterwards the other methods look the connection up by name, and reads and writes end in run(),
 * which throws on failure. transaction() relies on those exceptions to know when to roll back.
 */
#include "samplestore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRandomGenerator>
#include <QSqlError>

#include <stdexcept>

namespace sample {

namespace {

// Bumped when the tables change; an older database is seeded anew.
constexpr int schemaVersion = 1;

// Run in this order, one statement per array element. A change here needs a higher schemaVersion,
// or existing files keep their old tables. Grants, purchases and picks are filled by inserts
// without column names, so their column order is part of the contract. No foreign keys are
// declared: the code that writes rows has to keep ids such as item_id and grant_id valid.
const char *const schema[] = {
    "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "CREATE TABLE accounts (id TEXT PRIMARY KEY, email TEXT NOT NULL UNIQUE, created_at TEXT)",
    "CREATE TABLE devices (id TEXT PRIMARY KEY, account_id TEXT NOT NULL, name TEXT NOT NULL,"
    " auto_name TEXT, platform TEXT, model TEXT, os TEXT, clients TEXT NOT NULL DEFAULT '[]',"
    " last_seen_at TEXT)",
    "CREATE TABLE sessions (token_hash TEXT PRIMARY KEY, account_id TEXT NOT NULL,"
    " device_id TEXT, created_at TEXT NOT NULL)",
    "CREATE TABLE items (id TEXT PRIMARY KEY, kind TEXT NOT NULL, kind_id TEXT,"
    " canonical_url TEXT, raw_url TEXT, image_url TEXT, title TEXT, description TEXT, gist TEXT,"
    " summary TEXT, key_points_json TEXT, recall_phrases_json TEXT, is_not_json TEXT,"
    " page_type TEXT, site_key TEXT, lang TEXT, state TEXT NOT NULL, content_rating TEXT NOT NULL,"
    " status TEXT NOT NULL, status_reason TEXT, first_saved_at TEXT NOT NULL,"
    " last_saved_at TEXT NOT NULL, original_added_at TEXT, save_count INTEGER NOT NULL DEFAULT 1,"
    " read_at TEXT, opened INTEGER NOT NULL DEFAULT 0, viewed_at TEXT,"
    " dead INTEGER NOT NULL DEFAULT 0, held INTEGER NOT NULL DEFAULT 0, ready_at TEXT,"
    " refreshing INTEGER NOT NULL DEFAULT 0, import_id TEXT, import_folder_path TEXT,"
    " saved_text TEXT, saved_title TEXT, saved_description TEXT)",
    "CREATE INDEX items_state ON items (state, content_rating)",
    "CREATE TABLE item_tags (item_id TEXT NOT NULL, dimension TEXT NOT NULL, tag_id TEXT NOT NULL,"
    " path TEXT NOT NULL, name TEXT NOT NULL, source TEXT NOT NULL)",
    "CREATE INDEX item_tags_item ON item_tags (item_id)",
    "CREATE TABLE topics (id TEXT PRIMARY KEY, name TEXT NOT NULL, parent_id TEXT,"
    " position INTEGER NOT NULL)",
    "CREATE TABLE lists (id TEXT PRIMARY KEY, name TEXT NOT NULL UNIQUE, position INTEGER NOT "
    "NULL)",
    "CREATE TABLE kinds (id TEXT PRIMARY KEY, label TEXT NOT NULL)",
    "CREATE TABLE folders (id TEXT PRIMARY KEY, name TEXT NOT NULL, parent_id TEXT,"
    " position INTEGER NOT NULL)",
    "CREATE TABLE folder_items (folder_id TEXT NOT NULL, item_id TEXT NOT NULL,"
    " PRIMARY KEY (folder_id, item_id))",
    "CREATE TABLE imports (id TEXT PRIMARY KEY, source TEXT NOT NULL, kind TEXT,"
    " status TEXT NOT NULL, created_at TEXT NOT NULL, label TEXT NOT NULL,"
    " position INTEGER NOT NULL)",
    "CREATE TABLE notes (id TEXT PRIMARY KEY, item_id TEXT NOT NULL, body TEXT NOT NULL,"
    " created_at TEXT NOT NULL, client TEXT, surface TEXT)",
    "CREATE TABLE received_saves (id TEXT PRIMARY KEY, item_id TEXT NOT NULL, source TEXT,"
    " device TEXT, client TEXT, client_name TEXT, surface TEXT, import_label TEXT,"
    " import_folder_path TEXT, received_at TEXT NOT NULL)",
    "CREATE TABLE grants (id TEXT PRIMARY KEY, kind TEXT NOT NULL, links_total INTEGER,"
    " links_used INTEGER NOT NULL, starts_at TEXT NOT NULL, expires_at TEXT NOT NULL)",
    "CREATE TABLE purchases (id TEXT PRIMARY KEY, grant_id TEXT, kind TEXT NOT NULL,"
    " status TEXT NOT NULL, amount INTEGER, currency TEXT, at TEXT NOT NULL)",
    "CREATE TABLE usage (day TEXT PRIMARY KEY, drebed INTEGER NOT NULL DEFAULT 0,"
    " rereads INTEGER NOT NULL DEFAULT 0, reads INTEGER NOT NULL DEFAULT 0,"
    " searches INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE picks (query TEXT NOT NULL, item_id TEXT NOT NULL, at TEXT NOT NULL)",
    "CREATE TABLE pages (id TEXT PRIMARY KEY, kind TEXT NOT NULL, product TEXT,"
    " created_at TEXT NOT NULL, completed_at TEXT)",
};

} // namespace

// The connection name is fixed and Qt replaces a connection added under a name in use, so only one
// store can exist in the process at a time.
SampleStore::SampleStore(const QString &dataDir)
    : m_connection(QStringLiteral("sample-store"))
{
    // SQLite creates a missing file but not a missing folder. mkpath() also succeeds when the
    // folder is already there.
    if (!QDir().mkpath(dataDir))
        throw std::runtime_error("cannot create the data folder");
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(QDir(dataDir).filePath(QStringLiteral("library.sqlite")));
    if (!db.open())
        throw std::runtime_error("cannot open the database: "
                                 + db.lastError().text().toStdString());
    // SQLite keeps this setting per connection and not in the file, so it is set at each opening.
    run(QStringLiteral("PRAGMA foreign_keys = ON"));

    const bool hasMeta = db.tables().contains(QStringLiteral("meta"));
    // The test for the table comes first because meta() would throw on a new file, where its
    // SELECT cannot be prepared. A missing version reads as an empty text, which differs from "1"
    // and leads to a rebuild.
    if (!hasMeta || meta(QStringLiteral("schema")) != QString::number(schemaVersion)) {
        // Everything stored is lost here, including the "seeded" mark, so isEmpty() is true
        // afterwards. A table name cannot be bound as a value, so it is quoted into the statement.
        // If the process stops midway, the version still does not match and the next start
        // rebuilds again.
        for (const QString &table : db.tables())
            run(QStringLiteral("DROP TABLE \"%1\"").arg(table));
        createSchema();
    }
}

SampleStore::~SampleStore()
{
    // The handle is a temporary that is gone by the end of this statement; removeDatabase() wants
    // no handle or query still using the connection. The false keeps Qt from opening a closed
    // connection.
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
}

void SampleStore::createSchema() const
{
    transaction([&] {
        for (const char *statement : schema)
            run(QString::fromLatin1(statement));
        // Written last and in the same transaction, so a recorded version means that every table
        // was created.
        setMeta(QStringLiteral("schema"), QString::number(schemaVersion));
    });
}

// Values fill the "?" marks from left to right, and their number must match or the statement fails
// and throws. The returned query stands before its first row, so callers have to call next()
// before reading.
QSqlQuery SampleStore::run(const QString &sql, const QVariantList &values) const
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    if (!query.prepare(sql))
        throw std::runtime_error("cannot prepare a statement: "
                                 + query.lastError().text().toStdString());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw std::runtime_error("a statement failed: " + query.lastError().text().toStdString());
    return query;
}

QVariant SampleStore::value(const QString &sql, const QVariantList &values) const
{
    QSqlQuery query = run(sql, values);
    return query.next() ? query.value(0) : QVariant();
}

// No row gives 0, since an invalid QVariant converts to 0; a caller cannot tell that from a stored
// zero.
qint64 SampleStore::count(const QString &sql, const QVariantList &values) const
{
    return value(sql, values).toLongLong();
}

// Calls must not be nested: SQLite has a single transaction per connection, so the commit of an
// inner call would end the outer one early.
void SampleStore::transaction(const std::function<void()> &work) const
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    db.transaction();
    try {
        work();
    } catch (...) {
        db.rollback();
        // Rethrows the same exception object, so callers can still catch it by its own type.
        throw;
    }
    db.commit();
}

QString SampleStore::meta(const QString &key, const QString &fallback) const
{
    const QVariant stored = value(QStringLiteral("SELECT value FROM meta WHERE key = ?"), {key});
    // Tests for a row and not for text: a key stored with an empty value returns that empty value,
    // not the fallback.
    return stored.isValid() ? stored.toString() : fallback;
}

void SampleStore::setMeta(const QString &key, const QString &value) const
{
    // The key is the primary key, so a second write updates the row: setting "renews" to "1" and
    // then "0" leaves one row with "0".
    run(QStringLiteral("INSERT INTO meta (key, value) VALUES (?, ?)"
                       " ON CONFLICT (key) DO UPDATE SET value = excluded.value"),
        {key, value});
}

bool SampleStore::isEmpty() const
{
    // Looks at a mark in the meta table and not at the items, so a library whose items are all
    // gone still counts as seeded. Whatever seeds it must store a "seeded" value that is not
    // empty.
    return meta(QStringLiteral("seeded")).isEmpty();
}

// Pads 64 random bits to a fixed width: 255 becomes "00000000000000ff" after the prefix. Nothing
// here looks for a repeat; the primary keys would refuse one and run() would throw.
QString newID(const QString &prefix)
{
    const quint64 number = QRandomGenerator::global()->generate64();
    return prefix + QStringLiteral("%1").arg(number, 16, 16, QLatin1Char('0'));
}

QString newSecret()
{
    QByteArray bytes(32, Qt::Uninitialized);
    // Writes 32 / 4 = 8 words of four bytes, which covers the uninitialized array completely. The
    // size must stay a multiple of 4. The result has 64 digits.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()),
                                          bytes.size() / 4);
    return QString::fromLatin1(bytes.toHex());
}

// Without a salt the same secret gives the same text each time, so a token can be found by
// comparing its hash with token_hash.
QString secretHash(const QString &secret)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(secret.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The fixed layout in UTC makes text order equal time order for years of four digits, so these
// columns can be sorted and compared as text. An invalid moment gives an empty text.
QString isoText(const QDateTime &moment)
{
    return moment.toUTC().toString(Qt::ISODateWithMs);
}

// Text that the first format rejects is tried again as plain ISO 8601. Text that fits neither
// gives an invalid QDateTime, which callers have to test for. Without a zone in the text the time
// is read as local before it is converted.
QDateTime fromIsoText(const QString &text)
{
    QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid())
        moment = QDateTime::fromString(text, Qt::ISODate);
    return moment.toUTC();
}

} // namespace sample
