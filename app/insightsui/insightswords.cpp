/*
 * Builds the short English phrases the insights pages put around a count. The singular or plural
 * noun comes from a CountNoun, except in undatedNote(), which spells out both sentences.
 */
#include "insightsui/insightswords.h"

#include <QLocale>

namespace mavix::InsightsWords {

QString counted(qint64 n, const CountNoun &noun)
{
    return QLocale().toString(n) + QLatin1Char(' ') + noun.of(n);
}

QString undatedNote(qint64 items)
{
    // The whole sentence exists twice because the verb and pronouns change with the count as well
    // as the noun.
    if (items == 1) {
        return QStringLiteral("1 item only has a sync date, not when you saved it, so it’s left "
                              "out of the time charts.");
    }
    return QLocale().toString(items)
        + QStringLiteral(" items only have a sync date, not when you saved them, so they’re left "
                         "out of the time charts.");
}

QString fromMessages(qint64 saves)
{
    return counted(saves, save) + QStringLiteral(" came from messages");
}

QString readingIn(qint64 articles)
{
    return QStringLiteral("of reading in ") + counted(articles, article);
}

QString videoIn(qint64 videos)
{
    return QStringLiteral("of video in ") + counted(videos, video);
}

QString savesLastIn(qint64 saves, const QString &last)
{
    // QString::number() adds no group separators, so 1000 gives "1000 saves" where counted() gives
    // "1,000 saves" in an English locale.
    return QString::number(saves) + QLatin1Char(' ') + save.of(saves) + QStringLiteral(", last in ")
        + last;
}

QString streakDays(qint64 days)
{
    return QString::number(days) + QLatin1Char(' ') + day.of(days);
}

} // namespace mavix::InsightsWords
