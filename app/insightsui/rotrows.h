#pragma once

#include "insights/insightsmath.h"

#include <QWidget>

namespace mavix {

// Link rot per year: the year, an amber bar of the share of its links now gone and the percent.
class RotRows : public QWidget
{
    Q_OBJECT

public:
    explicit RotRows(const QList<InsightsMath::RotRow> &rows, QWidget *parent = nullptr);
};

// One year of RotRows; read as one element.
class RotRowView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int yearWidth = 40;
    static constexpr int percentWidth = 44;

    explicit RotRowView(const InsightsMath::RotRow &row, QWidget *parent = nullptr);

    QRectF trackRect() const;
    // Never longer than the track: a year with more dead links than saves fills it.
    QRectF barRect() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    InsightsMath::RotRow m_row;
};

} // namespace mavix
