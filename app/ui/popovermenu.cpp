/*
 * Builds a popup menu from a list of entries and gives it painting, input and accessibility. Menu
 * and rows share one index: entry i is drawn by row i, and the cursor, the forced highlight and
 * run() all use that number. Pointer events on rows and arrow keys on the menu both end in
 * setCursorIndex(), which repaints and tells screen readers; clicks, Return and the accessible
 * press all end in run(). The menu never hides itself on a choice or Escape: it calls the dismiss
 * callback, which its owner must set.
 */
#include "ui/popovermenu.h"

#include "ui/accessiblepopup.h"
#include "ui/keyhint.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/symbols.h"
#include "ui/textstyle.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace mavix {

namespace {

constexpr TextStyle popoverTitleStyle = TextStyle::body;
constexpr qreal popoverSymbolSize = 12;
constexpr qreal popoverCheckSize = 10;
constexpr int popoverTrailingSpace = 16;
constexpr int popoverDividerGap = 4;
constexpr qreal popoverShadowOpacity = 0.12;
constexpr int popoverShadowBlur = 14;
constexpr int popoverShadowDrop = 6;

// The menu hangs from the application, where its popup window is exposed while shown (its
// anchor does not count it among its children); the row at the cursor has the focus.
class PopoverMenuAccessible : public QAccessibleWidget
{
public:
    explicit PopoverMenuAccessible(PopoverMenu *menu)
        : QAccessibleWidget(menu, QAccessible::PopupMenu)
    {
    }

    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(qApp);
    }

    QAccessibleInterface *focusChild() const override
    {
        const auto *menu = static_cast<const PopoverMenu *>(widget());
        const std::optional<int> cursor = menu->cursorIndex();
        PopoverRow *current = cursor ? menu->row(*cursor) : nullptr;
        return current ? QAccessible::queryAccessibleInterface(current) : nullptr;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // Only one object should report the focus: once a row at the cursor holds it, the menu
        // gives it up.
        if (focusChild())
            state.focused = false;
        return state;
    }
};

// An action row tells assistive tools whether it carries a check mark and whether the cursor
// is on it; pressing it runs its entry as a click does.
class PopoverRowAccessible : public QAccessibleWidget
{
public:
    explicit PopoverRowAccessible(PopoverRow *row)
        : QAccessibleWidget(
            row, row->entry().isAction() ? QAccessible::MenuItem : QAccessible::Separator)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        const PopoverRow *row = popoverRow();
        // Three cases: no value means the row is not checkable, false means checkable but
        // unchecked, true means checked.
        const std::optional<bool> checked = row->entry().checked;
        state.checkable = checked.has_value();
        state.checked = checked.value_or(false);
        state.focusable = isPressable();
        // This follows the drawn highlight, so a forced highlight counts as well, whereas the
        // menu's focusChild() looks at the cursor alone.
        state.focused = row->isHighlighted();
        return state;
    }

    QStringList actionNames() const override
    {
        return isPressable() ? QStringList {pressAction()} : QStringList {};
    }

    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction() && isPressable())
            popoverRow()->press();
    }

private:
    PopoverRow *popoverRow() const { return static_cast<PopoverRow *>(widget()); }
    bool isPressable() const
    {
        const MenuEntry &entry = popoverRow()->entry();
        return entry.isAction() && entry.enabled;
    }
};

// The menu is a popup menu to assistive tools, its action rows menu items, its dividers
// separators.
QAccessibleInterface *popoverFactory(const QString &className, QObject *object)
{
    // Qt offers this factory objects of other classes too; a null result lets it go on to other
    // factories. The casts below rest on the class name matching, so renaming a class or its
    // namespace means changing the strings too.
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("mavix::PopoverMenu"))
        return new PopoverMenuAccessible(static_cast<PopoverMenu *>(object));
    if (className == QLatin1String("mavix::PopoverRow"))
        return new PopoverRowAccessible(static_cast<PopoverRow *>(object));
    return nullptr;
}

void installPopoverRoles()
{
    // The initialiser of a local static runs once per process, so building many menus registers
    // the factory a single time.
    static const bool installed = [] {
        QAccessible::installFactory(popoverFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

QFont popoverTitleFont()
{
    return textFont(popoverTitleStyle);
}

} // namespace

PopoverMenu::PopoverMenu(QList<MenuEntry> entries, QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
    , m_entries(std::move(entries))
{
    installPopoverRoles();
    exposePopup(this);
    setObjectName(QStringLiteral("popover.menu"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Closing leaves the object alive; whoever created the menu deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // A click outside only dismisses: it reaches nothing under the pointer.
    setAttribute(Qt::WA_NoMouseReplay);
    setFocusPolicy(Qt::StrongFocus);
    auto *column = new QVBoxLayout(this);
    const QMargins inner(padding, padding, padding, padding);
    column->setContentsMargins(shadowMargins + inner);
    column->setSpacing(0);
    // The row constructor already reads its entry from m_entries, so the list must be filled
    // before this loop and must not change size afterwards.
    for (int i = 0; i < m_entries.size(); ++i) {
        auto *row = new PopoverRow(*this, i);
        m_rows.append(row);
        column->addWidget(row);
    }
}

// Lists the enabled actions in ascending order; moveCursor() steps through this list, which is how
// dividers and disabled entries are skipped.
QList<int> PopoverMenu::selectableIndices() const
{
    QList<int> indices;
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).isAction() && m_entries.at(i).enabled)
            indices.append(i);
    }
    return indices;
}

void PopoverMenu::setCursorIndex(std::optional<int> index)
{
    // An unchanged index stops here, so moving within a row neither repaints nor announces it
    // again.
    if (index == m_cursor)
        return;
    m_cursor = index;
    for (PopoverRow *row : std::as_const(m_rows))
        row->update();
    // Screen readers follow the cursor as they would the focus.
    if (PopoverRow *current = index ? row(*index) : nullptr) {
        QAccessibleEvent focus(current, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

void PopoverMenu::setForcedHighlight(std::optional<int> index)
{
    m_forced = index;
    for (PopoverRow *row : std::as_const(m_rows))
        row->update();
}

std::optional<int> PopoverMenu::highlighted() const
{
    // A forced index wins even while the cursor sits elsewhere.
    return m_forced ? m_forced : m_cursor;
}

void PopoverMenu::moveCursor(int step)
{
    const QList<int> indices = selectableIndices();
    if (indices.isEmpty())
        return;
    // A cursor on an entry that is not selectable is not found and counts as no cursor: Down then
    // starts at the first selectable entry, Up at the last.
    const qsizetype at = m_cursor ? indices.indexOf(*m_cursor) : -1;
    if (at < 0) {
        setCursorIndex(step > 0 ? indices.first() : indices.last());
        return;
    }
    const qsizetype count = indices.size();
    // The remainder of a negative number is negative in C++, hence the added count. With
    // selectable entries 0, 2 and 3 and the cursor on 0, Up gives (-1 % 3 + 3) % 3 = 2, which is
    // entry 3.
    setCursorIndex(indices.at(((at + step) % count + count) % count));
}

void PopoverMenu::run(std::optional<int> index)
{
    if (!index || *index < 0 || *index >= m_entries.size())
        return;
    const MenuEntry &entry = m_entries.at(*index);
    if (!entry.isAction() || !entry.enabled)
        return;
    // The action may replace the menu's owner (and with it the menu): keep what runs.
    const std::function<void()> action = entry.action;
    dismiss();
    // An entry without an action still closes the menu.
    if (action)
        action();
}

void PopoverMenu::dismiss()
{
    // With no callback set this does nothing and the menu stays up.
    if (m_onDismiss)
        m_onDismiss();
}

void PopoverMenu::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        moveCursor(-1);
        break;
    case Qt::Key_Down:
        moveCursor(1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        run(m_cursor);
        break;
    case Qt::Key_Escape:
        dismiss();
        break;
    default:
        QWidget::keyPressEvent(event);
        // Returns before accept() so that the base class decides what becomes of keys the menu
        // does not use.
        return;
    }
    event->accept();
}

void PopoverMenu::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_forced)
        return;
    // The focus first: screen readers then move on to the row at the cursor.
    setFocus(Qt::PopupFocusReason);
    const QList<int> indices = selectableIndices();
    // Each showing starts again at the first enabled action, or with no cursor when there is none.
    setCursorIndex(indices.isEmpty() ? std::nullopt : std::optional(indices.first()));
}

QSize PopoverMenu::sizeHint() const
{
    QSize size = QWidget::sizeHint();
    const int chrome = shadowMargins.left() + shadowMargins.right();
    // The minimum applies to the visible surface, so the side margins are added to it: 200 + 14 +
    // 14 = 228 for the window.
    size.setWidth(std::max(size.width(), minimumWidth + chrome));
    return size;
}

QRect PopoverMenu::surfaceRect() const
{
    return rect().marginsRemoved(shadowMargins);
}

// Gives null for an index outside the list, which callers rely on instead of checking the range
// themselves.
PopoverRow *PopoverMenu::row(int index) const
{
    return index >= 0 && index < m_rows.size() ? m_rows.at(index) : nullptr;
}

void PopoverMenu::popUp(QWidget *anchor, const QRect &anchorRect)
{
    adjustSize();
    const QRect global(anchor->mapToGlobal(anchorRect.topLeft()), anchorRect.size());
    const QScreen *screen = anchor->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const QSize size = sizeHint();
    // The window is larger than the surface, so it is shifted by the margins to line the surface
    // up with the anchor. An anchor with left 100 and bottom 50 puts the window at (86, 43) and
    // the surface at (100, 51). The + 1 is there because QRect::bottom() is the last row inside
    // the rectangle.
    QPoint at(global.left() - shadowMargins.left(), global.bottom() + 1 - shadowMargins.top());
    const int surfaceHeight = size.height() - shadowMargins.top() - shadowMargins.bottom();
    // Flips above only if the surface overruns the bottom and fits over the anchor; if it fits
    // neither way it stays below. For an anchor from 700 to 729, a surface 100 high and a screen
    // ending at 799, 829 is too low, so the window goes to 700 - 100 - 8 = 592 and the surface
    // covers 600 to 699.
    if (available.isValid() && global.bottom() + surfaceHeight > available.bottom()
        && global.top() - surfaceHeight >= available.top())
        at.setY(global.top() - surfaceHeight - shadowMargins.top());
    if (available.isValid()) {
        // Both limits let the shadow margin hang off the screen while the surface stays on it. The
        // left limit comes last, so a menu wider than the screen keeps its left edge visible.
        at.setX(std::min(at.x(), available.right() - size.width() + shadowMargins.right()));
        at.setX(std::max(at.x(), available.left() - shadowMargins.left()));
    }
    resize(size);
    move(at);
    show();
}

// The surface: a soft shadow, the surface colour and a hairline, radius 12.
void PopoverMenu::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF surface(surfaceRect());
    QColor shadow = Palette::ink.resolved(this);
    // Seven translucent rounded rectangles, from the widest to the narrowest, add up to a soft
    // edge. Falloff grows from 1/15 at step 14 to 13/15 at step 2, so the shadow is faint outside
    // and denser towards the surface. The surface is painted afterwards and covers the middle.
    for (int step = popoverShadowBlur; step > 0; step -= 2) {
        const qreal spread = step;
        const qreal falloff = 1.0 - qreal(step) / (popoverShadowBlur + 1);
        shadow.setAlphaF(popoverShadowOpacity * falloff * falloff / 3);
        painting::fillRounded(painter,
                              surface.translated(0, popoverShadowDrop)
                                  .adjusted(-spread / 2, -spread / 2, spread / 2, spread / 2),
                              surfaceRadius + spread / 2, shadow);
    }
    painting::fillRounded(painter, surface, surfaceRadius, Palette::surface.resolved(this));
    painting::strokeInside(painter, surface, surfaceRadius, 1, Palette::line.resolved(this));
}

void PopoverMenu::rowEntered(int index)
{
    setCursorIndex(index);
}

void PopoverMenu::rowLeft(int index)
{
    // The arrow keys may have moved the cursor while the pointer rested on this row; leaving the
    // row must not clear a cursor that is now elsewhere.
    if (m_cursor == index)
        setCursorIndex(std::nullopt);
}

PopoverRow::PopoverRow(PopoverMenu &menu, int index)
    : QWidget(&menu)
    , m_menu(menu)
    , m_index(index)
{
    // The keyboard focus stays with the menu, whose keyPressEvent() handles the keys.
    setFocusPolicy(Qt::NoFocus);
    const MenuEntry &made = entry();
    setObjectName(made.identifier);
    if (made.isAction()) {
        setAccessibleName(made.title);
        setMouseTracking(true);
        if (made.enabled)
            QWidget::setCursor(Qt::PointingHandCursor);
        setEnabled(made.enabled);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

const MenuEntry &PopoverRow::entry() const
{
    // Rows keep no copy of their entry: the reference points into the menu's list and is valid
    // only as long as that list.
    return m_menu.m_entries.at(m_index);
}

bool PopoverRow::isHighlighted() const
{
    // An empty optional equals no index, so without a highlight this is false for every row.
    return m_menu.highlighted() == m_index;
}

QSize PopoverRow::sizeHint() const
{
    const MenuEntry &made = entry();
    // A divider is 1 + 2 * 4 = 9 high and asks for no width of its own.
    if (!made.isAction())
        return QSize(0, 1 + 2 * popoverDividerGap);
    // Adds up the same columns that paintEvent() lays out, so the two must change together. A
    // checkable entry with an 80 wide title and no symbol or hint needs 16 + 12 + 8 + 80 + 16 =
    // 132.
    int width = 2 * PopoverMenu::rowPadding;
    if (made.checked)
        width += PopoverMenu::checkColumn + PopoverMenu::partSpacing;
    if (!made.symbol.isEmpty())
        width += PopoverMenu::symbolColumn + PopoverMenu::partSpacing;
    width += QFontMetrics(popoverTitleFont()).horizontalAdvance(made.title);
    width += popoverTrailingSpace;
    if (made.hint)
        width += PopoverMenu::partSpacing + KeyHint::capSize(*made.hint).width();
    return QSize(width, PopoverMenu::rowHeight);
}

void PopoverRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const MenuEntry &made = entry();
    if (!made.isAction()) {
        painter.fillRect(
            QRectF(popoverDividerGap, popoverDividerGap, width() - 2 * popoverDividerGap, 1),
            Palette::line.resolved(this));
        return;
    }
    if (isHighlighted())
        painting::fillRounded(painter, QRectF(rect()), PopoverMenu::hoverRadius,
                              Palette::hover.resolved(this));
    QColor ink = (made.destructive ? Palette::danger : Palette::ink).resolved(this);
    // Being disabled overrides the destructive colour.
    if (!made.enabled)
        ink = Palette::inkFaint.resolved(this);
    qreal x = PopoverMenu::rowPadding;
    const qreal h = height();
    if (made.checked) {
        if (*made.checked)
            Symbols::paint(painter, QRectF(x, 0, PopoverMenu::checkColumn, h),
                           QStringLiteral("checkmark"), popoverCheckSize, ink);
        // Advances for an unchecked entry too, so its title lines up with those of checked ones.
        x += PopoverMenu::checkColumn + PopoverMenu::partSpacing;
    }
    if (!made.symbol.isEmpty()) {
        Symbols::paint(painter, QRectF(x, 0, PopoverMenu::symbolColumn, h), made.symbol,
                       popoverSymbolSize, ink);
        x += PopoverMenu::symbolColumn + PopoverMenu::partSpacing;
    }
    // The hint is placed from the right edge inwards, and the title gets what remains between x
    // and right.
    qreal right = width() - PopoverMenu::rowPadding;
    if (made.hint) {
        const QSize cap = KeyHint::capSize(*made.hint);
        right -= cap.width();
        KeyHint::paint(painter, QRectF(right, (h - cap.height()) / 2, cap.width(), cap.height()),
                       *made.hint, false, this);
        right -= popoverTrailingSpace;
    }
    painter.setFont(popoverTitleFont());
    painter.setPen(ink);
    // A row too narrow for its parts gives a zero width instead of a negative one.
    const QRectF titleRect(x, 0, std::max<qreal>(0, right - x), h);
    painter.drawText(
        titleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        painter.fontMetrics().elidedText(made.title, Qt::ElideRight, int(titleRect.width())));
}

void PopoverRow::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (entry().isAction() && entry().enabled)
        m_menu.rowEntered(m_index);
}

void PopoverRow::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // Sent for dividers and disabled rows as well, since rowLeft() ignores a row that is not at
    // the cursor.
    m_menu.rowLeft(m_index);
}

void PopoverRow::press()
{
    m_menu.run(m_index);
}

void PopoverRow::mouseReleaseEvent(QMouseEvent *event)
{
    // The row that was pressed also receives the release, so dragging off it before letting go
    // cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        press();
}

} // namespace mavix
