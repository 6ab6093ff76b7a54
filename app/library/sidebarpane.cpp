/*
 * Shows the sidebar as a head, a scrolling list of lines, and a bottom area with the filter field
 * and footer lines. Changes in the app model or sidebar state lead to refresh, which splits one
 * list of items between two line models and gives the cursor its stops. Changes of pane or cursor
 * alone only update the highlight. Clicks are handled here through an event filter: the press
 * records a line and region, and the release acts on them through the model, whose signals bring
 * the result back to the views.
 */
#include "library/sidebarpane.h"

#include "appcore/appmodel.h"
#include "appcore/sidebarlines.h"
#include "appcore/sidebarstate.h"
#include "library/accessibleselection.h"
#include "library/listinteraction.h"
#include "library/sidebarhead.h"
#include "library/sidebarlinesmodel.h"
#include "library/sidebarrowdelegate.h"
#include "state/sidebarcursor.h"
#include "ui/mavixfield.h"
#include "ui/palette.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace mavix {

namespace {

constexpr int paneSidePadding = 8;

} // namespace

SidebarPane::SidebarPane(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_lines(new SidebarLinesModel(this))
    , m_footer(new SidebarLinesModel(this))
    , m_delegate(new SidebarRowDelegate(this))
{
    setObjectName(QStringLiteral("sidebar"));
    setAccessibleName(QStringLiteral("Sidebar"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_head = new SidebarHead(model, this);
    column->addWidget(m_head);

    m_lineView = makeView(m_lines);
    m_lineView->setObjectName(QStringLiteral("sidebar.lines"));
    auto *lineBox = new QVBoxLayout;
    lineBox->setContentsMargins(paneSidePadding, 0, paneSidePadding, paneSidePadding);
    lineBox->addWidget(m_lineView);
    column->addLayout(lineBox, 1);

    m_bottom = new QWidget(this);
    auto *bottom = new QVBoxLayout(m_bottom);
    bottom->setContentsMargins(paneSidePadding, paneSidePadding, paneSidePadding, paneSidePadding);
    bottom->setSpacing(2);
    m_filter = new MavixField(QStringLiteral("Filter sidebar"), m_bottom);
    m_filter->setIcon(QStringLiteral("line.3.horizontal.decrease"));
    m_filter->setHint(QStringLiteral("⇧F"));
    m_filter->setFieldID(QStringLiteral("sidebar.filter"));
    m_filter->setOnKey([this](const QKeyEvent &event) {
        return handleFilterKey(event.key()) ? MavixField::KeyResult::Handled
                                            : MavixField::KeyResult::Ignored;
    });
    m_filterTyping = ListInteraction::trackTyping(model, typingSource, m_filter);
    bottom->addWidget(m_filter);
    bottom->addSpacing(4);
    m_footerView = makeView(m_footer);
    m_footerView->setObjectName(QStringLiteral("sidebar.footer"));
    bottom->addWidget(m_footerView);
    column->addWidget(m_bottom);

    connectModel();
    // The model keeps this function and may call it after the pane is gone, so it holds a QPointer
    // and then answers with a step of 1.
    m_model.sidebarPage = [pane = QPointer(this)](int direction) {
        return pane ? pane->pageStops(direction) : 1;
    };
    // The signals only report later changes, so the first lines are loaded here.
    refresh();
    mirrorSidebarSelection(m_lineView, m_model);
    mirrorSidebarSelection(m_footerView, m_model);
}

SidebarPane::~SidebarPane() = default;

QListView *SidebarPane::makeView(SidebarLinesModel *lines)
{
    auto *view = new QListView(this);
    exposeSidebarLines(view, m_model);
    view->setModel(lines);
    view->setItemDelegate(m_delegate);
    view->setFrameShape(QFrame::NoFrame);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setResizeMode(QListView::Adjust);
    view->setMouseTracking(true);
    view->setAutoFillBackground(false);
    view->viewport()->setAutoFillBackground(false);
    view->viewport()->setAttribute(Qt::WA_Hover);
    // Both objects are watched because mouse events arrive at the viewport, while focus events
    // arrive at the view itself.
    view->viewport()->installEventFilter(this);
    view->installEventFilter(this);
    return view;
}

void SidebarPane::connectModel()
{
    SidebarState &state = m_model.sidebarState();
    SidebarCursor &cursor = m_model.sidebarCursor();
    for (const auto signal :
         {&AppModel::sidebarChanged, &AppModel::foldersChanged, &AppModel::placeChanged})
        connect(&m_model, signal, this, &SidebarPane::refresh);
    // A change of pane alters how the lines are highlighted but not which lines there are, so no
    // full refresh is needed.
    connect(&m_model, &AppModel::paneChanged, this, &SidebarPane::updateHighlight);
    for (const auto signal : {&SidebarState::openChanged, &SidebarState::shutChanged,
                              &SidebarState::showMoreChanged, &SidebarState::showAllTopicsChanged})
        connect(&state, signal, this, &SidebarPane::refresh);
    connect(&state, &SidebarState::filterChanged, this, [this, &state, &cursor] {
        // Typing in the field sets the filter, which signals back here. The comparison leaves the
        // field alone then and writes to it only when the filter was changed elsewhere, as by
        // Escape.
        if (m_filter->text() != state.filter())
            m_filter->setText(state.filter());
        // The lines for the new filter and their stops are put in place before the cursor is
        // cleared.
        refresh();
        cursor.clear();
    });
    connect(&state, &SidebarState::filterFocusRequested, this,
            [this] { m_filter->setFocused(true); });
    connect(&cursor, &SidebarCursor::cursorChanged, this, [this] {
        updateHighlight();
        // The sidebar taking the keyboard by a click puts the cursor on the current place; the
        // lines stay where the pointer found them.
        if (!m_focusByPointer)
            scrollToCursor();
    });
    connect(m_filter, &MavixField::textChanged, this,
            [&state](const QString &text) { state.setFilter(text); });
    // Focus in the field makes the sidebar the active pane, so the highlight turns strong. Losing
    // focus changes no pane here; the key handler does that where it is wanted.
    connect(m_filter, &MavixField::focusedChanged, this, [this](bool focused) {
        if (focused)
            m_model.setPane(Pane::sidebar);
    });
}

void SidebarPane::refresh()
{
    m_all = m_model.sidebarItems();
    QList<SidebarItem> main;
    QList<SidebarItem> footer;
    for (const SidebarItem &line : std::as_const(m_all))
        (line.footer ? footer : main) << line;
    m_lines->setLines(main);
    m_footer->setLines(footer);
    // Stops and carets come from the whole list, not from one view's share, so the cursor can run
    // from the main lines into the footer. They are set before the highlight is updated, as that
    // reads the cursor.
    m_model.sidebarCursor().setStops(SidebarLines::stops(m_all));
    m_model.sidebarState().carets = SidebarLines::carets(m_all);
    updateHighlight();
    fitFooter();
}

void SidebarPane::updateHighlight()
{
    const bool focused = m_model.pane() == Pane::sidebar;
    SidebarHighlight highlight;
    // Without a place in the model, the line for everything counts as current.
    highlight.current = m_model.place().value_or(Place::everything());
    // The cursor is shown only while the sidebar is the active pane. Both line models get the same
    // highlight.
    highlight.cursor = focused ? m_model.sidebarCursor().cursor() : std::nullopt;
    highlight.strong = focused;
    m_lines->setHighlight(highlight);
    m_footer->setHighlight(highlight);
}

void SidebarPane::scrollToCursor()
{
    const std::optional<SidebarStop> stop = m_model.sidebarCursor().cursor();
    if (!stop)
        return;
    // The id is looked up in the main lines only, so a cursor in the footer gives -1 and nothing
    // scrolls.
    const int row = m_lines->rowOf(SidebarLines::stopLineID(*stop));
    if (row >= 0)
        m_lineView->scrollTo(m_lines->index(row), QAbstractItemView::EnsureVisible);
}

// A page is what the line view shows, as for the item list: Page Down goes to the last stop
// whose line fits on screen below the top of the cursor's line, Page Up to the first that fits
// above its bottom; the cursor's line then becomes the first (last) line on screen.
int SidebarPane::pageStops(int direction) const
{
    const std::optional<SidebarStop> stop = m_model.sidebarCursor().cursor();
    const int from = stop ? m_lines->rowOf(SidebarLines::stopLineID(*stop)) : -1;
    // Without a cursor, or with one in the footer, there is no line to measure from, so the page
    // is a single step.
    if (from < 0)
        return 1;
    // The rectangles are relative to the viewport and may lie outside it, which does no harm as
    // they are only compared with each other.
    const QRect start = m_lineView->visualRect(m_lines->index(from));
    const int height = m_lineView->viewport()->height();
    const auto fits = [&](int row) {
        const QRect line = m_lineView->visualRect(m_lines->index(row));
        return direction > 0 ? line.bottom() < start.top() + height
                             : line.top() > start.bottom() - height;
    };
    int stops = 0;
    for (int row = from + direction; row >= 0 && row < m_lines->rowCount() && fits(row);
         row += direction)
        stops += m_lines->item(row).stop ? 1 : 0;
    // At least one step, so the key still asks for a move when the neighbouring line is too tall
    // to fit.
    return std::max(1, stops);
}

// Sums the delegate's heights at the viewport's present width, so that the footer view is as tall
// as its lines. An empty footer gets height 0.
void SidebarPane::fitFooter()
{
    int height = 0;
    for (const SidebarItem &line : m_footer->lines())
        height += SidebarRowDelegate::height(line, m_footerView->viewport()->width(), font());
    m_footerView->setFixedHeight(height);
}

bool SidebarPane::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        // Qt gives the focus before the press that caused it reaches the viewport.
        if (watched == m_lineView || watched == m_footerView)
            m_focusByPointer = static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        if (QListView *view = viewOfViewport(watched)) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // The press that brought the focus has now arrived, so the mark has done its work.
            // Clearing it lets later cursor moves scroll the list again.
            m_focusByPointer = false;
            if (mouse->button() != Qt::LeftButton)
                break;
            if (event->type() == QEvent::MouseButtonPress) {
                // The press is only recorded and still goes on to the view, while a left release
                // is consumed below so that the view doesn't act on it as well.
                m_pressed = pressAt(view, mouse->position().toPoint());
                break;
            }
            clickReleased(view, mouse->position().toPoint());
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

QListView *SidebarPane::viewOfViewport(QObject *object) const
{
    for (QListView *view : {m_lineView, m_footerView})
        if (object == view->viewport())
            return view;
    return nullptr;
}

std::optional<SidebarPane::Press> SidebarPane::pressAt(QListView *view, const QPoint &position)
{
    const QModelIndex index = view->indexAt(position);
    if (!index.isValid())
        return std::nullopt;
    // The cast holds because makeView gives both views a SidebarLinesModel.
    const auto *lines = static_cast<const SidebarLinesModel *>(view->model());
    const SidebarItem item = lines->item(index.row());
    // The layout takes the emphasis as an input, so it is read from the model's roles before the
    // regions are tested.
    const bool emphasised = index.data(SidebarLinesModel::IsCurrentRole).toBool()
        || index.data(SidebarLinesModel::IsCursorRole).toBool();
    const SidebarRowLayout layout
        = SidebarRowDelegate::layout(item, view->visualRect(index), emphasised, view->font());
    // The line is remembered by id rather than by row, since a refresh between press and release
    // can move it.
    return Press {view, item.id, layout.regionAt(position)};
}

void SidebarPane::clickReleased(QListView *view, const QPoint &position)
{
    // Taking the press also clears it, so one press runs at most one action, and a release without
    // a recorded press does nothing.
    const std::optional<Press> press = std::exchange(m_pressed, std::nullopt);
    // A release away from the view (a drag out of it) runs nothing.
    if (!press || press->view != view || !view->viewport()->rect().contains(position))
        return;
    const auto *lines = static_cast<const SidebarLinesModel *>(view->model());
    const int row = lines->rowOf(press->lineID);
    // The line may have been removed while the button was down.
    if (row < 0)
        return;
    // A copy, because toggling or activating can lead to a refresh that replaces the model's lines
    // while the item is still in use.
    const SidebarItem item = lines->item(row);
    // The region is that of the press: pressing on the caret and releasing over the label still
    // toggles.
    switch (press->region) {
    case SidebarRowLayout::Region::caret:
        if (item.caretKey)
            m_model.sidebarState().toggle(*item.caretKey);
        break;
    case SidebarRowLayout::Region::label:
        if (item.stop)
            m_model.activateSidebarStop(*item.stop);
        break;
    case SidebarRowLayout::Region::none:
        break;
    }
}

// Returns true for keys that are used up here; with false the field is told the key was ignored
// and treats it as its own.
bool SidebarPane::handleFilterKey(int key)
{
    switch (key) {
    case Qt::Key_Escape:
        // Clearing the filter comes back through filterChanged, which empties the field and
        // reloads the lines.
        m_model.sidebarState().setFilter(QString());
        m_filter->setFocused(false);
        m_model.setPane(Pane::list);
        return true;
    case Qt::Key_Down:
        m_filter->setFocused(false);
        m_model.sidebarCursor().move(1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Return counts as handled even when no place is found, and the field then keeps its
        // focus.
        if (const std::optional<Place> place = placeForReturn()) {
            m_filter->setFocused(false);
            m_model.selectSidebarPlace(*place);
        }
        return true;
    default:
        return false;
    }
}

// Prefers the place under the cursor and otherwise takes the first place outside the footer.
// Changing the filter clears the cursor, so typing and pressing Return opens the first place
// listed.
std::optional<Place> SidebarPane::placeForReturn() const
{
    if (const std::optional<SidebarStop> cursor = m_model.sidebarCursor().cursor()) {
        for (const SidebarItem &line : m_all) {
            // The cursor has a value here, so a line without a stop can't match it.
            if (line.stop == cursor) {
                if (line.place)
                    return line.place;
                // The cursor's line has no place, as with a toggle or an action, so the search
                // falls through to the first place below.
                break;
            }
        }
    }
    for (const SidebarItem &line : m_all)
        if (line.place && !line.footer)
            return line.place;
    return std::nullopt;
}

void SidebarPane::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The views and their viewports don't fill their own background, so the panel colour painted
    // here shows through behind the lines.
    painter.fillRect(rect(), Palette::panel.resolved(this));
    // The hairline along the top of the bottom area.
    painter.fillRect(QRect(0, m_bottom->y(), width(), 1), Palette::line.resolved(this));
}

} // namespace mavix
