/*
 * Measures and draws sidebar lines for a list view, from the SidebarItem and the flags the model
 * hands out by role. rowLayout and headerLayout turn an item and its rectangle into a
 * SidebarRowLayout; the paint methods draw into those parts, and regionAt sorts a click by the
 * same rectangles. Measuring and drawing must agree on fonts and paddings, so both take them from
 * the helpers and constants below. Between paints the delegate keeps just the chevron animations,
 * keyed by line id.
 */
#include "library/sidebarrowdelegate.h"

#include "library/sidebarcolors.h"
#include "library/sidebarlinesmodel.h"
#include "ui/animatedvalue.h"
#include "ui/hoverhighlight.h"
#include "ui/motion.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/symbols.h"
#include "ui/textstyle.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace mavix {

namespace {

// These add up along a row: with two tree levels, a line at 0 has its body from 32, the leading
// slot from 38 to 50, the dot from 52 to 60 and the label from 67.
constexpr qreal bodyPadding = 6;
constexpr qreal slotWidth = 12;
constexpr qreal slotSpacing = 2;
constexpr qreal dotSide = 8;
constexpr qreal labelSpacing = 7;
constexpr qreal minimumSpacer = 4;
constexpr qreal highlightRadius = 6;
constexpr qreal captionPadding = 10;
constexpr qreal captionBottom = 4;
constexpr qreal notePadding = 10;

// Measuring and painting both get their fonts from this helper and the ones below; a font changed
// on one side alone would no longer fit the room laid out for it.
QFont labelFont(const QFont &base, bool emphasised)
{
    return SidebarRowDelegate::font(base, TextStyle::body,
                                    emphasised ? QFont::Medium : QFont::Normal);
}

QFont noteFont(const QFont &base)
{
    return SidebarRowDelegate::font(base, TextStyle::subheadline, QFont::Normal);
}

QFont countFont(const QFont &base)
{
    return SidebarRowDelegate::font(base, TextStyle::callout, QFont::Normal);
}

QFont captionFont(const QFont &base)
{
    return SidebarRowDelegate::font(base, TextStyle::subheadline, QFont::DemiBold);
}

QFont noteLineFont(const QFont &base)
{
    return SidebarRowDelegate::font(base, TextStyle::callout, QFont::Normal);
}

QFont headerFont(const QFont &base)
{
    return SidebarRowDelegate::font(base, TextStyle::detail, QFont::DemiBold);
}

qreal advance(const QFont &font, const QString &text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

// The count (grouped the user's way) or the hint at the right of a row; empty for neither.
QString trailingText(const SidebarItem &item)
{
    // A count of 0 is treated like no count, so the hint takes its place. The font choices in
    // rowLayout and paintRow repeat this test.
    if (item.count && *item.count >= 1)
        return QLocale().toString(*item.count);
    return item.hint.value_or(QString());
}

// The trailing text keeps its full width at the right edge, while x walks right past the slot, the
// dot and the label. The label and then the note share what lies between, so a long label squeezes
// out the note first.
SidebarRowLayout rowLayout(const SidebarItem &item, const QRectF &rect, bool emphasised,
                           const QFont &base)
{
    SidebarRowLayout layout;
    const qsizetype levels = item.depth >= 1 ? item.lines.size() : 0;
    layout.treeLines
        = QRectF(rect.left(), rect.top(), SidebarRowDelegate::treeIndent * levels, rect.height());
    layout.body = QRectF(layout.treeLines.right(), rect.top(),
                         rect.right() - layout.treeLines.right(), rect.height());
    const qreal right = layout.body.right() - bodyPadding;
    qreal x = layout.body.left() + bodyPadding;
    // A caret wins the slot over an icon. A tree line with neither keeps the slot blank, so its
    // label lines up with those of chevron lines at the same depth.
    const bool iconSlot = item.icon && !item.caret;
    if (iconSlot || item.tree || item.caret) {
        layout.leading = QRectF(x, rect.top(), slotWidth, rect.height());
        layout.leadingIsChevron = !iconSlot && item.caret.has_value();
        x += slotWidth + slotSpacing;
    }
    // Taken before the dot moves x on, so a click on the dot, the note or the count also hits the
    // label. The slot before it stays outside.
    layout.labelArea = QRectF(x, rect.top(), std::max<qreal>(0, right - x), rect.height());
    if (item.dot || item.icon) {
        layout.dot = QRectF(x, rect.center().y() - dotSide / 2, dotSide, dotSide);
        x += dotSide + labelSpacing;
    }
    layout.trailingText = trailingText(item);
    const qreal trailingWidth = layout.trailingText.isEmpty()
        ? 0
        : advance(item.count && *item.count >= 1 ? countFont(base) : noteFont(base),
                  layout.trailingText);
    layout.trailing = QRectF(right - trailingWidth, rect.top(), trailingWidth, rect.height());
    const qreal textEnd = layout.trailing.left() - minimumSpacer;
    // The inner max matters in a narrow row: std::clamp is undefined when its upper bound lies
    // below the lower one. With x at 67 and the trailing text starting at 220, the label gets at
    // most 149.
    const qreal labelWidth = std::clamp(advance(labelFont(base, emphasised), item.label), 0.0,
                                        std::max(0.0, textEnd - x));
    layout.text = QRectF(x, rect.top(), labelWidth, rect.height());
    x += labelWidth;
    if (item.note) {
        x += labelSpacing;
        const qreal noteWidth
            = std::clamp(advance(noteFont(base), *item.note), 0.0, std::max(0.0, textEnd - x));
        layout.note = QRectF(x, rect.top(), noteWidth, rect.height());
    }
    return layout;
}

// The body starts 8 below the line's top, a padding that height() adds too. The note takes its
// full width at the right and the label is cut to what is left.
SidebarRowLayout headerLayout(const SidebarItem &item, const QRectF &rect, const QFont &base)
{
    SidebarRowLayout layout;
    layout.body = QRectF(rect.left(), rect.top() + SidebarRowDelegate::headerTopPadding,
                         rect.width(), painting::scaledForText(SidebarRowDelegate::headerHeight));
    const QRectF inner = layout.body.adjusted(bodyPadding, 0, -bodyPadding, 0);
    layout.leading = QRectF(inner.left(), inner.top(), slotWidth, inner.height());
    layout.leadingIsChevron = true;
    layout.labelArea = inner;
    const qreal x = layout.leading.right() + slotSpacing;
    const qreal noteWidth = item.note ? advance(noteFont(base), *item.note) : 0;
    layout.note = QRectF(inner.right() - noteWidth, inner.top(), noteWidth, inner.height());
    const qreal textEnd = layout.note.left() - minimumSpacer;
    layout.text
        = QRectF(x, inner.top(),
                 std::clamp(advance(headerFont(base), item.label), 0.0, std::max(0.0, textEnd - x)),
                 inner.height());
    return layout;
}

} // namespace

// The chevron is tested first because a header's label area covers it too. An empty layout
// contains no point, so group captions and notes answer none.
SidebarRowLayout::Region SidebarRowLayout::regionAt(const QPointF &point) const
{
    if (leadingIsChevron && leading.contains(point))
        return Region::caret;
    if (labelArea.contains(point))
        return Region::label;
    return Region::none;
}

SidebarRowDelegate::SidebarRowDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

SidebarRowDelegate::~SidebarRowDelegate()
{
    // The animations are created without a parent, so the delegate has to free them.
    qDeleteAll(m_chevrons);
}

QFont SidebarRowDelegate::font(const QFont &base, TextStyle style, QFont::Weight weight)
{
    QFont font = base;
    // Whole pixels: the half pixel of a header title rounds up.
    font.setPixelSize(qRound(textSize(style) * painting::textScale()));
    font.setWeight(weight);
    return font;
}

// The caret slot and the label area do not depend on emphasised, which affects just the label's
// width and a row's note after it. A click can be resolved without knowing the cursor's state.
SidebarRowLayout SidebarRowDelegate::layout(const SidebarItem &item, const QRectF &rect,
                                            bool emphasised, const QFont &base)
{
    switch (item.kind) {
    case SidebarItem::Kind::row:
        return rowLayout(item, rect, emphasised, base);
    case SidebarItem::Kind::header:
        return headerLayout(item, rect, base);
    case SidebarItem::Kind::group:
        return {};
    case SidebarItem::Kind::note:
        break;
    }
    return {};
}

int SidebarRowDelegate::height(const SidebarItem &item, int width, const QFont &base)
{
    switch (item.kind) {
    case SidebarItem::Kind::row:
        return painting::scaledForText(rowHeight);
    case SidebarItem::Kind::header:
        return headerTopPadding + painting::scaledForText(headerHeight);
    case SidebarItem::Kind::group:
        return qCeil(captionPadding + QFontMetricsF(captionFont(base)).height() + captionBottom);
    case SidebarItem::Kind::note:
        break;
    }
    // The 1e6 leaves the height open, so the text is limited by the wrap alone. At a width of 240
    // it wraps at 220, and a text height of 34 gives a line of 54.
    const QRectF bounds = QFontMetricsF(noteLineFont(base))
                              .boundingRect(QRectF(0, 0, std::max(1, width) - 2 * notePadding, 1e6),
                                            Qt::TextWordWrap, item.label);
    return qCeil(bounds.height() + 2 * notePadding);
}

QSize SidebarRowDelegate::sizeHint(const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    // A note's height depends on where it wraps, so the width must be the one the line really
    // fills: the viewport, without a scroll bar.
    int width = option.rect.width();
    if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
        width = view->viewport()->width();
    const auto item = index.data(SidebarLinesModel::ItemRole).value<SidebarItem>();
    return QSize(width, height(item, width, option.font));
}

void SidebarRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const auto item = index.data(SidebarLinesModel::ItemRole).value<SidebarItem>();
    // The paint methods change pen, brush and font freely, and the view goes on to use the same
    // painter for other lines.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    switch (item.kind) {
    case SidebarItem::Kind::row:
        paintRow(*painter, option, index, item);
        break;
    case SidebarItem::Kind::header:
        paintHeader(*painter, option, index, item);
        break;
    case SidebarItem::Kind::group:
    case SidebarItem::Kind::note:
        paintCaption(*painter, option, item);
        break;
    }
    painter->restore();
}

void SidebarRowDelegate::paintRow(QPainter &painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index, const SidebarItem &item) const
{
    const QWidget *widget = option.widget;
    const bool current = index.data(SidebarLinesModel::IsCurrentRole).toBool();
    const bool cursor = index.data(SidebarLinesModel::IsCursorRole).toBool();
    const bool selected = index.data(SidebarLinesModel::SelectedRole).toBool();
    const auto strength = SelectionStrength(index.data(SidebarLinesModel::StrengthRole).toInt());
    const bool hover = option.state.testFlag(QStyle::State_MouseOver);
    // labelFont gets the same emphasis below. A label measured at normal weight but drawn at
    // medium could be elided although there is room.
    const SidebarRowLayout parts = rowLayout(item, option.rect, cursor || current, option.font);

    const PaletteColor fill = HoverHighlight::fill(selected, strength, hover);
    if (!fill.isClear()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill.resolved(widget));
        painter.drawRoundedRect(parts.body, highlightRadius, highlightRadius);
    }
    // Drawn after the fill, because the elbow reaches into the highlighted body.
    if (item.depth >= 1 && item.lineHue)
        paintTreeLines(painter, parts.treeLines, item.lines,
                       SidebarColors::treeLine(*item.lineHue).resolved(widget));

    const QColor faint = Palette::inkFaint.resolved(widget);
    if (!parts.leading.isEmpty()) {
        if (item.icon && !item.caret)
            Symbols::paint(painter, parts.leading, *item.icon, 11, faint);
        else if (item.caret)
            paintChevron(painter, parts.leading, item.id, *item.caret, 8, faint, widget);
    }
    if (item.dot) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(SidebarColors::dot(*item.dot).resolved(widget));
        painter.drawRoundedRect(parts.dot, 2.5, 2.5);
    }
    painter.setFont(labelFont(option.font, cursor || current));
    painter.setPen(Palette::ink.resolved(widget));
    // The measured width is fractional and elidedText takes whole pixels; rounding down could
    // elide a label that fits, say one of 41.3 in 41.
    painter.drawText(
        parts.text, Qt::AlignLeft | Qt::AlignVCenter,
        painter.fontMetrics().elidedText(item.label, Qt::ElideRight, qCeil(parts.text.width())));
    painter.setPen(faint);
    if (item.note) {
        painter.setFont(noteFont(option.font));
        painter.drawText(parts.note, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(*item.note, Qt::ElideRight,
                                                          qCeil(parts.note.width())));
    }
    if (!parts.trailingText.isEmpty()) {
        painter.setFont(item.count && *item.count >= 1 ? countFont(option.font)
                                                       : noteFont(option.font));
        painter.drawText(parts.trailing, Qt::AlignRight | Qt::AlignVCenter, parts.trailingText);
    }
}

void SidebarRowDelegate::paintHeader(QPainter &painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index, const SidebarItem &item) const
{
    const QWidget *widget = option.widget;
    const bool cursor = index.data(SidebarLinesModel::IsCursorRole).toBool();
    const auto strength = SelectionStrength(index.data(SidebarLinesModel::StrengthRole).toInt());
    const SidebarRowLayout parts = headerLayout(item, option.rect, option.font);
    const bool hover = option.state.testFlag(QStyle::State_MouseOver);
    // A header reads no current flag, so the cursor alone stands for selected here.
    const PaletteColor fill = HoverHighlight::fill(cursor, strength, hover);
    if (!fill.isClear()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill.resolved(widget));
        painter.drawRoundedRect(parts.body, highlightRadius, highlightRadius);
    }
    const QColor faint = Palette::inkFaint.resolved(widget);
    paintChevron(painter, parts.leading, item.id, item.expanded.value_or(true), 7, faint, widget);
    painter.setPen(faint);
    painter.setFont(headerFont(option.font));
    painter.drawText(
        parts.text, Qt::AlignLeft | Qt::AlignVCenter,
        painter.fontMetrics().elidedText(item.label, Qt::ElideRight, qCeil(parts.text.width())));
    if (item.note) {
        painter.setFont(noteFont(option.font));
        painter.drawText(parts.note, Qt::AlignRight | Qt::AlignVCenter, *item.note);
    }
}

// Works straight from the line's rectangle, since layout() is empty for these kinds. The paddings
// are the ones height() added around the text.
void SidebarRowDelegate::paintCaption(QPainter &painter, const QStyleOptionViewItem &option,
                                      const SidebarItem &item) const
{
    painter.setPen(Palette::inkFaint.resolved(option.widget));
    if (item.kind == SidebarItem::Kind::group) {
        painter.setFont(captionFont(option.font));
        const QRectF text
            = QRectF(option.rect)
                  .adjusted(captionPadding, captionPadding, -captionPadding, -captionBottom);
        painter.drawText(
            text, Qt::AlignLeft | Qt::AlignVCenter,
            painter.fontMetrics().elidedText(item.label, Qt::ElideRight, qCeil(text.width())));
        return;
    }
    painter.setFont(noteLineFont(option.font));
    painter.drawText(
        QRectF(option.rect).adjusted(notePadding, notePadding, -notePadding, -notePadding),
        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, item.label);
}

// The first paint of an id sets the angle at its target without motion; a later paint starts a
// turn when the open state has changed. Entries stay until the delegate is destroyed.
void SidebarRowDelegate::paintChevron(QPainter &painter, const QRectF &slot, const QString &id,
                                      bool open, qreal size, const QColor &color,
                                      const QWidget *widget) const
{
    const qreal target = open ? 90 : 0;
    AnimatedValue *&angle = m_chevrons[id];
    if (!angle) {
        angle = new AnimatedValue(target);
        if (widget) {
            // The animation can outlive the view, so the lambda holds a guarded pointer.
            QPointer<QWidget> view = const_cast<QWidget *>(widget);
            QObject::connect(angle, &AnimatedValue::valueChanged, angle, [view] {
                if (view)
                    view->update();
            });
        }
    } else if (!qFuzzyCompare(angle->target() + 1, target + 1)) {
        // The test looks at the target, not the moving value, so a repaint halfway does not
        // restart the turn. It adds 1 to both sides because qFuzzyCompare does not work against 0:
        // closed and open compare as 1 and 91.
        angle->animateTo(target, Motion::layout(), MotionPolicy::Substitute);
    }
    painter.save();
    // The symbol's square box is centred on the origin, so it turns in place: pointing right at 0,
    // down at 90.
    painter.translate(slot.center());
    painter.rotate(angle->value());
    Symbols::paint(painter,
                   QRectF(-slot.width() / 2, -slot.width() / 2, slot.width(), slot.width()),
                   QStringLiteral("chevron.right"), size, color);
    painter.restore();
}

// value() does not insert, unlike the lookup in paintChevron. A line not painted yet gives 0, even
// an open one.
qreal SidebarRowDelegate::chevronAngle(const QString &id) const
{
    const AnimatedValue *angle = m_chevrons.value(id);
    return angle ? angle->value() : 0;
}

// An entry of lines says whether the vertical at that level runs on below this row. Outer levels
// draw a full-height vertical or nothing; the last level draws the elbow and, if it runs on, the
// lower half of its vertical.
void SidebarRowDelegate::paintTreeLines(QPainter &painter, const QRectF &frame,
                                        const QList<bool> &lines, const QColor &color)
{
    const qsizetype levels = lines.size();
    if (levels == 0)
        return;
    // With two levels the frame is 32 wide and width is 40: the verticals stand at 12 and 28, and
    // the elbow ends at 38, where the leading slot begins. In a row 28 high it bends from 9 to 14.
    const qreal width = 8 + treeIndent * levels;
    const qreal height = frame.height();
    const qreal mid = height / 2;
    // Flat caps end the verticals flush with the row's edges, so those of adjoining rows meet
    // without overlapping.
    QPen pen(color, 1.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.save();
    painter.translate(frame.topLeft());
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (qsizetype level = 0; level < levels; ++level) {
        const qreal x = 12 + treeIndent * level;
        if (level < levels - 1) {
            if (lines.at(level))
                painter.drawLine(QPointF(x, 0), QPointF(x, height));
            continue;
        }
        QPainterPath elbow(QPointF(x, 0));
        elbow.lineTo(x, mid - 5);
        elbow.quadTo(QPointF(x, mid), QPointF(x + 5, mid));
        elbow.lineTo(width - 2, mid);
        painter.drawPath(elbow);
        if (lines.at(level))
            painter.drawLine(QPointF(x, mid), QPointF(x, height));
    }
    painter.restore();
}

} // namespace mavix
