/*
 * Draws the list's items and answers their mouse events from one geometry: rowRect places the row
 * below its optional heading, and painting and hit tests start from it. Content and state are read
 * afresh from the model's roles and the AppModel at each call. Clicks and moves go to
 * ListInteraction, which changes those models, and a later paint picks the change up through
 * state. sizeHint must add the same heading height that rowRect skips, or a row would run past its
 * item.
 */
#include "library/itemrowdelegate.h"

#include "appcore/appmodel.h"
#include "library/listinteraction.h"
#include "state/listmodel.h"
#include "state/listrowsmodel.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/textfits.h"
#include "ui/textstyle.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace mavix {

namespace {

constexpr int headingTop = 16;
constexpr int headingBottom = 6;

QFont headingFont()
{
    return textFont(TextStyle::callout, QFont::Medium);
}

// A group with an empty label gets no heading and no space for one. Painting, rowRect and sizeHint
// all ask here, so they agree.
bool startsGroup(const QModelIndex &index)
{
    return index.data(ListRowsModel::GroupStartRole).toBool()
        && !index.data(ListRowsModel::GroupLabelRole).toString().isEmpty();
}

QString idOf(const QModelIndex &index)
{
    return index.data(ListRowsModel::IdRole).toString();
}

} // namespace

// The AppModel is held by reference and must outlive the delegate. The list is held by a guarded
// pointer and may go first, which content and editorEvent check for.
ItemRowDelegate::ItemRowDelegate(AppModel &model, ListModel &list, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_list(&list)
    , m_dateLabels(Calendar::current())
{
}

int ItemRowDelegate::headingHeight()
{
    // The font's height is rounded up to whole pixels: a height of 15.3 gives 16 + 16 + 6 = 38.
    return headingTop + int(std::ceil(QFontMetricsF(headingFont()).height())) + headingBottom;
}

void ItemRowDelegate::setTrailingSpace(int space)
{
    // Stores the number alone; the view takes it into account when it next asks for sizeHint.
    m_trailingSpace = space;
}

QRectF ItemRowDelegate::rowRect(const QRect &itemRect, const QModelIndex &index) const
{
    // An item 300 wide at left 0 and top 100, with a heading of 38, has its row at left 10, top
    // 138, 280 wide.
    const qreal top = itemRect.top() + (startsGroup(index) ? headingHeight() : 0);
    return QRectF(itemRect.left() + sidePadding, top, itemRect.width() - 2 * sidePadding,
                  painting::scaledForText(ItemRow::compactHeight));
}

QRectF ItemRowDelegate::actionsRect(const QRect &itemRect, const QModelIndex &index) const
{
    return ItemRow::compactLayout(rowRect(itemRect, index), content(index)).actions;
}

ItemRowContent ItemRowDelegate::content(const QModelIndex &index) const
{
    const BrowseRow row = index.data(ListRowsModel::RowRole).value<BrowseRow>();
    const std::optional<ListSort> sort = m_list ? m_list->sort() : std::nullopt;
    return ItemRowContent::from(row, ItemRow::Style::Compact, sort, m_dateLabels,
                                QDateTime::currentMSecsSinceEpoch());
}

ItemRow::State ItemRowDelegate::state(const QModelIndex &index) const
{
    const QString id = idOf(index);
    ItemRow::State state;
    state.selected = index.data(ListRowsModel::SelectedRole).toBool();
    // Without the keyboard the list shows its selection in the softer tint.
    state.strength = state.selected && !m_model.layout().compact() && m_model.pane() != Pane::list
        ? SelectionStrength::Soft
        : SelectionStrength::Strong;
    // Hover and menu are each held in the AppModel as a row id, so one row at a time can match.
    state.hovered = m_model.hoveredRow == id;
    state.menuOpen = m_model.presentation().menuFor() == id;
    return state;
}

void ItemRowDelegate::paintHeading(QPainter &painter, const QRect &itemRect, const QString &label,
                                   const QPalette &palette) const
{
    // Inset by twice the side padding, so the label starts 10 inside the row's own edge: in an
    // item 300 wide it runs from 20 to 280.
    const QRectF box(itemRect.left() + 2 * sidePadding, itemRect.top() + headingTop,
                     itemRect.width() - 4 * sidePadding,
                     headingHeight() - headingTop - headingBottom);
    painter.setFont(headingFont());
    painter.setPen(Palette::inkFaint.resolved(palette));
    const QString shown = TextFits::elidedRight(headingFont(), label, box.width());
    TextFits::drawLine(painter, box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

void ItemRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    if (startsGroup(index))
        paintHeading(*painter, option.rect, index.data(ListRowsModel::GroupLabelRole).toString(),
                     option.palette);
    // The base class's paint is not called, so the selection and hover fills come from state and
    // not from the view's style.
    ItemRow::paintCompact(*painter, rowRect(option.rect, index), content(index), state(index),
                          option.palette);
}

QSize ItemRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // Rounded up so that the row fits its item: a scaled height of 41.8 takes 42.
    int height = int(std::ceil(painting::scaledForText(ItemRow::compactHeight)));
    if (startsGroup(index))
        height += headingHeight();
    // The space becomes part of the last item's rectangle but stays outside its rowRect, so a
    // press there counts as one on the background.
    if (index.row() == index.model()->rowCount() - 1)
        height += m_trailingSpace;
    return QSize(0, height);
}

bool ItemRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *,
                                  const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!m_list || !index.isValid())
        return false;
    const QString id = idOf(index);
    switch (event->type()) {
    case QEvent::MouseMove: {
        // Moves without a pressed button arrive just when the view has mouse tracking on. Over a
        // heading or the side inset the row counts as left.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const bool inside = rowRect(option.rect, index).contains(mouse->position());
        ListInteraction::hover(m_model, id, inside);
        return false;
    }
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPointF at = mouse->position();
        // Headings, side insets and trailing space take the keyboard but leave the selection as it
        // is.
        if (!rowRect(option.rect, index).contains(at)) {
            ListInteraction::takeKeyboard(m_model);
            return true;
        }
        const bool context = mouse->button() == Qt::RightButton
            || (mouse->button() == Qt::LeftButton
                && mouse->modifiers().testFlag(Qt::ControlModifier));
        // Tested before the actions button, so a Ctrl+click on the button asks for the context
        // menu too. The row is selected first, so whoever handles the signal finds it selected.
        if (context) {
            ListInteraction::select(m_model, *m_list, id);
            emit contextMenuRequested(id, mouse->globalPosition().toPoint());
        } else if (mouse->button() == Qt::LeftButton) {
            // While the button is hidden, a press on its place selects the row like any other. A
            // press on the shown button leaves the selection alone.
            if (state(index).showsActions() && actionsRect(option.rect, index).contains(at)) {
                ListInteraction::toggleMenu(m_model, id);
                return true;
            }
            ListInteraction::select(m_model, *m_list, id);
        }
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton
            || !rowRect(option.rect, index).contains(mouse->position()))
            return true;
        // The first press of the pair has already acted on the button, so the second neither
        // toggles the menu back nor opens the item.
        if (actionsRect(option.rect, index).contains(mouse->position()))
            return true;
        ListInteraction::select(m_model, *m_list, id);
        m_model.open(id);
        return true;
    }
    case QEvent::MouseButtonRelease:
        return true;
    default:
        return false;
    }
}

} // namespace mavix
