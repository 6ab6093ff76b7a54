#pragma once

#include "ui/windowdragarea.h"

class QHBoxLayout;

namespace mavix {

// The bar across the top of a pane: leading items, a flexible space of at least 8, trailing
// items, all `spacing` apart, 40 high, padded 18 at each side, on Palette::canvas with a
// Palette::line hairline along the bottom. The leading items keep an extra distance from the
// leading edge, the title clearance, which the window shell sets on an enclosing widget for
// every pane it lays out. Empty parts of the bar drag the window. It stays above its siblings.
class PanelTopBar : public WindowDragArea
{
    Q_OBJECT

public:
    static constexpr int barHeight = 40;
    static constexpr int sidePadding = 18;

    explicit PanelTopBar(int spacing, QWidget *parent = nullptr);

    void addLeading(QWidget *item);
    void addTrailing(QWidget *item);

    // The clearance of the panes below `widget` (0 unless set).
    static qreal titleClearance(const QWidget *widget);
    static void setTitleClearance(QWidget *widget, qreal clearance);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyClearance();

    QHBoxLayout *m_row;
    int m_leadingCount = 0;
};

} // namespace mavix
