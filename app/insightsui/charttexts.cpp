/*
 * Composes the charts' English texts from plain data structs and keeps no state of its own. The
 * longer texts build on small helpers: grouped writes a number the locale's way, and
 * InsightsWords::counted joins a number to its noun. Where there is no year, day, square or save
 * to describe, a function returns a shorter wording, a single space or an empty string.
 */
#include "insightsui/charttexts.h"

#include "insights/insightsmath.h"
#include "insightsui/chartwords.h"
#include "insightsui/insightswords.h"

#include <QLocale>

namespace mavix::ChartTexts {

QString grouped(qint64 n)
{
    return QLocale().toString(n);
}

QString axisYear(const QString &year, qsizetype yearsOnAxis)
{
    // Ten years still show in full; from eleven on, "2024" becomes an apostrophe and its last two
    // characters, "24".
    if (yearsOnAxis > 10)
        return QStringLiteral("\u2019") + year.right(2);
    return year;
}

std::optional<qsizetype> busiestYear(const QList<InsightsMain::YearSummary> &years)
{
    std::optional<qsizetype> best;
    // Starting below zero lets a year with 0 saves be chosen, so a list of such years still gives
    // an index.
    qint64 bestCount = -1;
    for (qsizetype i = 0; i < years.size(); ++i) {
        // The strict comparison keeps the first of equal years: counts 5, 9, 9 give index 1.
        if (years[i].n > bestCount) {
            best = i;
            bestCount = years[i].n;
        }
    }
    return best;
}

QString yearBarsLabel(const QList<InsightsMain::YearSummary> &years)
{
    const std::optional<qsizetype> busiest = busiestYear(years);
    if (!busiest)
        return QStringLiteral("Saves per year.");
    const InsightsMain::YearSummary &year = years[*busiest];
    // Passing both values to one arg call fills the places in a single pass, so a percent sign
    // inside the year text is not taken for a place marker.
    return QStringLiteral("Saves per year. Busiest: %1 with %2.").arg(year.y, grouped(year.n));
}

QString yearCaption(const InsightsMain::YearSummary &year)
{
    QString text = year.y + QStringLiteral(": ") + grouped(year.n) + QStringLiteral(" saved");
    if (year.dead >= 1)
        text += QStringLiteral(", ") + InsightsWords::counted(year.dead, InsightsWords::linkGone);
    return text + QStringLiteral(". Open the year \u2192");
}

QString yearButtonName(const InsightsMain::YearSummary &year)
{
    return year.y + QStringLiteral(", ") + grouped(year.n)
        + QStringLiteral(" saved, opens the year");
}

QString heatCaption(const std::optional<HeatData::Cell> &day)
{
    if (!day)
        return QStringLiteral(" ");
    // This number is not grouped, unlike those in the year texts: 1204 stays "1204".
    const QString count = day->n < 1 ? QStringLiteral("nothing saved")
                                     : QString::number(day->n) + QStringLiteral(" saved");
    return InsightsMath::longDate(day->date, QLocale()) + QStringLiteral(": ") + count;
}

QString heatLabel(const QString &year, const HeatData &data)
{
    // Until the page has rebuilt the data for a newly chosen year, its totals are another
    // year's: they are not read out under this one.
    if (data.year != year)
        return year;
    return year + QStringLiteral(": ") + InsightsWords::counted(data.total, InsightsWords::save)
        + QStringLiteral(" on ") + InsightsWords::counted(data.activeDays, InsightsWords::day);
}

bool hasWeekSaves(const WeekData &data)
{
    return !data.cells.isEmpty() && data.total != 0;
}

QString weekCaption(const std::optional<WeekData::Cell> &square)
{
    if (!square)
        return QStringLiteral(" ");
    // The end is the hour plus one without wrapping, so hour 23 reads "23:00–24:00".
    // QStringList::value gives an empty word for a weekday outside 0 to 6 where at() would assert.
    return weekdayAbbreviations().value(square->day) + QLatin1Char(' ')
        + QString::number(square->hour) + QStringLiteral(":00\u2013")
        + QString::number(square->hour + 1) + QStringLiteral(":00: ") + QString::number(square->n)
        + QStringLiteral(" saved");
}

QString weekLabel(const WeekData &data)
{
    // The peak is read only after this check, so a grid without saves names no hour.
    if (!hasWeekSaves(data))
        return QStringLiteral("When you save");
    return QStringLiteral("When you save. Peak: ")
        + weekdayAbbreviations().value(int(data.peak.weekday)) + QStringLiteral(" around ")
        + QString::number(data.peak.hour) + QStringLiteral(":00.");
}

QString weekSentence(const WeekData &data)
{
    if (!hasWeekSaves(data))
        return {};
    // The plural comes from the "s" that opens the next piece, which works for all seven full
    // names but would not suit the abbreviations.
    return QStringLiteral("Busiest: ") + weekdayNames().value(int(data.peak.weekday))
        + QStringLiteral("s around ") + QString::number(data.peak.hour)
        + QStringLiteral(":00. From ") + InsightsWords::counted(data.total, InsightsWords::save)
        + QStringLiteral(" with a real time of day.");
}

QString kindTip(const QString &kind, qint64 n, qint64 percent)
{
    return InsightsMath::kindName(kind) + QStringLiteral(": ") + grouped(n) + QStringLiteral(" (")
        + QString::number(percent) + QStringLiteral("%)");
}

QString sparkLabel(const QList<QPair<QString, qint64>> &values, const CountNoun &noun)
{
    QStringList parts;
    parts.reserve(values.size());
    // The noun is chosen per value, so 1 and 14 in the same label can take different forms.
    for (const auto &[year, n] : values)
        parts.append(year + QStringLiteral(": ") + QString::number(n) + QLatin1Char(' ')
                     + noun.of(n));
    return parts.join(QStringLiteral(", "));
}

} // namespace mavix::ChartTexts
