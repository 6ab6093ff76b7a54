#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <chrono>
#include <optional>

namespace mavix {

class Settings;
struct BillingSummary;

// What the client knew of the balance when it sent the person to a checkout page, so that the
// plan can tell on the way back whether the purchase has arrived.
//
// Its JSON form is an object with exactly "product", "total", "grants" and "at", all required;
// "at" is a number of seconds since 2001-01-01 00:00:00 UTC. The settings keep that JSON text
// under "mavix.checkoutPending".
struct PendingCheckout
{
    QString product; // "pack" or "year"; empty when made only on the way back
    qint64 total = 0; // the balance's linksTotal then
    qint64 grants = 0; // the number of grants in the summary then
    QDateTime at; // when the checkout started

    // After this long (48 hours) a remembered checkout no longer counts.
    static constexpr std::chrono::seconds lifetime {172800};
    static inline const QString settingsKey = QStringLiteral("mavix.checkoutPending");

    static PendingCheckout fromSummary(const QString &product, const BillingSummary &summary,
                                       const QDateTime &at);

    // More than lifetime after at; exactly that long is not stale, and an at in the
    // future never is.
    bool isStale(const QDateTime &now) const;

    QJsonObject toJson() const;
    // Throws DecodingError.
    static PendingCheckout decode(const QJsonValue &value, const QString &path = {});

    // The remembered checkout; none when nothing is stored or what is stored does not decode.
    static std::optional<PendingCheckout> load(const Settings &settings);
    void save(Settings &settings) const;
    static void forget(Settings &settings);

    bool operator==(const PendingCheckout &) const = default;
};

} // namespace mavix
