#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

namespace sample {

// The service's SQLite database. Every statement goes through run() with its values bound, never
// written into the SQL. A connection belongs to the thread that opened it, so the store is used
// only on the thread that made it (the service's main thread).
class SampleStore
{
public:
    // Opens (and creates) <dataDir>/library.sqlite. Throws std::runtime_error when it cannot.
    explicit SampleStore(const QString &dataDir);
    ~SampleStore();
    SampleStore(const SampleStore &) = delete;
    SampleStore &operator=(const SampleStore &) = delete;

    // Prepares sql, binds values in order and runs it. Throws std::runtime_error on failure.
    QSqlQuery run(const QString &sql, const QVariantList &values = {}) const;
    // The first column of the first row, or an invalid QVariant when there is no row.
    QVariant value(const QString &sql, const QVariantList &values = {}) const;
    qint64 count(const QString &sql, const QVariantList &values = {}) const;

    // Runs work inside one transaction; an exception rolls it back and is passed on.
    void transaction(const std::function<void()> &work) const;

    // A value of the meta table; fallback when unset.
    QString meta(const QString &key, const QString &fallback = {}) const;
    void setMeta(const QString &key, const QString &value) const;

    // True until the library has been seeded.
    bool isEmpty() const;

private:
    void createSchema() const;

    QString m_connection;
};

// A fresh id with a prefix: "itm_" followed by 16 hexadecimal digits.
QString newID(const QString &prefix);
// A secret: 32 random bytes from the system's generator, as hexadecimal digits.
QString newSecret();
// The stored form of a secret: its SHA-256, so a copied database holds no usable token.
QString secretHash(const QString &secret);

// Times travel as ISO 8601 in UTC with milliseconds: "2024-03-05T14:07:09.120Z".
QString isoText(const QDateTime &moment);
QDateTime fromIsoText(const QString &text);

} // namespace sample
