#pragma once

#include "insightsui/insightbars.h"

#include <QAbstractButton>

#include <optional>

namespace mavix {

class BlockBehaviour;
class TileView;

// One row of InsightBars: an optional tile, the label (70 to 150 points), the bar and the count.
// With an action it is a plain button that shows the hover fill.
class BarRow : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int labelMin = 70;
    static constexpr int labelMax = 150;
    static constexpr int countWidth = 44;

    BarRow(const InsightBars::Row &row, qint64 top, bool showIcon,
           const std::optional<QString> &identifier, std::function<void()> action,
           QWidget *parent = nullptr);

    const BlockBehaviour &behaviour() const { return *m_behaviour; }
    // The track and the bar on it, in the row's coordinates.
    QRectF trackRect() const;
    QRectF barRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int labelWidth() const;
    int contentLeft() const;
    QSize measuredSize() const;

    InsightBars::Row m_row;
    qint64 m_top;
    QString m_count;
    TileView *m_tile = nullptr;
    BlockBehaviour *m_behaviour;
    // Measured once per font: a long list asks every row for them on each layout.
    mutable std::optional<int> m_labelWidth;
    mutable std::optional<QSize> m_size;
};

} // namespace mavix
