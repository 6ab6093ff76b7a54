#pragma once

#include "records/billingrecords.h"
#include "ui/chartwidget.h"
#include "ui/palette.h"

#include <QList>
#include <QRectF>

#include <optional>

namespace mavix {

class TextLabel;

// The usage section's drebs per day: one bar per day in a 44-pixel row, 2 apart, and under it
// a line that names the day under the pointer. A bar's height follows its drebs against the
// busiest day (at least 6 pixels when it has any, 2 when it has none). To assistive technology
// the row is a container of one element per bar; the hover line is hidden from it.
class UsageBars : public ChartWidget
{
    Q_OBJECT

public:
    static constexpr qreal rowHeight = 44;
    static constexpr qreal barGap = 2;
    static constexpr qreal minimumBar = 6;
    static constexpr qreal emptyBar = 2;
    static constexpr int lineGap = 6;
    static constexpr int lineHeight = 16;
    static inline const QString accessibleLabel = QStringLiteral("Drebs per day, last 30 days");

    // Where each day's bar lies in a row of this width: its slot (the hit and hover area, the
    // whole row's height) and the drawn bar at the slot's bottom.
    struct Bar
    {
        QRectF slot;
        QRectF bar;
    };
    static qint64 peak(const QList<UsageDay> &days);
    static qreal barHeight(qint64 drebed, qint64 peak);
    static QList<Bar> layout(const QList<UsageDay> &days, qreal width);

    explicit UsageBars(QWidget *parent = nullptr);

    const QList<UsageDay> &days() const { return m_days; }
    // A new list of days clears the hover.
    void setDays(const QList<UsageDay> &days);

    // The day text of the bar under the pointer.
    const std::optional<QString> &hovered() const { return m_hovered; }
    // The hover line's text: the hovered day's label, or a single space.
    QString hoverLine() const;
    TextLabel *hoverLabel() const { return m_line; }
    // The colour a day's bar is drawn in now.
    PaletteColor barColor(const UsageDay &day) const;

    QList<AccessibleItem> accessibleItems() const override;
    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // The hover starts afresh each time the bars appear.
    void hideEvent(QHideEvent *event) override;

private:
    std::optional<int> barAt(const QPointF &point) const;
    // The pointer entered or left one bar; leaving clears the hover only if it is still that
    // bar's day, so passing straight to the next bar keeps the next one.
    void enterBar(int index);
    void leaveBar(int index);
    void setHovered(const std::optional<QString> &day);

    QList<UsageDay> m_days;
    std::optional<QString> m_hovered;
    std::optional<int> m_pointerBar;
    TextLabel *m_line;
};

} // namespace mavix
