/*
 * Shows the rows that SearchResultsModel builds and turns mouse input on them into actions.
 * Clicks, the hover cursor and the context menu go through hitAt, which gives a copy of the row's
 * hit, or nothing for a message, a header or empty space. Selection flows one way, from the search
 * model into the view: a change repaints through the results model, scrolls the hit into view and
 * syncs Qt's selection. A reset of the results model decides whether the spinner animation runs.
 */
#include "find/searchresultslist.h"

#include "appcore/appmodel.h"
#include "appcore/toast.h"
#include "find/hitrowdelegate.h"
#include "find/searchresultsmodel.h"
#include "library/viewselectionmirror.h"
#include "sharing/sharingmenu.h"
#include "state/searchmodel.h"
#include "ui/handlescrollbar.h"
#include "ui/symbols.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>

namespace mavix {

SearchResultsList::SearchResultsList(AppModel &model, bool highlight, OpenAction open,
                                     QWidget *parent)
    : QListView(parent)
    , m_model(model)
    , m_open(std::move(open))
    , m_results(new SearchResultsModel(model.search(), this))
    , m_delegate(new HitRowDelegate(this))
{
    setObjectName(QStringLiteral("find.results"));
    setAccessibleName(QStringLiteral("Results"));
    m_delegate->setHighlight(highlight);
    setModel(m_results);
    setItemDelegate(m_delegate);
    setFrameShape(QFrame::NoFrame);
    // Comes after setModel, which gives a view a fresh selection model, and needs m_results, as
    // its closing sync looks up the selected row at once.
    mirrorSelection();
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    HandleScrollBar::installIn(this);
    setUniformItemSizes(false);
    // Without tracking, mouseMoveEvent would come only while a button is held, and the cursor
    // would not follow the hover.
    setMouseTracking(true);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_Hover);
    setContextMenuPolicy(Qt::CustomContextMenu);

    connect(this, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (const std::optional<Hit> hit = hitAt(index.row()); hit && m_open)
            m_open(*hit);
    });
    connect(this, &QWidget::customContextMenuRequested, this, &SearchResultsList::showMenu);
    connect(&model.search(), &SearchModel::selectionChanged, this,
            &SearchResultsList::followSelection);
    connect(m_results, &QAbstractItemModel::modelReset, this, &SearchResultsList::followBusy);

    // One full turn a second, without end: 250 ms into a loop the angle is 90 degrees. Each step
    // repaints the whole viewport.
    m_spin.setStartValue(0.0);
    m_spin.setEndValue(360.0);
    m_spin.setDuration(1000);
    m_spin.setLoopCount(-1);
    connect(&m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &angle) {
        m_delegate->setSpinnerAngle(angle.toReal());
        viewport()->update();
    });
    // The results model filled its first rows in its own constructor, without a reset, so the
    // present state has to be read once by hand.
    followBusy();
}

// A change of the selection changes no line's height: it repaints the lines, where QListView
// would lay every line out again (it does on any change when lines differ in height).
void SearchResultsList::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                    const QList<int> &roles)
{
    // The list must hold SelectedRole and nothing else; a change that names further roles, or none
    // (which in Qt means all of them), takes the full path with its new layout.
    if (roles == QList<int> {SearchResultsModel::SelectedRole})
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    else
        QListView::dataChanged(topLeft, bottomRight, roles);
}

// Screen readers hear the selected hit: Qt's selection shows SearchModel::selection (the
// delegate draws from the search model, not from it). The find field keeps the keyboard, so the
// list never takes Qt's focus.
void SearchResultsList::mirrorSelection()
{
    ViewSelectionMirror::Hooks hooks;
    hooks.selected = [this] {
        const int row = m_results->rowOfHit(m_model.search().selection());
        // No row shows the selection, so an invalid index stands for "nothing selected".
        return row < 0 ? QModelIndex() : m_results->index(row);
    };
    hooks.hasKeyboard = [] {
        return false;
    };
    hooks.takeKeyboard = [] {
    };
    auto *mirror = new ViewSelectionMirror(this, std::move(hooks));
    setFocusPolicy(Qt::NoFocus);
    connect(&m_model.search(), &SearchModel::selectionChanged, mirror, &ViewSelectionMirror::sync);
    mirror->sync();
}

std::optional<Hit> SearchResultsList::hitAt(int row) const
{
    // indexAt gives an invalid index over empty space, whose row is -1, so callers can pass its
    // row without a check of their own.
    if (row < 0 || row >= m_results->rowCount())
        return std::nullopt;
    const ResultEntry &entry = m_results->entry(row);
    if (entry.kind != ResultEntry::Kind::HitRow)
        return std::nullopt;
    return entry.hit;
}

std::optional<QUrl> SearchResultsList::shareableURL(const Hit &hit)
{
    if (!hit.url || hit.url->trimmed().isEmpty())
        return std::nullopt;
    const QUrl url(*hit.url, QUrl::StrictMode);
    // Text without a scheme, such as "notes/today", parses as a valid but relative address and is
    // turned down here.
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    return url;
}

void SearchResultsList::pick(AppModel &model, const Hit &hit)
{
    model.search().record(QStringLiteral("pick"), hit);
    model.showToast(Toast::make(pickToastText));
}

QMenu *SearchResultsList::makeMenu(const Hit &hit, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("find.hitMenu"));
    const QPointer<AppModel> model(&m_model);
    QAction *pickAction = menu->addAction(Symbols::icon(QStringLiteral("checkmark.seal")),
                                          QStringLiteral("This is the one"));
    pickAction->setObjectName(QStringLiteral("find.pick"));
    // The hit is captured by value, since the rows may be rebuilt while the menu is open, and the
    // model through a QPointer, since it may be gone by the time the action fires.
    connect(pickAction, &QAction::triggered, menu, [model, hit] {
        if (model)
            pick(*model, hit);
    });
    if (const std::optional<QUrl> url = shareableURL(hit)) {
        QAction *share = menu->addAction(Symbols::icon(QStringLiteral("square.and.arrow.up")),
                                         QStringLiteral("Share…"));
        share->setObjectName(QStringLiteral("find.share"));
        // The sharing menu hangs on the viewport and not on this menu, which showMenu sets to
        // delete itself on closing and would take its child with it.
        const QPointer<QWidget> anchor(viewport());
        connect(share, &QAction::triggered, menu, [anchor, menu, url = *url] {
            if (!anchor)
                return;
            auto *picker = new SharingMenu(url, anchor);
            // Opens where the context menu stood, so the second menu takes the place of the first.
            picker->popup(menu->pos());
        });
    }
    return menu;
}

void SearchResultsList::showMenu(const QPoint &position)
{
    const std::optional<Hit> hit = hitAt(indexAt(position).row());
    if (!hit)
        return;
    QMenu *menu = makeMenu(*hit, this);
    // The menu's parent is the list, so without this every right click would leave one more menu
    // alive until the list goes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(viewport()->mapToGlobal(position));
}

void SearchResultsList::followSelection()
{
    // A selection without a row gives -1, and the list stays where it is scrolled.
    const int row = m_results->rowOfHit(m_model.search().selection());
    if (row >= 0)
        scrollTo(m_results->index(row), QAbstractItemView::EnsureVisible);
}

// The busy note's arc turns only while a header shows it.
void SearchResultsList::followBusy()
{
    const bool busy = std::any_of(m_results->entries().cbegin(), m_results->entries().cend(),
                                  [](const ResultEntry &entry) { return entry.busyNote; });
    // A rebuild during a running search leaves the animation alone, so the arc turns on smoothly
    // instead of jumping back to 0.
    if (busy && m_spin.state() != QAbstractAnimation::Running)
        m_spin.start();
    else if (!busy)
        m_spin.stop();
}

void SearchResultsList::mouseMoveEvent(QMouseEvent *event)
{
    QListView::mouseMoveEvent(event);
    const bool overHit = hitAt(indexAt(event->position().toPoint()).row()).has_value();
    viewport()->setCursor(overHit ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// Row heights depend on the width: lay them out again when it changes.
void SearchResultsList::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    doItemsLayout();
}

} // namespace mavix
