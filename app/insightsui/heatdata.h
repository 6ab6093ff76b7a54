#pragma once

#include <QList>
#include <QMap>
#include <QString>

namespace mavix {

// Every day of one year as the heat-map chart draws it: built once when the insights arrive or
// another year is picked, so that drawing and hovering never recount.
struct HeatData
{
    struct Cell
    {
        int id = 0; // position in cells
        int col = 0; // week column; 0 holds 1 January
        int row = 0; // 0 Monday … 6 Sunday
        int level = 0; // colour step 0…5
        QString date; // "YYYY-MM-DD"
        qint64 n = 0; // saves that day

        friend bool operator==(const Cell &, const Cell &) = default;
    };

    QString year;
    // One per day of the year in date order; empty when the year is no number.
    QList<Cell> cells;
    int cols = 0; // week columns
    QMap<int, QString> months; // column of each month's 1st → "Jan" …
    qint64 total = 0;
    int activeDays = 0; // days with at least one save

    HeatData() = default;
    // Days outside the year are ignored; days of the year missing from days count 0.
    HeatData(const QString &year, const QMap<QString, qint64> &days);

    friend bool operator==(const HeatData &, const HeatData &) = default;
};

} // namespace mavix
