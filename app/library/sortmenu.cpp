/*
 * Shows and changes the sort of one ListModel through a self-drawn tool button with a popup menu.
 * The list holds the state: a chosen entry goes to setSort, and showSort then reads the list back
 * to set the checks, the accessible description and the size. The list's sortChanged signal leads
 * to the same method, so changes made elsewhere show up too. The list is held by a guarded
 * pointer, and once it is gone the button reads "Sort" and choices do nothing.
 */
#include "library/sortmenu.h"

#include "state/listmodel.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/plaintooltip.h"
#include "ui/symbols.h"
#include "ui/textstyle.h"

#include <QActionGroup>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>

#include <cmath>

namespace mavix {

namespace {

constexpr qreal paddingX = 8;
constexpr int buttonHeight = 28;
constexpr qreal chevronSize = 9;
constexpr qreal chevronGap = 4;

QFont labelFont()
{
    return textFont(TextStyle::control);
}

bool isViewed(const ListModel &list)
{
    return list.view() == ViewID::viewed();
}

} // namespace

SortMenu::SortMenu(ListModel &list, bool showsTitle, QWidget *parent)
    : QToolButton(parent)
    , m_list(&list)
    , m_showsTitle(showsTitle)
{
    setPopupMode(QToolButton::InstantPopup);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
    setToolTip(QStringLiteral("Sort"));
    setAccessibleName(QStringLiteral("Sort"));
    // Has to come before showSort, which walks the action group made here.
    buildMenu();
    connect(&list, &ListModel::sortChanged, this, &SortMenu::showSort);
    showSort();
}

QString SortMenu::title(const ListModel &list)
{
    if (const std::optional<ListSort> sort = list.sort())
        return sort->label();
    return isViewed(list) ? QStringLiteral("Last viewed") : QStringLiteral("Sort");
}

QString SortMenu::title() const
{
    return m_list ? title(*m_list) : QStringLiteral("Sort");
}

void SortMenu::buildMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("list.sort.menu"));
    m_choices = new QActionGroup(menu);
    // ExclusiveOptional lets the group have no checked entry, which a list without a sort needs. A
    // plain exclusive group would not let showSort clear the last check.
    m_choices->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    auto addChoice = [this, menu](const QString &label, std::optional<ListSort> sort,
                                  const QString &id) {
        // A menu takes a single & as the mark of a shortcut key, so "A & B" must be passed as "A
        // && B" to read right.
        QString text = label;
        QAction *action = menu->addAction(text.replace(QLatin1Char('&'), QStringLiteral("&&")));
        action->setCheckable(true);
        action->setObjectName(QStringLiteral("list.sort.") + id);
        action->setData(id);
        m_choices->addAction(action);
        connect(action, &QAction::triggered, this, [this, sort] {
            if (m_list)
                m_list->setSort(sort);
            // A click on the checked entry unchecks it in an optional group; the list's sort
            // is what the menu shows.
            showSort();
        });
    };
    // This entry carries an empty id and no sort, so choosing it clears the list's sort.
    if (m_list && isViewed(*m_list))
        addChoice(QStringLiteral("Last viewed"), std::nullopt, QString());
    for (const ListSort::Value value : ListSort::allCases()) {
        const ListSort sort(value);
        addChoice(sort.label(), sort, sort.id());
    }
    setMenu(menu);
}

void SortMenu::showSort()
{
    // No sort gives an empty id, which matches just the "Last viewed" entry, and noneShown lets
    // that match count on the viewed list alone. setChecked does not emit triggered, so setting
    // the checks here does not write back to the list.
    const QString current = m_list && m_list->sort() ? m_list->sort()->id() : QString();
    const bool noneShown = m_list && isViewed(*m_list);
    for (QAction *action : m_choices->actions()) {
        const QString id = action->data().toString();
        action->setChecked(id == current && (!id.isEmpty() || noneShown));
    }
    const QString text = title();
    setAccessibleDescription(text);
    // The title's width is part of sizeHint, so the layout has to ask again after a change.
    updateGeometry();
    update();
}

QSize SortMenu::sizeHint() const
{
    if (!m_showsTitle)
        return QSize(buttonHeight, buttonHeight);
    const qreal text = QFontMetricsF(labelFont()).horizontalAdvance(title());
    // Adds up to 29 plus the text, rounded up so nothing is cut: a title of 40.5 gives 69.5 and so
    // 70.
    return QSize(int(std::ceil(2 * paddingX + text + chevronGap + chevronSize)), buttonHeight);
}

void SortMenu::enterEvent(QEnterEvent *event)
{
    m_hovering = true;
    update();
    QToolButton::enterEvent(event);
}

void SortMenu::leaveEvent(QEvent *event)
{
    m_hovering = false;
    update();
    QToolButton::leaveEvent(event);
}

// Replaces the base class's painting entirely, so the hover state is tracked by hand and the
// chevron is drawn here.
void SortMenu::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    if (m_hovering || isDown())
        painting::fillRounded(painter, bounds, 7,
                              (isDown() ? Palette::pressed : Palette::hover).resolved(this));
    const QColor color = Palette::inkSecondary.resolved(this);
    if (!m_showsTitle) {
        Symbols::paint(painter, bounds, QStringLiteral("arrow.up.arrow.down"), 14, color);
        return;
    }
    const QFont font = labelFont();
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(title());
    painter.setFont(font);
    painter.setPen(color);
    const QRectF textBox(paddingX, 0, std::min(textWidth, bounds.width() - 2 * paddingX),
                         buttonHeight);
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title());
    // Follows the text rather than the right edge: a title of 40.5 ends at 48.5 and the chevron
    // starts at 52.5, 9.5 from the top.
    const QRectF chevron(textBox.right() + chevronGap, (buttonHeight - chevronSize) / 2,
                         chevronSize, chevronSize);
    Symbols::paint(painter, chevron, QStringLiteral("chevron.up.chevron.down"), chevronSize, color);
}

} // namespace mavix
