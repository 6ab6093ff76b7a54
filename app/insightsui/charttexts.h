#pragma once

#include "insightsui/heatdata.h"
#include "insightsui/insightswords.h"
#include "insightsui/weekdata.h"
#include "records/insightsmain.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace mavix {

// The words of the insights charts: captions, accessibility labels, tooltips and axis labels.
// Formatted numbers use the default QLocale's grouping; plain numbers are bare digits.
namespace ChartTexts {

QString grouped(qint64 n);

// A year on a category axis: the whole year, or "’24" when the axis holds more than 10 years.
QString axisYear(const QString &year, qsizetype yearsOnAxis);

// ---- Year bars ----

// The earliest year with the most saves; none for no years.
std::optional<qsizetype> busiestYear(const QList<InsightsMain::YearSummary> &years);
// "Saves per year. Busiest: 2024 with 1,204."
QString yearBarsLabel(const QList<InsightsMain::YearSummary> &years);
// "2024: 1,204 saved, 37 links now gone. Open the year →"
QString yearCaption(const InsightsMain::YearSummary &year);
// "2024, 1,204 saved, opens the year"
QString yearButtonName(const InsightsMain::YearSummary &year);

// ---- Heat map ----

// "5 Mar 2024: 3 saved" in the default locale's date order, "… : nothing saved", or a single
// space for no day (so the line keeps its height).
QString heatCaption(const std::optional<HeatData::Cell> &day);
// "2024: 1,204 saves on 180 days"; only the year while the data belongs to another year.
QString heatLabel(const QString &year, const HeatData &data);

// ---- Week grid ----

// Whether the grid has anything to show: cells with at least one save.
bool hasWeekSaves(const WeekData &data);
// "Tue 14:00–15:00: 3 saved", or a single space for no square.
QString weekCaption(const std::optional<WeekData::Cell> &square);
// "When you save. Peak: Tue around 14:00.", or "When you save" for an empty grid.
QString weekLabel(const WeekData &data);
// "Busiest: Tuesdays around 14:00. From 1,204 saves with a real time of day."; empty for an
// empty grid.
QString weekSentence(const WeekData &data);

// ---- Kinds ----

// "Videos: 1,204 (31%)"
QString kindTip(const QString &kind, qint64 n, qint64 percent);
// "2023: 14 new sites, 2024: 20 new sites"
QString sparkLabel(const QList<QPair<QString, qint64>> &values, const CountNoun &noun);

} // namespace ChartTexts

} // namespace mavix
