#include "library/itemlistview.h"

#include "appcore/appmodel.h"
#include "core/clock.h"
#include "library/accessibleselection.h"
#include "library/itemmenus.h"
#include "library/itemrow.h"
#include "library/itemrowdelegate.h"
#include "library/listinteraction.h"
#include "library/rowmenu.h"
#include "state/listmodel.h"
#include "state/listrowsmodel.h"
#include "ui/handlescrollbar.h"
#include "ui/palette.h"
#include "ui/popovermenu.h"
#include "ui/textediting.h"
#include "ui/tileiconloader.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

namespace mavix {

namespace {

constexpr int bottomPadding = 12;

} // namespace

ItemListView::ItemListView(AppModel &model, ListModel &list, QWidget *parent)
    : QAbstractItemView(parent)
    , m_model(model)
    , m_list(&list)
    , m_delegate(new ItemRowDelegate(model, list, this))
{
    setObjectName(QStringLiteral("list"));
    setAccessibleName(QStringLiteral("Items"));
    // A step of the selection that scrolls repaints the bar's handle, not its whole groove.
    HandleScrollBar::installIn(this);
    setFrameShape(QFrame::NoFrame);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    // The rows paint their own background, so a scroll moves what is drawn and paints only the
    // rows it brings in.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Rows keep their places when the viewport's height changes (the footer taking its room
    // while a page loads, and giving it back): only the room it gains is drawn.
    viewport()->setAttribute(Qt::WA_StaticContents);
    setAutoFillBackground(false);
    m_delegate->setTrailingSpace(bottomPadding);
    setItemDelegate(m_delegate);
    exposeItemRows(this, model, list);
    setModel(list.rowsModel());
    mirrorItemSelection(this, model, list);
    verticalScrollBar()->setSingleStep(19);

    connect(&list, &ListModel::selectionChanged, this, &ItemListView::followSelection);
    connect(&model.presentation(), &Presentation::menuForChanged, this, &ItemListView::followMenu);
    connect(m_delegate, &ItemRowDelegate::contextMenuRequested, this,
            &ItemListView::showContextMenu);
    connect(&model, &AppModel::paneChanged, viewport(), qOverload<>(&QWidget::update));
    connect(&model.layout(), &WindowLayout::compactChanged, viewport(),
            qOverload<>(&QWidget::update));
    connect(&list, &ListModel::sortChanged, viewport(), qOverload<>(&QWidget::update));
    // Site icons arrive after their rows were first drawn.
    connect(&TileIconLoader::instance(), &TileIconLoader::finished, viewport(),
            [this](const QString &, bool loaded) {
                if (loaded)
                    viewport()->update();
            });
}

ItemListView::~ItemListView()
{
    delete m_menu;
    // The list outlives its views (Home and Settings take the pane's place for a while).
    if (m_list && m_shownOnce && !m_heights.isEmpty()) {
        const int top = verticalOffset();
        const int row = rowAtY(top);
        m_list->setShownPlace(ListModel::ShownPlace {
            model()->index(row, 0).data(ListRowsModel::IdRole).toString(), top - rowTop(row)});
    }
}

// A new view of a list opens where the latest one was left, with the selected row on screen.
void ItemListView::openAtShownPlace()
{
    const std::optional<ListModel::ShownPlace> &place = m_list->shownPlace();
    const QModelIndex top = place ? indexOf(place->topRow) : QModelIndex();
    if (top.isValid())
        verticalScrollBar()->setValue(rowTop(top.row()) + place->into);
    followSelection();
}

// A page is what the view shows: Page Down goes to the last row that fits on screen below the
// selected row's top, Page Up to the first that fits above its bottom. Brought into view with the
// least scroll, the row that was selected becomes the first row on screen (the last for Page Up).
int ItemListView::pageRows(int direction) const
{
    const QModelIndex from
        = m_list && m_list->selection() ? indexOf(*m_list->selection()) : QModelIndex();
    if (!from.isValid())
        return 1;
    const int height = viewport()->height();
    const int row = from.row();
    int to = row;
    if (direction > 0) {
        // The last row that ends within a viewport's height below the selected row's top.
        const auto past = std::upper_bound(m_tops.cbegin(), m_tops.cend(), rowTop(row) + height);
        to = std::max(row, int(past - m_tops.cbegin()) - 2);
    } else {
        // The first row that starts within a viewport's height above the selected row's bottom.
        const auto first
            = std::lower_bound(m_tops.cbegin(), m_tops.cend(), rowBottom(row) - height);
        to = std::min(row, int(first - m_tops.cbegin()));
    }
    return std::max(1, std::abs(to - row));
}

// Layout ---------------------------------------------------------------------------------------

void ItemListView::setModel(QAbstractItemModel *model)
{
    if (this->model())
        disconnect(this->model(), &QAbstractItemModel::rowsRemoved, this, &ItemListView::rowsGone);
    QAbstractItemView::setModel(model);
    if (model)
        connect(model, &QAbstractItemModel::rowsRemoved, this, &ItemListView::rowsGone);
}

// The new rows are laid out at once (which drops the layout Qt posts), so that the selection
// can be brought into view in the same turn.
void ItemListView::reset()
{
    QAbstractItemView::reset();
    doItemsLayout();
}

// Every row measured again: a new model or set of rows, another text size.
void ItemListView::doItemsLayout()
{
    m_heights.clear();
    m_tops = {0};
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    m_heights.resize(rows);
    measureRows(0, rows - 1);
    QAbstractItemView::doItemsLayout();
}

void ItemListView::measureRows(int first, int last)
{
    const int rows = int(m_heights.size());
    first = std::max(0, first);
    last = std::min(rows - 1, last);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    for (int row = first; row <= last; ++row)
        m_heights[row] = m_delegate->sizeHint(option, model()->index(row, 0, rootIndex())).height();
    m_tops.resize(rows + 1);
    for (int row = std::min(first, rows); row < rows; ++row)
        m_tops[row + 1] = m_tops[row] + m_heights[row];
}

// Rows that come in take their places; the row above may have lost its bottom padding and the
// row below its date heading.
void ItemListView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    if (parent == rootIndex()) {
        m_heights.insert(start, end - start + 1, 0);
        measureRows(start - 1, end + 1);
        updateGeometries();
        repaintFrom(start - 1);
    }
    QAbstractItemView::rowsInserted(parent, start, end);
}

// The rows around those that went out are measured again, as above.
void ItemListView::rowsGone(const QModelIndex &parent, int first, int last)
{
    if (parent != rootIndex())
        return;
    m_heights.remove(first, last - first + 1);
    measureRows(first - 1, first);
    updateGeometries();
    repaintFrom(first - 1);
}

// The rows from `row` on moved or changed: what of them is on screen, and the room below them,
// is drawn again; the rows above stay as drawn (an appended page below the screen draws nothing).
void ItemListView::repaintFrom(int row)
{
    const int rows = int(m_heights.size());
    const int top = (row < rows ? rowTop(std::max(0, row)) : contentHeight()) - verticalOffset();
    const QRect below = viewport()->rect().adjusted(0, std::max(0, top), 0, 0);
    if (!below.isEmpty())
        viewport()->update(below);
}

// A row's selected flag changes no size; any other change measures the rows again.
void ItemListView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                               const QList<int> &roles)
{
    if (topLeft.parent() == rootIndex() && roles != QList<int> {ListRowsModel::SelectedRole}) {
        const int height = contentHeight();
        measureRows(topLeft.row(), bottomRight.row());
        if (contentHeight() != height)
            updateGeometries();
        viewport()->update();
    }
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

void ItemListView::updateGeometries()
{
    QScrollBar *bar = verticalScrollBar();
    const int height = viewport()->height();
    bar->setRange(0, std::max(0, contentHeight() - height));
    bar->setPageStep(height);
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
}

// A scroll moves what is drawn and repaints only the rows it brings in (the scroll area's own
// scroll repaints the whole viewport).
void ItemListView::scrollContentsBy(int dx, int dy)
{
    viewport()->scroll(dx, dy);
}

int ItemListView::verticalOffset() const
{
    return verticalScrollBar()->value();
}

int ItemListView::rowAtY(int y) const
{
    const int rows = int(m_heights.size());
    if (rows == 0)
        return -1;
    const auto after = std::upper_bound(m_tops.cbegin(), m_tops.cend(), y);
    return std::clamp(int(after - m_tops.cbegin()) - 1, 0, rows - 1);
}

QRect ItemListView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.parent() != rootIndex() || index.row() >= m_heights.size())
        return {};
    return QRect(0, rowTop(index.row()) - verticalOffset(), viewport()->width(),
                 m_heights.at(index.row()));
}

QModelIndex ItemListView::indexAt(const QPoint &point) const
{
    const int y = point.y() + verticalOffset();
    if (!viewport()->rect().contains(point) || y >= contentHeight())
        return {};
    return model()->index(rowAtY(y), 0, rootIndex());
}

void ItemListView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    const QRect rect = visualRect(index);
    if (rect.isEmpty())
        return;
    const int height = viewport()->height();
    const int top = rowTop(index.row());
    const int bottom = rowBottom(index.row());
    const int now = verticalOffset();
    int to = now;
    switch (hint) {
    case PositionAtTop:
        to = top;
        break;
    case PositionAtBottom:
        to = bottom - height;
        break;
    case PositionAtCenter:
        to = top - (height - rect.height()) / 2;
        break;
    case EnsureVisible:
        if (top < now)
            to = top;
        else if (bottom > now + height)
            to = std::min(top, bottom - height);
        break;
    }
    verticalScrollBar()->setValue(to);
}

// Qt's own key moves (a screen reader's focus in the view); the app's keys never come here.
QModelIndex ItemListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int rows = int(m_heights.size());
    if (rows == 0)
        return {};
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    int row = current;
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        row = std::max(0, current - 1);
        break;
    case MoveDown:
    case MoveNext:
        row = std::min(rows - 1, current + 1);
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = rows - 1;
        break;
    case MovePageUp:
        row = rowAtY(rowTop(std::max(0, current)) - viewport()->height());
        break;
    case MovePageDown:
        row = rowAtY(rowTop(std::max(0, current)) + viewport()->height());
        break;
    default:
        break;
    }
    return model()->index(std::clamp(row, 0, rows - 1), 0, rootIndex());
}

void ItemListView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    const QRect rows = rect.normalized().translated(0, verticalOffset());
    if (m_heights.isEmpty() || rows.top() >= contentHeight()) {
        selectionModel()->select(QItemSelection(), command);
        return;
    }
    const QModelIndex first = model()->index(rowAtY(rows.top()), 0, rootIndex());
    const QModelIndex last = model()->index(rowAtY(rows.bottom()), 0, rootIndex());
    selectionModel()->select(QItemSelection(first, last), command);
}

QRegion ItemListView::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    for (const QItemSelectionRange &range : selection) {
        if (range.parent() != rootIndex() || !range.isValid())
            continue;
        const QRect top = visualRect(model()->index(range.top(), 0, rootIndex()));
        const QRect bottom = visualRect(model()->index(range.bottom(), 0, rootIndex()));
        region += top.united(bottom).intersected(viewport()->rect());
    }
    return region;
}

// Only the rows that meet the region to paint are drawn, each once. The region's bounding
// rectangle would do for one change, but a step that scrolls also brings in a strip at the other
// edge (or a row under the pointer), and its bounding rectangle is the whole viewport.
void ItemListView::paintEvent(QPaintEvent *event)
{
    const QRegion &region = event->region();
    const int offset = verticalOffset();
    QPainter painter(viewport());
    const QColor canvas = Palette::canvas.resolved(this);
    for (const QRect &rect : region)
        painter.fillRect(rect, canvas);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The region's rectangles come top to bottom, side by side ones with the same top.
    int unpainted = 0;
    for (const QRect &rect : region) {
        if (m_heights.isEmpty() || rect.top() + offset >= contentHeight())
            break;
        const int last = rowAtY(rect.bottom() + offset);
        for (int row = std::max(unpainted, rowAtY(rect.top() + offset)); row <= last; ++row)
            paintRow(painter, option, row);
        unpainted = std::max(unpainted, last + 1);
    }
}

void ItemListView::paintRow(QPainter &painter, QStyleOptionViewItem &option, int row) const
{
    const QModelIndex index = model()->index(row, 0, rootIndex());
    option.rect = visualRect(index);
    option.state = QStyle::State_Enabled;
    if (index == currentIndex() && hasFocus())
        option.state |= QStyle::State_HasFocus;
    if (selectionModel() && selectionModel()->isSelected(index))
        option.state |= QStyle::State_Selected;
    m_delegate->paint(&painter, option, index);
}

QModelIndex ItemListView::indexOf(const QString &id) const
{
    if (!m_list)
        return {};
    const qsizetype row = m_list->indexOf(id);
    return row < 0 ? QModelIndex() : model()->index(int(row), 0);
}

QRect ItemListView::rowRect(const QString &id) const
{
    const QModelIndex index = indexOf(id);
    if (!index.isValid())
        return {};
    return m_delegate->rowRect(visualRect(index), index).toAlignedRect();
}

void ItemListView::reveal(const QString &id)
{
    const QModelIndex index = indexOf(id);
    if (index.isValid())
        scrollTo(index, QAbstractItemView::EnsureVisible);
}

void ItemListView::setFooter(QWidget *footer)
{
    m_footer = footer;
    footer->setParent(this);
    footer->installEventFilter(this);
    placeFooter();
}

// The footer takes room from the viewport: a selected row on screen stays there, above it.
void ItemListView::placeFooter()
{
    const int height = m_footer && !m_footer->isHidden() ? m_footer->sizeHint().height() : 0;
    const QModelIndex selected
        = m_list && m_list->selection() ? indexOf(*m_list->selection()) : QModelIndex();
    const bool selectionShown
        = selected.isValid() && viewport()->rect().contains(visualRect(selected));
    setViewportMargins(0, 0, 0, height);
    if (selectionShown)
        scrollTo(selected, EnsureVisible);
    if (!m_footer)
        return;
    const QRect area = viewport()->geometry();
    m_footer->setGeometry(area.left(), area.bottom() + 1, area.width(), height);
    m_footer->raise();
}

void ItemListView::showEvent(QShowEvent *event)
{
    QAbstractItemView::showEvent(event);
    if (m_list && !std::exchange(m_shownOnce, true))
        openAtShownPlace();
    // Page Up and Page Down measure the list on screen.
    m_model.listPage = [view = QPointer(this)](int direction) {
        return view ? view->pageRows(direction) : 1;
    };
}

// Rows are laid out to the viewport's width: a new width draws them all again.
bool ItemListView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        const auto *resize = static_cast<QResizeEvent *>(event);
        if (resize->size().width() != resize->oldSize().width())
            viewport()->update();
    }
    return QAbstractItemView::viewportEvent(event);
}

void ItemListView::resizeEvent(QResizeEvent *event)
{
    QAbstractItemView::resizeEvent(event);
    placeFooter();
}

bool ItemListView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_footer
        && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent
            || event->type() == QEvent::LayoutRequest))
        placeFooter();
    return QAbstractItemView::eventFilter(watched, event);
}

// The actions menu follows Presentation::menuFor: a row that is listed gets it, scrolled into view;
// another row's request, or none, closes the one shown.
void ItemListView::followMenu()
{
    viewport()->update();
    const std::optional<QString> id = m_model.presentation().menuFor();
    if (m_menu && (!id || m_menuID != *id))
        m_menu->sync();
    if (!id || !indexOf(*id).isValid() || m_menu)
        return;
    reveal(*id);
    popUpMenu(*id);
}

std::optional<ItemRef> ItemListView::itemRef(const QString &id) const
{
    const QModelIndex index = indexOf(id);
    if (!index.isValid())
        return std::nullopt;
    return ItemRef::fromRow(index.data(ListRowsModel::RowRole).value<BrowseRow>());
}

// The row's actions menu: a popover under its actions button, bound to Presentation::menuFor; its
// entries are made from the row as it is when the menu opens.
void ItemListView::popUpMenu(const QString &id)
{
    AppModel &model = m_model;
    PopoverPresenter::Binding open {
        [&model, id] { return model.presentation().menuFor() == id; },
        [this, &model, id](bool shown) {
            if (shown)
                return;
            model.presentation().setMenuAttached(false);
            ListInteraction::menuClosed(model, id);
            viewport()->update();
        },
    };
    auto *presenter = new PopoverPresenter(
        viewport(), std::move(open),
        [this, &model, id] {
            const std::optional<ItemRef> item = itemRef(id);
            return item ? ItemMenus::rowMenu(*item, model) : QList<MenuEntry>();
        },
        model.clock());
    presenter->setAnchorRect([this, id] {
        const QModelIndex index = indexOf(id);
        return index.isValid() ? m_delegate->actionsRect(visualRect(index), index).toAlignedRect()
                               : QRect();
    });
    presenter->setOnOpened([&model] { model.presentation().setMenuAttached(true); });
    connect(presenter, &PopoverPresenter::closed, this, [this, presenter] {
        if (m_menu == presenter)
            m_menu = nullptr;
        presenter->deleteLater();
    });
    m_menu = presenter;
    m_menuID = id;
    presenter->sync();
}

// A right click or Ctrl+click: the same entries as a context menu at the pointer. While it is
// open the key monitor stands aside, as for the popover.
void ItemListView::showContextMenu(const QString &id, const QPoint &global)
{
    const std::optional<ItemRef> item = itemRef(id);
    if (!item)
        return;
    if (m_menu)
        m_model.presentation().setMenuFor(std::nullopt);
    auto *menu = new RowMenu(*item, m_model, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_contextMenu = menu;
    connect(menu, &QMenu::aboutToHide, this, [this] {
        m_model.presentation().setMenuAttached(false);
        notePopoverClosed(*m_model.clock());
        endTextEditing();
    });
    menu->popup(global);
    m_model.presentation().setMenuAttached(true);
}

// The selected row comes into view at once, with the least scroll: an animated scroll would
// queue behind quick keys and could land on a place the list has moved on from.
void ItemListView::followSelection()
{
    if (m_list && m_list->selection())
        reveal(*m_list->selection());
}

void ItemListView::mousePressEvent(QMouseEvent *event)
{
    // The background between and below the rows: the list takes the keyboard, the selection
    // stays.
    if (!indexAt(event->position().toPoint()).isValid())
        ListInteraction::takeKeyboard(m_model);
    QAbstractItemView::mousePressEvent(event);
}

void ItemListView::mouseMoveEvent(QMouseEvent *event)
{
    QAbstractItemView::mouseMoveEvent(event);
    hoverMoved(event->position().toPoint());
}

void ItemListView::leaveEvent(QEvent *event)
{
    if (m_shownHover)
        ListInteraction::hover(m_model, *m_shownHover, false);
    repaintRow(m_shownHover);
    m_shownHover.reset();
    QAbstractItemView::leaveEvent(event);
}

// The delegate follows the pointer over rows; here the pointer leaves them for the background,
// and the rows it left and entered are drawn again.
void ItemListView::hoverMoved(const QPoint &at)
{
    const QModelIndex index = indexAt(at);
    std::optional<QString> now;
    if (index.isValid() && m_delegate->rowRect(visualRect(index), index).contains(at))
        now = index.data(ListRowsModel::IdRole).toString();
    if (now)
        ListInteraction::hover(m_model, *now, true);
    else if (m_shownHover)
        ListInteraction::hover(m_model, *m_shownHover, false);
    if (now == m_shownHover)
        return;
    repaintRow(m_shownHover);
    repaintRow(now);
    m_shownHover = now;
}

void ItemListView::repaintRow(const std::optional<QString> &id)
{
    if (!id)
        return;
    const QModelIndex index = indexOf(*id);
    if (index.isValid())
        viewport()->update(visualRect(index));
}

} // namespace mavix
