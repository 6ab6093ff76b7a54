/*
 * Turns a list of counts into stacked bars that one widget lays out, paints and operates. Layout
 * comes first: placeRows() stores the running row tops in m_tops, and painting, hit testing and
 * row rectangles read them back, with a fallback for calls that come before any layout. Mouse and
 * Space share one press state, m_pressed and m_down, which endPress() clears before it hands the
 * row's key to the callback. Tab moves through a list of stops made of pickable rows and the
 * controls under them, and focusInEvent() settles which row gets the keyboard. Label widths, count
 * texts and size hints are worked out when first asked for and kept; a font change drops the
 * measures but not the texts.
 */
#include "insightsui/insightbars.h"

#include "insightsui/blockpainting.h"
#include "ui/animatedvalue.h"
#include "ui/motion.h"
#include "ui/painting.h"
#include "ui/plaintooltip.h"
#include "ui/textfits.h"
#include "ui/textstyle.h"
#include "ui/tileiconloader.h"
#include "ui/tileview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QToolTip>

#include <algorithm>

namespace mavix {

namespace {

// spacing lies between rows and gap between the parts of a row, while padX and padY are inside the
// row, so the hover fill covers them.
constexpr int spacing = 2;
constexpr int padX = 6;
constexpr int padY = 4;
constexpr int gap = 8;
constexpr int tileSide = 16;
constexpr int barHeight = 8;
constexpr qreal cornerRadius = 7;
// The least share of its track a bar shows, so that small counts stay visible.
constexpr qreal sliver = 0.02;
// The narrowest track a row asks for.
constexpr int narrowestTrack = 40;
// A plain button dims its content while held down.
constexpr qreal pressedOpacity = 0.6;

// The height that content takes at a given width. Both tops() and placeRows() use it, so the room
// reserved for content and the geometry it gets agree.
int underHeight(const QWidget *under, int width)
{
    return under->hasHeightForWidth() ? under->heightForWidth(width) : under->sizeHint().height();
}

// Whether Tab stops at a widget, as Qt's own focus chain decides it.
bool takesTab(const QWidget *widget)
{
    // TabFocus is one bit of the stronger policies, hence the mask and comparison. Visibility is
    // asked relative to the window, so the answer holds even while the window itself is not shown.
    // A widget with a focus proxy is passed over because the focus would land on the proxy.
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget->isEnabled()
        && widget->isVisibleTo(widget->window()) && !widget->focusProxy();
}

// Scrolls every scroll area that holds the widget until the rectangle (in the widget's
// coordinates) shows, with the margin QScrollArea gives a widget that takes the focus.
void reveal(QWidget *widget, const QRect &rect)
{
    constexpr int margin = 50;
    for (QWidget *holder = widget->parentWidget(); holder; holder = holder->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(holder);
        // A scroll area may also be an ancestor without scrolling this widget, so its content
        // widget has to hold it.
        if (!area || !area->widget() || !area->widget()->isAncestorOf(widget))
            continue;
        const QRect inContent(widget->mapTo(area->widget(), rect.topLeft()), rect.size());
        // The margin is measured from the centre, so half the height is added to it: a row 24 high
        // asks for 12 + 50 = 62 each way, which leaves 50 clear above and below. The horizontal
        // margin is 0.
        area->ensureVisible(inContent.center().x(), inContent.center().y(), 0,
                            inContent.height() / 2 + margin);
    }
}

bool isPressKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Space || event->key() == Qt::Key_Select;
}

} // namespace

qint64 InsightBars::top(const QList<Row> &rows)
{
    // Starting at 1 keeps the division in barRect() defined for an empty list or one where all
    // counts are 0.
    qint64 largest = 1;
    for (const Row &row : rows)
        largest = std::max(largest, row.n);
    return largest;
}

InsightBars::InsightBars(const QList<Row> &rows, bool showIcons,
                         std::function<void(const QString &)> onPick,
                         const std::optional<QString> &identifier, Extra extra, QWidget *parent)
    : ChartWidget(AccessibleShape::Container, parent)
    , m_rows(rows)
    , m_top(top(rows))
    , m_showIcons(showIcons)
    , m_onPick(std::move(onPick))
    , m_identifier(identifier)
{
    if (extra) {
        // Once filled, m_under runs parallel to m_rows, with null where a row has no content.
        // Without an Extra it stays empty, which shownUnder() allows for.
        m_under.resize(m_rows.size(), nullptr);
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            QWidget *under = extra(m_rows[i].key);
            if (under) {
                under->setParent(this);
                // Qt sends the list no Leave when the pointer moves into a child, so the child's
                // Enter has to be watched to end the row's hover.
                under->installEventFilter(this);
            }
            m_under[i] = under;
        }
    }
    bool anyPickable = false;
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        anyPickable = anyPickable || picks(i);
    // The list takes the keyboard by Tab but not by a click. Tracking delivers moves without a
    // held button, which hovering needs.
    setFocusPolicy(anyPickable ? Qt::TabFocus : Qt::NoFocus);
    setMouseTracking(anyPickable);
    // An icon may arrive after the row was drawn, so a finished load repaints the list.
    if (m_showIcons)
        connect(&TileIconLoader::instance(), &TileIconLoader::finished, this,
                qOverload<>(&QWidget::update));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Defined here, where AnimatedValue is a complete type; the header only declares it, and the map
// of unique_ptr needs the full type to destroy its values.
InsightBars::~InsightBars() = default;

bool InsightBars::picks(qsizetype index) const
{
    // The bounds are tested first, so callers may pass -1 for "no row", as the hit tests and an
    // unset m_focusRow do.
    return index >= 0 && index < m_rows.size() && m_rows[index].pickable && m_onPick;
}

int InsightBars::rowHeight() const
{
    // The tallest part decides: with a body font 19 high and a callout font 17 high, a row is 2 *
    // 4 + 19 = 27. The value holds until forgetMeasures().
    if (!m_rowHeight)
        m_rowHeight = 2 * padY
            + std::max({tileSide, barHeight, QFontMetrics(textFont(TextStyle::body)).height(),
                        QFontMetrics(textFont(TextStyle::callout)).height()});
    return *m_rowHeight;
}

int InsightBars::labelWidth(qsizetype index) const
{
    return labelWidth(index, textFont(TextStyle::body));
}

int InsightBars::labelWidth(qsizetype index, const QFont &body) const
{
    // The table is sized on first use and again after forgetMeasures() has emptied it.
    if (m_labelWidths.empty())
        m_labelWidths.resize(m_rows.size(), 0);
    int &width = m_labelWidths[index];
    // The clamp never gives 0, so 0 can mark a label not measured yet. A text 40 wide gets 70, one
    // 120 wide keeps 120 and one 230 wide is cut to 150.
    if (width == 0)
        width = std::clamp(blockpainting::textWidth(body, m_rows[index].label), labelMin, labelMax);
    return width;
}

int InsightBars::widestLabel() const
{
    const QFont body = textFont(TextStyle::body);
    int widest = 0;
    // No label can exceed labelMax, so the search ends at the first that reaches it and the rest
    // stay unmeasured.
    for (qsizetype i = 0; i < m_rows.size() && widest < labelMax; ++i)
        widest = std::max(widest, labelWidth(i, body));
    return widest;
}

const QString &InsightBars::count(qsizetype index) const
{
    if (m_counts.empty())
        m_counts.resize(m_rows.size());
    QString &count = m_counts[index];
    // A null string marks a count not formatted yet. The text does not depend on the font, so
    // forgetMeasures() leaves it alone.
    if (count.isNull())
        count = blockpainting::formattedCount(m_rows[index].n);
    return count;
}

QWidget *InsightBars::shownUnder(qsizetype index) const
{
    QWidget *under = index < qsizetype(m_under.size()) ? m_under[index] : nullptr;
    // isHidden() is asked rather than isVisible(), because content must be measured and placed
    // before the list itself is on screen.
    return under && !under->isHidden() ? under : nullptr;
}

int InsightBars::contentLeft() const
{
    // 6 without icons, 6 + 16 + 8 = 30 with them.
    return padX + (m_showIcons ? tileSide + gap : 0);
}

void InsightBars::forgetMeasures()
{
    m_labelWidths.clear();
    m_rowHeight.reset();
    m_size.reset();
    m_minimumSize.reset();
}

// The member pointer chooses which hint to ask of the content; the call is still virtual, so a
// subclass's own hint answers.
QSize InsightBars::measured(QSize (QWidget::*hint)() const) const
{
    // With icons this is 30 + 8 + 40 + 8 + 44 + 6 = 136, so a widest label of 150 makes the list
    // ask for 286.
    const int fixed = contentLeft() + gap + narrowestTrack + gap + countWidth + padX;
    int width = m_rows.isEmpty() ? 0 : fixed + widestLabel();
    int height = 0;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        // Spacing goes before every row but the first: three rows of 24 without content come to
        // 76. An empty list measures 0 by 0.
        height += rowHeight() + (i > 0 ? spacing : 0);
        if (const QWidget *under = shownUnder(i)) {
            const QSize wanted = (under->*hint)();
            width = std::max(width, wanted.width());
            height += wanted.height();
        }
    }
    return QSize(width, height);
}

// A row needs its whole width; content under a row may need less than it asks for.
QSize InsightBars::sizeHint() const
{
    if (!m_size)
        m_size = measured(&QWidget::sizeHint);
    return *m_size;
}

QSize InsightBars::minimumSizeHint() const
{
    if (!m_minimumSize)
        m_minimumSize = measured(&QWidget::minimumSizeHint);
    return *m_minimumSize;
}

bool InsightBars::hasHeightForWidth() const
{
    // Only content shown at the moment counts, so the answer can change when content is hidden or
    // shown.
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (const QWidget *under = shownUnder(i); under && under->hasHeightForWidth())
            return true;
    }
    return false;
}

int InsightBars::heightForWidth(int width) const
{
    int height = 0;
    tops(width, &height);
    return height;
}

// Content height counts towards the next row's top. With rows of 24 and content 30 high under the
// first, the tops are 0 and 24 + 30 + 2 = 56, and the height is 80.
std::vector<int> InsightBars::tops(int width, int *height) const
{
    std::vector<int> found;
    found.reserve(m_rows.size());
    int y = 0;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (i > 0)
            y += spacing;
        found.push_back(y);
        y += rowHeight();
        if (const QWidget *under = shownUnder(i))
            y += underHeight(under, width);
    }
    *height = y;
    return found;
}

void InsightBars::placeRows()
{
    int height = 0;
    m_tops = tops(width(), &height);
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        // Content starts right below its row and spans the full width, without the row's side
        // padding. Hidden content keeps its old geometry.
        if (QWidget *under = shownUnder(i))
            under->setGeometry(0, m_tops[i] + rowHeight(), width(), underHeight(under, width()));
    }
}

QRect InsightBars::rowRect(qsizetype index) const
{
    if (index < 0 || index >= m_rows.size())
        return {};
    int height = 0;
    // Before the first layout m_tops is empty, so the tops are worked out for this call alone. The
    // rectangle covers the row without the content under it.
    const int y
        = qsizetype(m_tops.size()) == m_rows.size() ? m_tops[index] : tops(width(), &height)[index];
    return QRect(0, y, width(), rowHeight());
}

QRectF InsightBars::trackRect(qsizetype index) const
{
    const QRect row = rowRect(index);
    // The left edge follows this row's own label, so tracks start at different places but end at
    // the same one. Without icons, a label of 90 in a list 300 wide gives 6 + 90 + 8 = 104 to 300
    // - 6 - 44 - 8 = 242, a track of 138. In a list too narrow for that the width stops at 0.
    const int left = contentLeft() + labelWidth(index) + gap;
    const int right = row.width() - padX - countWidth - gap;
    return QRectF(left, row.top() + (row.height() - barHeight) / 2.0, std::max(0, right - left),
                  barHeight);
}

QRectF InsightBars::barRect(qsizetype index) const
{
    const QRectF track = trackRect(index);
    // With a top of 200, a count of 50 fills 0.25 of the track, while a count of 1 would fill
    // 0.005 and is raised to 0.02. A count of 0 shows the same sliver.
    const qreal share = std::clamp(qreal(m_rows[index].n) / qreal(m_top), sliver, 1.0);
    return QRectF(track.topLeft(), QSizeF(track.width() * share, track.height()));
}

std::optional<ChartWidget::AccessibleItem> InsightBars::accessibleItem(qsizetype index) const
{
    if (index < 0 || index >= m_rows.size())
        return std::nullopt;
    const Row &row = m_rows[index];
    AccessibleItem item;
    item.name = row.label + QStringLiteral(", ") + count(index);
    item.rect = rowRect(index);
    item.role = picks(index) ? QAccessible::Button : QAccessible::StaticText;
    if (m_identifier)
        item.identifier = *m_identifier + QStringLiteral(".bar.") + row.key;
    item.pressable = picks(index);
    // The list widget holds the real focus, so a row counts as focused only while the list has it
    // and the row is the current one.
    item.focused = item.pressable && hasFocus() && m_focusRow == index;
    return item;
}

QList<ChartWidget::AccessibleItem> InsightBars::accessibleItems() const
{
    QList<AccessibleItem> items;
    items.reserve(m_rows.size());
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        items.append(*accessibleItem(i));
    return items;
}

// Gives the number of row elements that come before the child: content under row 2 follows rows 0,
// 1 and 2, so the answer is 3. A widget that is not content of a row gives 0.
qsizetype InsightBars::accessibleItemsBefore(const QWidget *child) const
{
    for (qsizetype i = 0; i < qsizetype(m_under.size()); ++i) {
        if (m_under[i] == child)
            return i + 1;
    }
    return 0;
}

void InsightBars::pressAccessibleItem(qsizetype index)
{
    // pick() does not test the row itself, so the check has to come first.
    if (picks(index))
        pick(index);
}

void InsightBars::pick(qsizetype index)
{
    // The callback may replace the page, this list with it: it goes last.
    const auto onPick = m_onPick;
    onPick(m_rows[index].key);
}

qsizetype InsightBars::rowAt(const QPoint &point) const
{
    if (m_tops.empty() || point.x() < 0 || point.x() >= width())
        return -1;
    // Finds the first top below the point; the row before it is the only candidate. With tops 0
    // and 56 and rows of 24, y = 40 leads to row 0, whose rectangle ends at 24, so the point is on
    // content or spacing and gives -1.
    const auto after = std::upper_bound(m_tops.cbegin(), m_tops.cend(), point.y());
    if (after == m_tops.cbegin())
        return -1;
    const qsizetype index = std::distance(m_tops.cbegin(), after) - 1;
    return rowRect(index).contains(point) ? index : -1;
}

qsizetype InsightBars::pickableRowAt(const QPoint &point) const
{
    const qsizetype index = rowAt(point);
    return picks(index) ? index : -1;
}

// A label cut to its room shows whole in the row's tip.
void InsightBars::showLabelTip(const QHelpEvent &help)
{
    const qsizetype index = rowAt(help.pos());
    const QFont body = textFont(TextStyle::body);
    // The text's full width is compared with its clamped one: 180 against 150 shows the tip, while
    // 120 against 120 takes down a tip left from another row.
    if (index >= 0 && blockpainting::textWidth(body, m_rows[index].label) > labelWidth(index, body))
        QToolTip::showText(help.globalPos(), plainToolTip(m_rows[index].label), this,
                           rowRect(index));
    else
        QToolTip::hideText();
}

// The start is not tested itself, so -1 with step 1 finds the first pickable row and the row count
// with step -1 finds the last. Gives -1 when there is none.
qsizetype InsightBars::nextPickable(qsizetype from, int step) const
{
    for (qsizetype i = from + step; i >= 0 && i < m_rows.size(); i += step) {
        if (picks(i))
            return i;
    }
    return -1;
}

void InsightBars::setHovered(qsizetype index)
{
    // Mouse moves arrive many times over the same row; returning here keeps them from restarting
    // its fade.
    if (m_hovered == index)
        return;
    if (index >= 0)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    const auto fade = [this](qsizetype row, qreal to) {
        // The value is created at the row's first hover and kept, so a row left and entered again
        // goes on from the strength it has reached. The old row fades out while the new one fades
        // in.
        auto &hover = m_hover[row];
        if (!hover) {
            hover = std::make_unique<AnimatedValue>(0);
            connect(hover.get(), &AnimatedValue::valueChanged, this,
                    [this, row] { update(rowRect(row)); });
        }
        hover->animateTo(to, Motion::hover(), MotionPolicy::Substitute);
        update(rowRect(row));
    };
    if (m_hovered >= 0)
        fade(m_hovered, 0);
    m_hovered = index;
    if (m_hovered >= 0)
        fade(m_hovered, 1);
}

void InsightBars::setDown(bool down)
{
    if (m_down == down)
        return;
    m_down = down;
    // The repaint relies on m_pressed naming the row: set it before setDown(true) and clear it
    // only after setDown(false).
    update(rowRect(m_pressed));
}

void InsightBars::setFocusRow(qsizetype index)
{
    m_focusRow = index;
    announceItemFocus(index);
    // After the scroll area that holds the list has shown the list itself.
    QMetaObject::invokeMethod(
        this,
        [this, index] {
            // The call is queued, so focus may have moved on by the time it runs; scrolling then
            // would pull the view back to a row no longer current.
            if (hasFocus() && m_focusRow == index)
                reveal(this, rowRect(index));
        },
        Qt::QueuedConnection);
}

QList<InsightBars::FocusStop> InsightBars::focusStops() const
{
    QList<FocusStop> stops;
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (picks(i))
            stops.append(FocusStop {i});
        QWidget *under = shownUnder(i);
        // The focus chain is a ring through the whole window. The walk starts at the content
        // itself and stops at the first widget outside it, or when the ring closes.
        for (QWidget *widget = under; widget && (widget == under || under->isAncestorOf(widget));
             widget = widget->nextInFocusChain()) {
            if (takesTab(widget))
                stops.append({i, widget});
            if (widget->nextInFocusChain() == under)
                break;
        }
    }
    return stops;
}

qsizetype InsightBars::currentStop(const QList<FocusStop> &stops) const
{
    const QWidget *focused = QApplication::focusWidget();
    for (qsizetype i = 0; i < stops.size(); ++i) {
        const FocusStop &stop = stops[i];
        // A stop without a widget is a row. It matches only while the list itself has the focus,
        // since m_focusRow keeps its value after the focus has gone.
        if (stop.widget ? stop.widget == focused : focused == this && stop.row == m_focusRow)
            return i;
    }
    return -1;
}

void InsightBars::focusAccessibleItem(qsizetype index)
{
    if (picks(index))
        focusRow(index, Qt::OtherFocusReason);
}

// The list takes the keyboard, if it has not got it, on that row.
void InsightBars::focusRow(qsizetype index, Qt::FocusReason reason)
{
    // setFocus() on a widget that already has the focus brings no focusInEvent(), so the row is
    // changed directly.
    if (hasFocus()) {
        setFocusRow(index);
        return;
    }
    m_focusRow = index;
    // Both members are set before setFocus(), because focusInEvent() can run inside that call and
    // reads them.
    m_focusRowChosen = true;
    setFocus(reason);
}

void InsightBars::focusStop(const FocusStop &stop, bool next)
{
    const Qt::FocusReason reason = next ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    if (stop.widget) {
        stop.widget->setFocus(reason);
        // A row scrolls itself into view through setFocusRow(); a control under a row has to be
        // revealed here.
        reveal(stop.widget, stop.widget->rect());
    } else {
        focusRow(stop.row, reason);
    }
}

bool InsightBars::leaveList(bool next)
{
    const auto step = [next](QWidget *widget) {
        return next ? widget->nextInFocusChain() : widget->previousInFocusChain();
    };
    // Qt's own step goes to the next control in the focus chain: when that is outside the
    // list it is the step to take (the scroll areas holding it show it).
    QWidget *from = QApplication::focusWidget();
    // Looks ahead, without moving the focus, to where Qt's step would land. If the last row is
    // current and an earlier row has a button under it, the chain leads from the list to that
    // button, which would send Tab backwards.
    QWidget *target = from ? step(from) : nullptr;
    while (target && target != from && !takesTab(target))
        target = step(target);
    if (!target || target == from || (target != this && !isAncestorOf(target)))
        return ChartWidget::focusNextPrevChild(next);
    // Else it would go into the content under the rows: step over the whole list.
    for (target = step(this); target && target != this; target = step(target)) {
        if (!isAncestorOf(target) && takesTab(target)) {
            target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            reveal(target, target->rect());
            return true;
        }
    }
    return false;
}

bool InsightBars::event(QEvent *event)
{
    switch (event->type()) {
    // The label's font and the count's follow the application's font.
    case QEvent::FontChange:
    case QEvent::ApplicationFontChange:
        forgetMeasures();
        updateGeometry();
        break;
    // Content under a row asks for another height.
    case QEvent::LayoutRequest:
        // Only the sizes are dropped, as label widths and row height do not depend on the content.
        // The rows are placed here as well, because a resize need not follow when the list keeps
        // its size.
        m_size.reset();
        m_minimumSize.reset();
        updateGeometry();
        placeRows();
        break;
    case QEvent::Enter:
        if (const auto *enter = dynamic_cast<QEnterEvent *>(event))
            setHovered(pickableRowAt(enter->position().toPoint()));
        break;
    case QEvent::Leave:
        setHovered(-1);
        break;
    case QEvent::ToolTip:
        showLabelTip(*static_cast<QHelpEvent *>(event));
        return true;
    default:
        break;
    }
    return ChartWidget::event(event);
}

bool InsightBars::eventFilter(QObject *, QEvent *event)
{
    // The pointer went from a row to the content under it.
    if (event->type() == QEvent::Enter)
        setHovered(-1);
    return false;
}

void InsightBars::resizeEvent(QResizeEvent *event)
{
    ChartWidget::resizeEvent(event);
    // A new width can change the height of content that wraps, and with it the tops of the rows
    // below.
    placeRows();
}

void InsightBars::mousePressEvent(QMouseEvent *event)
{
    const qsizetype index = pickableRowAt(event->position().toPoint());
    // A row that picks nothing is no button: the press goes on to what holds the list.
    if (event->button() != Qt::LeftButton || index < 0) {
        event->ignore();
        return;
    }
    m_pressed = index;
    setDown(true);
}

void InsightBars::mouseMoveEvent(QMouseEvent *event)
{
    const qsizetype index = pickableRowAt(event->position().toPoint());
    setHovered(index);
    // While a row is held, leaving it lifts the pressed look and coming back restores it; a
    // release picks the row only if the look is on.
    if (m_pressed >= 0)
        setDown(index == m_pressed);
    else
        event->ignore();
}

void InsightBars::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_pressed < 0) {
        event->ignore();
        return;
    }
    endPress(true);
}

// Lets go of the held row; it is picked when asked and the press still shows on it (the mouse
// did not leave it, Escape did not cancel it).
void InsightBars::endPress(bool pickIfDown)
{
    // The row and the outcome are read first and the press state is cleared before pick(), because
    // the callback may destroy the list and no member can be touched after it.
    const qsizetype released = m_pressed;
    const bool clicked = pickIfDown && m_down;
    setDown(false);
    m_pressed = -1;
    if (clicked)
        pick(released);
}

void InsightBars::keyPressEvent(QKeyEvent *event)
{
    if (isPressKey(event) && picks(m_focusRow)) {
        // Repeats from a held key are swallowed, so holding Space gives one press and the pick
        // waits for the release.
        if (!event->isAutoRepeat()) {
            m_pressed = m_focusRow;
            setDown(true);
        }
        return;
    }
    // Escape is taken only while a row shows pressed; otherwise it goes on to whatever else
    // handles it. The release that follows a cancelled press finds m_pressed at -1 and picks
    // nothing.
    if (event->key() == Qt::Key_Escape && m_down) {
        endPress(false);
        return;
    }
    ChartWidget::keyPressEvent(event);
}

void InsightBars::keyReleaseEvent(QKeyEvent *event)
{
    if (!isPressKey(event) || event->isAutoRepeat() || m_pressed < 0 || m_pressed != m_focusRow) {
        ChartWidget::keyReleaseEvent(event);
        return;
    }
    endPress(true);
}

void InsightBars::focusInEvent(QFocusEvent *event)
{
    ChartWidget::focusInEvent(event);
    // The flag is used up here whatever the outcome, so it affects one focus-in only. Otherwise
    // the direction decides: with rows 1 and 3 pickable, Tab enters at 1 and Backtab at 3. Other
    // reasons, such as the window becoming active again, keep the current row if it can still be
    // picked.
    if (std::exchange(m_focusRowChosen, false) && picks(m_focusRow))
        setFocusRow(m_focusRow);
    else if (event->reason() == Qt::BacktabFocusReason)
        setFocusRow(nextPickable(m_rows.size(), -1));
    else if (event->reason() == Qt::TabFocusReason || !picks(m_focusRow))
        setFocusRow(nextPickable(-1, 1));
    else
        setFocusRow(m_focusRow);
}

void InsightBars::focusOutEvent(QFocusEvent *event)
{
    // A held row lets go without a click.
    if (m_pressed >= 0)
        endPress(false);
    ChartWidget::focusOutEvent(event);
}

bool InsightBars::focusNextPrevChild(bool next)
{
    // Tab goes from row to pickable row, through the controls under each row, before it
    // leaves the list.
    const QList<FocusStop> stops = focusStops();
    const qsizetype at = currentStop(stops);
    // The focus may be on a widget under a row that Tab does not stop at; Qt's own step applies
    // then.
    if (at < 0)
        return ChartWidget::focusNextPrevChild(next);
    const qsizetype to = at + (next ? 1 : -1);
    if (to < 0 || to >= stops.size())
        return leaveList(next);
    focusStop(stops[to], next);
    return true;
}

void InsightBars::paintEvent(QPaintEvent *event)
{
    if (m_rows.isEmpty())
        return;
    // A paint can come before the rows were placed, and the search below needs one top per row.
    if (qsizetype(m_tops.size()) != m_rows.size())
        placeRows();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect area = event->rect();
    const auto first = std::upper_bound(m_tops.cbegin(), m_tops.cend(), area.top());
    // Begins at the last row whose top is at or above the dirty area. With tops 0, 26 and 52 and
    // an area from 30 to 60, rows 1 and 2 are drawn; in a long list the rest cost nothing.
    qsizetype index = std::max<qsizetype>(0, std::distance(m_tops.cbegin(), first) - 1);
    for (; index < m_rows.size() && m_tops[index] <= area.bottom(); ++index)
        paintRow(painter, index);
}

void InsightBars::paintRow(QPainter &painter, qsizetype index)
{
    const Row &row = m_rows[index];
    const int height = rowHeight();
    painter.save();
    // From here the painter works in row coordinates, with 0 at the row's top; restore() undoes
    // this and the opacity before the next row.
    painter.translate(0, m_tops[index]);
    if (picks(index)) {
        const auto hover = m_hover.find(index);
        // find() is used so that painting adds no entry for a row that was never hovered; such a
        // row has a fill of 0.
        const qreal amount = hover == m_hover.end() ? 0 : hover->second->value();
        painting::fillRounded(painter, QRect(0, 0, width(), height), cornerRadius,
                              Palette::hover.withOpacity(amount).resolved(this));
    }
    if (m_showIcons)
        TileView::paint(painter, QRectF(padX, (height - tileSide) / 2, tileSide, tileSide),
                        row.label, row.icon, true, palette());
    // Dims what is drawn after it, up to restore(); the hover fill is already painted and keeps
    // its strength.
    if (m_down && m_pressed == index)
        painter.setOpacity(pressedOpacity);

    const QFont body = textFont(TextStyle::body);
    const int label = labelWidth(index, body);
    painter.setFont(body);
    painter.setPen(Palette::ink.resolved(this));
    TextFits::drawLine(painter, QRect(contentLeft(), 0, label, height),
                       Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                       blockpainting::fitted(body, row.label, label));

    // trackRect() and barRect() answer in list coordinates, so the row's top is taken off again to
    // match the moved painter.
    const QRectF track = trackRect(index).translated(0, -m_tops[index]);
    blockpainting::capsule(painter, track, Palette::ink.withOpacity(0.06).resolved(this),
                           Qt::transparent);
    const PaletteColor barColor = row.color.value_or(kindColor(QStringLiteral("articles")));
    blockpainting::capsule(painter, barRect(index).translated(0, -m_tops[index]),
                           barColor.resolved(this), Qt::transparent);

    painter.setFont(textFont(TextStyle::callout));
    painter.setPen(Palette::inkSecondary.resolved(this));
    TextFits::drawLine(painter, QRect(width() - padX - countWidth, 0, countWidth, height),
                       Qt::AlignTrailing | Qt::AlignVCenter | Qt::TextSingleLine, count(index));
    painter.restore();
}

} // namespace mavix
