#include "insightsmath.h"

#include <QHash>

namespace mavix::InsightsMath {

const QStringList &kindSlots()
{
    static const QStringList kinds = {
        QStringLiteral("articles"), QStringLiteral("apps"),   QStringLiteral("code"),
        QStringLiteral("products"), QStringLiteral("docs"),   QStringLiteral("shops"),
        QStringLiteral("videos"),   QStringLiteral("places"),
    };
    return kinds;
}

QString kindName(const QString &kind)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("articles"), QStringLiteral("Articles")},
        {QStringLiteral("apps"), QStringLiteral("Apps")},
        {QStringLiteral("code"), QStringLiteral("Code")},
        {QStringLiteral("products"), QStringLiteral("Products")},
        {QStringLiteral("docs"), QStringLiteral("Docs")},
        {QStringLiteral("shops"), QStringLiteral("Shops")},
        {QStringLiteral("videos"), QStringLiteral("Videos")},
        {QStringLiteral("places"), QStringLiteral("Places")},
        {QStringLiteral("papers"), QStringLiteral("Papers")},
        {QStringLiteral("recipes"), QStringLiteral("Recipes")},
        {QStringLiteral("books"), QStringLiteral("Books")},
        {QStringLiteral("audio"), QStringLiteral("Audio")},
        {QStringLiteral("other"), QStringLiteral("Other")},
    };
    return names.value(kind, QStringLiteral("Other"));
}

} // namespace mavix::InsightsMath
