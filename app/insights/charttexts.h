#pragma once

#include "insights/insightsmain.h"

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

// ---- Kinds ----

// "Videos: 1,204 (31%)"
QString kindTip(const QString &kind, qint64 n, qint64 percent);
// "2023: 14 new sites, 2024: 20 new sites"
QString sparkLabel(const QList<QPair<QString, qint64>> &values, const QString &noun);

} // namespace ChartTexts

} // namespace mavix
