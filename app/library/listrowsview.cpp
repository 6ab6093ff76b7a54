/*
 * Stacks the parts of a list in one column and decides from the list model's state which of them
 * show. The constructor builds every widget once, then routes five change signals of the model
 * into refresh(), which works out all visibilities anew, so no part depends on which signal came
 * first. The rows and the empty state exclude each other, and keyboard focus moves between this
 * view and its rows as they come and go. The first page's indicator lies outside the column and is
 * placed by hand.
 */
#include "library/listrowsview.h"

#include "library/emptylist.h"
#include "library/itemlistview.h"
#include "library/loadfailure.h"
#include "state/listmodel.h"
#include "ui/busyindicator.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"
#include "ui/wrappinglabel.h"

#include <QBoxLayout>

namespace mavix {

namespace {

// Pixels between the first page's indicator and what is above it: the note, or the top edge when
// no note shows.
constexpr int firstPageTop = 40;

} // namespace

QString ListRowsView::viewNote(const ListModel &list)
{
    if (list.view() == ViewID::hidden())
        return QStringLiteral(
            "Adult items are kept as metadata only: never read, never summarised, never searched.");
    if (list.view() == ViewID::trash())
        return QStringLiteral("Items here are erased for good 30 days after you trash them.");
    return {};
}

ListRowsView::ListRowsView(AppModel &model, ListModel &list, QWidget *parent)
    : QWidget(parent)
    , m_list(&list)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_note = new WrappingLabel(viewNote(list), TextStyle::body, QFont::Normal, Palette::inkFaint,
                               this);
    m_note->setObjectName(QStringLiteral("list.note"));
    m_note->setContentsMargins(20, 12, 20, 12);
    m_note->setVisible(!m_note->text().isEmpty());

    m_reloadFailure
        = new LoadFailure(LoadFailure::Shape::Row, QStringLiteral("Couldn't load this list"), this);
    m_reloadFailure->setObjectName(QStringLiteral("list.reloadFailure"));
    // The list is held weakly, since it can be destroyed while this view still stands; a click
    // after that does nothing.
    connect(m_reloadFailure, &LoadFailure::retry, this, [this] {
        if (m_list)
            m_list->reload();
    });

    m_empty = new EmptyList(model, list, this);
    m_rows = new ItemListView(model, list, this);

    m_footer = new QWidget;
    m_footer->setObjectName(QStringLiteral("list.footer"));
    auto *footerRow = new QVBoxLayout(m_footer);
    footerRow->setContentsMargins(10, 12, 10, 12);
    m_nextPage = new BusyIndicator(BusyIndicator::Size::Small, m_footer);
    m_nextPage->setObjectName(QStringLiteral("list.nextPage"));
    m_pageFailure = new LoadFailure(LoadFailure::Shape::Row, {}, m_footer);
    m_pageFailure->setObjectName(QStringLiteral("list.pageFailure"));
    // Replaces the side margins of 20 that the row shape sets itself: the footer already adds 10,
    // so 10 + 10 puts the text at the same inset of 20 as the reload failure above the rows.
    m_pageFailure->layout()->setContentsMargins(10, 0, 10, 0);
    connect(m_pageFailure, &LoadFailure::retry, this, [this] {
        if (m_list)
            (void)m_list->retryNextPage();
    });
    footerRow->addWidget(m_nextPage, 0, Qt::AlignHCenter);
    footerRow->addWidget(m_pageFailure);
    m_rows->setFooter(m_footer);

    column->addWidget(m_note);
    column->addWidget(m_reloadFailure);
    column->addWidget(m_empty);
    column->addWidget(m_rows, 1);

    // Not added to the column, so showing it moves nothing else; placeFirstPageIndicator() sets
    // its geometry.
    m_firstPage = new BusyIndicator(BusyIndicator::Size::Regular, this);
    m_firstPage->setObjectName(QStringLiteral("list.firstPage"));

    for (auto signal :
         {&ListModel::rowsChanged, &ListModel::loadingChanged, &ListModel::loadingMoreChanged,
          &ListModel::errorChanged, &ListModel::nextPageErrorChanged})
        connect(&list, signal, this, &ListRowsView::refresh);
    refresh();
}

void ListRowsView::refresh()
{
    if (!m_list)
        return;
    const bool hasRows = !m_list->rows().isEmpty();
    const bool loading = m_list->loading();
    // An error shows here only above existing rows; without rows this stays hidden and the empty
    // state takes the space once loading ends.
    m_reloadFailure->setVisible(hasRows && m_list->error());
    m_reloadFailure->setMessage(m_list->error().value_or(QString()));
    m_empty->setVisible(!hasRows && !loading);
    // Must run before the rows are hidden: Qt passes the focus of a widget being hidden to the
    // next control, and the keyboard would leave this view.
    followRowsWithKeyboard(hasRows);
    m_rows->setVisible(hasRows);
    m_firstPage->setVisible(!hasRows && loading);
    m_pageFailure->setMessage(m_list->nextPageError().value_or(QString()));
    m_pageFailure->setVisible(m_list->nextPageError().has_value());
    m_nextPage->setVisible(m_list->loadingMore());
    m_footer->setVisible(m_list->loadingMore() || m_list->nextPageError());
    placeFirstPageIndicator();
}

// The view stands in for its rows while there are none (the first page loading, an empty
// list), so the keyboard it is given waits here rather than going to the window's next control,
// and goes on to the rows when they come.
void ListRowsView::followRowsWithKeyboard(bool hasRows)
{
    // The window's focus widget is asked, not the application's, so the answer also holds while
    // the window is inactive.
    const QWidget *focus = window()->focusWidget();
    const bool heldHere = focus && (focus == this || isAncestorOf(focus));
    if (hasRows) {
        setFocusProxy(m_rows);
        // Only focus waiting on the view itself moves on; focus in another child, such as a retry
        // button, stays there.
        if (heldHere && focus == this)
            m_rows->setFocus(Qt::OtherFocusReason);
    } else {
        // The proxy goes first, or the setFocus() below would be sent straight back to the rows.
        setFocusProxy(nullptr);
        if (heldHere && focus == m_rows)
            setFocus(Qt::OtherFocusReason);
    }
}

void ListRowsView::placeFirstPageIndicator()
{
    const QSize hint = m_firstPage->sizeHint();
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: a note at y 0 and 44
    // high has bottom 43, so top is 44 and the indicator starts at 84.
    const int top = m_note->isVisible() ? m_note->geometry().bottom() + 1 : 0;
    m_firstPage->setGeometry((width() - hint.width()) / 2, top + firstPageTop, hint.width(),
                             hint.height());
    // It overlaps widgets of the column, so it has to be on top of them.
    m_firstPage->raise();
}

void ListRowsView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeFirstPageIndicator();
}

} // namespace mavix
