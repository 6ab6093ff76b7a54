#include "displaytexts.h"

#include <QHash>

namespace mavix {

QString statusLabel(const QString &status)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("saved"), QStringLiteral("Waiting to be read")},
        {QStringLiteral("reading"), QStringLiteral("Reading\u2026")},
        {QStringLiteral("enriching"), QStringLiteral("Summarising\u2026")},
        {QStringLiteral("read"), QStringLiteral("Read")},
        {QStringLiteral("enriched"), QStringLiteral("Filed")},
        {QStringLiteral("partial"), QStringLiteral("Partly read")},
        {QStringLiteral("failed"), QStringLiteral("Couldn't be read")},
        {QStringLiteral("dead"), QStringLiteral("Dead link")},
        {QStringLiteral("adult"), QStringLiteral("Hidden (metadata only)")},
    };
    return labels.value(status, status);
}

std::optional<QString> listTone(const QString &name)
{
    static const QHash<QString, QString> tones = {
        {QStringLiteral("to buy"), QStringLiteral("buy")},
        {QStringLiteral("to read"), QStringLiteral("read")},
        {QStringLiteral("to watch"), QStringLiteral("watch")},
        {QStringLiteral("to play"), QStringLiteral("watch")},
        {QStringLiteral("to try"), QStringLiteral("try")},
        {QStringLiteral("to use"), QStringLiteral("try")},
        {QStringLiteral("to learn"), QStringLiteral("learn")},
        {QStringLiteral("reference"), QStringLiteral("ref")},
    };
    const auto found = tones.constFind(name.toLower());
    if (found == tones.constEnd())
        return std::nullopt;
    return *found;
}

QString withoutScheme(const QString &address)
{
    for (QLatin1String scheme : {QLatin1String("http://"), QLatin1String("https://")}) {
        if (address.startsWith(scheme))
            return address.mid(scheme.size());
    }
    return address;
}

} // namespace mavix
