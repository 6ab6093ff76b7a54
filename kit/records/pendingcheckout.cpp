/*
 * Takes a snapshot of the balance when a checkout starts and keeps it in the settings as compact
 * JSON text. save() stores what toJson() builds, load() parses and decodes it again, and forget()
 * removes it, all under one key. decode() reports bad input by throwing, while load() turns a
 * DecodingError into no checkout.
 */
#include "pendingcheckout.h"

#include "billingrecords.h"
#include "core/settings.h"
#include "jsonreader.h"

#include <QJsonDocument>

#include <cmath>

namespace mavix {

namespace {

// 2001-01-01 00:00:00 UTC, the origin of the stored "at".
constexpr qint64 referenceDateMSecs = 978307200000;
// Stored times must lie in the years 1 to 9999 (seconds from the origin).
constexpr double earliestSeconds = -63113904000.0;
constexpr double latestSeconds = 252423993599.999;

} // namespace

PendingCheckout PendingCheckout::fromSummary(const QString &product, const BillingSummary &summary,
                                             const QDateTime &at)
{
    return PendingCheckout {.product = product,
                            .total = summary.balance.linksTotal,
                            .grants = summary.grants.size(),
                            .at = at};
}

bool PendingCheckout::isStale(const QDateTime &now) const
{
    // msecsTo() is negative when at lies after now, and 0 when either time is invalid, so neither
    // case counts as stale.
    return at.msecsTo(now) > std::chrono::milliseconds(lifetime).count();
}

QJsonObject PendingCheckout::toJson() const
{
    // Keeps milliseconds as a fraction: 1500 ms after the origin is stored as 1.5.
    const double seconds = double(at.toMSecsSinceEpoch() - referenceDateMSecs) / 1000.0;
    return QJsonObject {
        {QStringLiteral("product"), product},
        {QStringLiteral("total"), total},
        {QStringLiteral("grants"), grants},
        {QStringLiteral("at"), seconds},
    };
}

PendingCheckout PendingCheckout::decode(const QJsonValue &value, const QString &path)
{
    const JsonReader r(value, path);
    PendingCheckout pending {
        .product = r.string(u"product"),
        .total = r.integer(u"total"),
        .grants = r.integer(u"grants"),
        .at = {},
    };
    const double seconds = r.number(u"at");
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
    // The test must come before the conversion to an integer below.
    if (!(seconds >= earliestSeconds && seconds <= latestSeconds))
        throw DecodingError(r.pathOf(u"at"), QStringLiteral("is out of range"));
    // Rounds because a decimal fraction may be held as slightly less than its value, and cutting
    // it off would lose a millisecond.
    const qint64 msecs = referenceDateMSecs + static_cast<qint64>(std::llround(seconds * 1000.0));
    pending.at = QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
    return pending;
}

std::optional<PendingCheckout> PendingCheckout::load(const Settings &settings)
{
    const QVariant stored = settings.value(settingsKey);
    QByteArray json;
    // save() writes a string; a byte array is accepted too, and a value of another type counts as
    // nothing stored.
    if (stored.typeId() == QMetaType::QString)
        json = stored.toString().toUtf8();
    else if (stored.typeId() == QMetaType::QByteArray)
        json = stored.toByteArray();
    else
        return std::nullopt;
    try {
        return decode(parseJson(json));
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

void PendingCheckout::save(Settings &settings) const
{
    const QByteArray json = QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
    settings.setString(settingsKey, QString::fromUtf8(json));
}

void PendingCheckout::forget(Settings &settings)
{
    settings.remove(settingsKey);
}

} // namespace mavix
