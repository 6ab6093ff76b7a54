#pragma once

#include "samplestore.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QString>

#include <functional>

namespace sample {

// What every group of routes shares: the store, the clock, the service's own origin (for the
// addresses of its pages) and the terminal, where the service prints what a real one would mail.
struct ServiceContext
{
    explicit ServiceContext(SampleStore &store)
        : store(store)
    {
    }

    SampleStore &store;
    // What GET /api/insights answers (--insights, InsightsRoutes::states()) and, past "normal",
    // when the insights it sends were built: the saves after that count as added since.
    QString insightsState = QStringLiteral("normal");
    QDateTime insightsBuiltAt;
    std::function<QDateTime()> clock = [] {
        return QDateTime::currentDateTimeUtc();
    };
    QString origin; // "http://127.0.0.1:<port>"
    std::function<void(const QString &)> mail;

    QDateTime now() const { return clock(); }
    QString nowText() const { return isoText(now()); }
};

// The signed-in caller of a request.
struct Session
{
    QString accountId;
    QString deviceId; // empty when the sign-in named no device
    QString email;
};

// Items that count in the ordinary views: active and not rated adult.
inline constexpr char visibleItems[] = "i.state = 'active' AND i.content_rating <> 'adult'";

// A value for binding: the text, or SQL NULL when absent.
inline QVariant nullable(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant(QMetaType(QMetaType::QString));
}

} // namespace sample
