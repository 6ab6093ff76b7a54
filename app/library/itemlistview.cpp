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
#include "ui/popovermenu.h"
#include "ui/textediting.h"
#include "ui/tileiconloader.h"

#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace mavix {

namespace {

constexpr int bottomPadding = 12;

} // namespace

ItemListView::ItemListView(AppModel &model, ListModel &list, QWidget *parent)
    : QListView(parent)
    , m_model(model)
    , m_list(&list)
    , m_delegate(new ItemRowDelegate(model, list, this))
{
    setObjectName(QStringLiteral("list"));
    setAccessibleName(QStringLiteral("Items"));
    setFrameShape(QFrame::NoFrame);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(false);
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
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
    const QRect start = rectForIndex(from);
    const int height = viewport()->height();
    const int rows = model()->rowCount();
    int row = from.row();
    if (direction > 0) {
        while (row + 1 < rows
               && rectForIndex(model()->index(row + 1, 0)).bottom() < start.top() + height)
            ++row;
    } else {
        while (row > 0 && rectForIndex(model()->index(row - 1, 0)).top() > start.bottom() - height)
            --row;
    }
    return std::max(1, std::abs(row - from.row()));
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

void ItemListView::placeFooter()
{
    const int height = m_footer && !m_footer->isHidden() ? m_footer->sizeHint().height() : 0;
    setViewportMargins(0, 0, 0, height);
    if (!m_footer)
        return;
    const QRect area = viewport()->geometry();
    m_footer->setGeometry(area.left(), area.bottom() + 1, area.width(), height);
    m_footer->raise();
}

void ItemListView::showEvent(QShowEvent *event)
{
    QListView::showEvent(event);
    // Page Up and Page Down measure the list on screen.
    m_model.listPage = [view = QPointer(this)](int direction) {
        return view ? view->pageRows(direction) : 1;
    };
}

void ItemListView::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    placeFooter();
}

bool ItemListView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_footer
        && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent
            || event->type() == QEvent::LayoutRequest))
        placeFooter();
    return QListView::eventFilter(watched, event);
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
    QListView::mousePressEvent(event);
}

void ItemListView::mouseMoveEvent(QMouseEvent *event)
{
    QListView::mouseMoveEvent(event);
    hoverMoved(event->position().toPoint());
}

void ItemListView::leaveEvent(QEvent *event)
{
    if (m_shownHover)
        ListInteraction::hover(m_model, *m_shownHover, false);
    repaintRow(m_shownHover);
    m_shownHover.reset();
    QListView::leaveEvent(event);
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
