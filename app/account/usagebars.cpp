/*
 * Draws one bar for each usage day and, below the bars, a line of text for the hovered day.
 * Painting, hit testing, tooltips and accessible items all take their geometry from layout(), so
 * an index means the same day in each of them. Pointer events turn into a bar index in
 * m_pointerBar, and from there into a day in m_hovered, which decides the line's text and the
 * highlighted bar.
 */
#include "account/usagebars.h"

#include "records/checkouttexts.h"
#include "ui/accessiblehiding.h"
#include "ui/painting.h"
#include "ui/plaintooltip.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <utility>

namespace mavix {

namespace {

constexpr qreal usageBarRadius = 2;

} // namespace

// Starts at 1, so an empty list or one with only zeros still gives a usable divisor; values of 3
// and 8 give 8.
qint64 UsageBars::peak(const QList<UsageDay> &days)
{
    qint64 most = 1;
    for (const UsageDay &day : days)
        most = std::max(most, day.drebed);
    return most;
}

// A zero day gets the fixed emptyBar height. Others scale with the peak, so 5 against a peak of 10
// is half of rowHeight, but never fall below minimumBar.
qreal UsageBars::barHeight(qint64 drebed, qint64 peak)
{
    if (drebed == 0)
        return emptyBar;
    return std::max(double(drebed) / double(std::max<qint64>(peak, 1)) * rowHeight, minimumBar);
}

QList<UsageBars::Bar> UsageBars::layout(const QList<UsageDay> &days, qreal width)
{
    QList<Bar> bars;
    if (days.isEmpty())
        return bars;
    const qint64 most = peak(days);
    const qreal count = qreal(days.size());
    // n bars have n - 1 gaps between them, so 7 days share the width less 6 gaps. A widget
    // narrower than its gaps gives slots of zero width, not negative ones.
    const qreal slotWidth = std::max((width - barGap * (count - 1)) / count, 0.0);
    for (qsizetype i = 0; i < days.size(); ++i) {
        const QRectF slot(qreal(i) * (slotWidth + barGap), 0, slotWidth, rowHeight);
        const qreal height = std::min(barHeight(days[i].drebed, most), rowHeight);
        // The slot spans the full row height for pointing at; the bar stands on its foot, and as y
        // grows downwards its top is rowHeight - height.
        bars.append({slot, QRectF(slot.left(), rowHeight - height, slotWidth, height)});
    }
    return bars;
}

UsageBars::UsageBars(QWidget *parent)
    : ChartWidget(AccessibleShape::Container, parent)
    , m_line(new TextLabel(QStringLiteral(" "), TextStyle::callout, QFont::Normal,
                           Palette::inkFaint, this))
{
    setObjectName(QStringLiteral("plan.usage.bars"));
    setAccessibleName(accessibleLabel);
    // Without tracking, Qt sends move events only while a mouse button is held.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(int(rowHeight) + lineGap + lineHeight);
    m_line->setObjectName(QStringLiteral("plan.usage.hover"));
    m_line->setGeometry(0, int(rowHeight) + lineGap, width(), lineHeight);
    // The line only repeats a label that accessibleItems() already gives for each day.
    makeInvisibleToAccessibility(m_line);
}

void UsageBars::setDays(const QList<UsageDay> &days)
{
    if (days == m_days)
        return;
    m_days = days;
    // The index belongs to the old list. It is dropped without leaveBar(), which would look it up
    // in the new, perhaps shorter, one.
    m_pointerBar.reset();
    setHovered(std::nullopt);
    // Still needed after setHovered(), which does nothing when no day was hovered.
    update();
}

QString UsageBars::hoverLine() const
{
    if (m_hovered) {
        for (const UsageDay &day : m_days) {
            if (day.day == *m_hovered)
                return usageDayLabel(day);
        }
    }
    return QStringLiteral(" ");
}

PaletteColor UsageBars::barColor(const UsageDay &day) const
{
    if (m_hovered == day.day)
        return Palette::ink;
    return day.drebed != 0 ? Palette::inkSecondary.withOpacity(0.85) : Palette::well;
}

QList<ChartWidget::AccessibleItem> UsageBars::accessibleItems() const
{
    QList<AccessibleItem> items;
    const QList<Bar> bars = layout(m_days, width());
    for (qsizetype i = 0; i < bars.size(); ++i)
        items.append({usageDayLabel(m_days[i]), {}, bars[i].slot.toAlignedRect()});
    return items;
}

QSize UsageBars::sizeHint() const
{
    return {300, int(rowHeight) + lineGap + lineHeight};
}

bool UsageBars::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (const std::optional<int> index = barAt(help->pos())) {
            // The tip's area is the whole slot, so it stays up while the pointer moves within that
            // day and goes when it leaves.
            const QRect area = layout(m_days, width())[*index].slot.toAlignedRect();
            QToolTip::showText(help->globalPos(), plainToolTip(usageDayLabel(m_days[*index])), this,
                               area);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    // The line is placed by hand, not by a layout, so it must follow each new width. The event
    // then goes on to the base class.
    if (event->type() == QEvent::Resize)
        m_line->setGeometry(0, int(rowHeight) + lineGap, width(), lineHeight);
    return ChartWidget::event(event);
}

void UsageBars::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QList<Bar> bars = layout(m_days, width());
    for (qsizetype i = 0; i < bars.size(); ++i) {
        // Rounded at the top only: the rounding below the bar's foot is cut off.
        const QRectF bar = bars[i].bar;
        painter.save();
        painter.setClipRect(bar);
        painting::fillRounded(painter, bar.adjusted(0, 0, 0, usageBarRadius), usageBarRadius,
                              barColor(m_days[i]).resolved(this));
        painter.restore();
    }
}

void UsageBars::mouseMoveEvent(QMouseEvent *event)
{
    ChartWidget::mouseMoveEvent(event);
    const std::optional<int> now = barAt(event->position());
    if (now == m_pointerBar)
        return;
    const std::optional<int> before = m_pointerBar;
    m_pointerBar = now;
    // Entering comes before leaving: from bar 2 to bar 3, the hovered day is already that of bar 3
    // when leaveBar(2) runs, so the line doesn't go blank in between.
    if (now)
        enterBar(*now);
    if (before)
        leaveBar(*before);
}

void UsageBars::leaveEvent(QEvent *event)
{
    ChartWidget::leaveEvent(event);
    if (const std::optional<int> before = std::exchange(m_pointerBar, std::nullopt))
        leaveBar(*before);
}

void UsageBars::hideEvent(QHideEvent *event)
{
    ChartWidget::hideEvent(event);
    // Clears both halves of the hover state, so the bars come back without a highlight.
    m_pointerBar.reset();
    setHovered(std::nullopt);
}

// Tests slots, not bars, so the space above a low bar counts as that day; the gaps and the text
// line belong to none.
std::optional<int> UsageBars::barAt(const QPointF &point) const
{
    const QList<Bar> bars = layout(m_days, width());
    for (qsizetype i = 0; i < bars.size(); ++i) {
        if (bars[i].slot.contains(point))
            return int(i);
    }
    return std::nullopt;
}

void UsageBars::enterBar(int index)
{
    setHovered(m_days[index].day);
}

void UsageBars::leaveBar(int index)
{
    // Clears the hover only if it is still this day's, which leaves a newly entered bar alone.
    if (m_hovered == m_days[index].day)
        setHovered(std::nullopt);
}

void UsageBars::setHovered(const std::optional<QString> &day)
{
    if (day == m_hovered)
        return;
    // Must be stored before the text is set, because hoverLine() reads it.
    m_hovered = day;
    m_line->setText(hoverLine());
    update();
}

} // namespace mavix
