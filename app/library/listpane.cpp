#include "library/listpane.h"

#include "appcore/appmodel.h"
#include "library/itemlistview.h"
#include "library/listrowsview.h"
#include "library/listtopbar.h"
#include "records/place.h"
#include "state/listmodel.h"
#include "ui/focushandover.h"
#include "ui/palette.h"

#include <QBoxLayout>
#include <QPainter>

#include <cmath>
#include <utility>

namespace mavix {

int ListPane::previewWidth(bool showPreview, qreal width, qreal fraction)
{
    if (!showPreview)
        return 0;
    const qreal room = width - listMinWidth;
    if (room < previewMinWidth)
        return 0;
    return int(std::floor(std::min(room, std::max<qreal>(previewMinWidth, width * fraction))));
}

ListPane::ListPane(AppModel &model, QWidget *parent)
    : ListPane(model, MakePreview(), parent)
{
}

ListPane::ListPane(AppModel &model, MakePreview makePreview, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_makePreview(std::move(makePreview))
{
    setObjectName(QStringLiteral("list.pane"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    connect(&model, &AppModel::placeChanged, this, &ListPane::followPlace);
    connect(&model, &AppModel::signedInChanged, this, &ListPane::followPlace);
    connect(&model.layout(), &WindowLayout::showPreviewChanged, this, &ListPane::layoutPreview);
    connect(&model.layout(), &WindowLayout::previewWidthFractionChanged, this,
            &ListPane::layoutPreview);
    followPlace();
}

void ListPane::followPlace()
{
    if (!m_model.signedIn()) {
        clear();
        return;
    }
    // With no place yet (a fresh start), the library opens on Everything.
    const std::optional<ViewID> view
        = m_model.place() ? m_model.currentView() : std::optional(ViewID::everything());
    if (!view || (view == m_view && m_list))
        return;
    showView(*view);
}

void ListPane::clear()
{
    setFocusProxy(nullptr);
    delete m_topBar;
    delete m_body;
    m_topBar = nullptr;
    m_rowsView = nullptr;
    m_body = nullptr;
    m_preview = nullptr;
    m_previewContent = nullptr;
    m_list = nullptr;
    m_view.reset();
}

void ListPane::showView(const ViewID &view)
{
    // The pane holds the keyboard while the old view's widgets go; the new list takes it then.
    setFocusProxy(nullptr);
    const bool hadFocus = handFocusOver(this, this);
    clear();
    ListModel &list = m_model.list(view);
    m_list = &list;
    m_view = view;
    // The app model drops its lists at sign-out; the pane lets go of its list with them.
    connect(&list, &QObject::destroyed, this, [this] {
        clear();
        QMetaObject::invokeMethod(this, &ListPane::followPlace, Qt::QueuedConnection);
    });

    m_topBar = new ListTopBar(m_model, list, m_model.title(Place::view(view)), this);
    m_body = new QWidget(this);
    auto *row = new QHBoxLayout(m_body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_rowsView = new ListRowsView(m_model, list, m_body);
    // The preview of the selected item stands here (empty without a maker).
    m_preview = new QWidget(m_body);
    m_preview->setObjectName(QStringLiteral("list.previewColumn"));
    if (m_makePreview) {
        auto *fill = new QVBoxLayout(m_preview);
        fill->setContentsMargins(0, 0, 0, 0);
        m_previewContent = m_makePreview(
            list, [this] { return qreal(width()); }, m_preview);
        fill->addWidget(m_previewContent);
    }
    row->addWidget(m_rowsView, 1);
    row->addWidget(m_preview);

    auto *column = static_cast<QVBoxLayout *>(layout());
    column->addWidget(m_topBar);
    column->addWidget(m_body, 1);
    setFocusProxy(m_rowsView);
    if (hadFocus) {
        // Shown now rather than on the layout's next turn, so the rows can take the keyboard.
        m_topBar->show();
        m_body->show();
        m_rowsView->setFocus(Qt::OtherFocusReason);
    }
    m_previewWidth = -1;
    layoutPreview();
    m_refreshWhenShown = !isVisible();
    if (isVisible())
        (void)list.refreshIfStale();
}

void ListPane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the list's first showing: a refresh of a stale list replaces its rows with the first
    // page, which would cost the place the user left for an item page.
    if (m_list && std::exchange(m_refreshWhenShown, false))
        (void)m_list->refreshIfStale();
}

void ListPane::layoutPreview()
{
    if (!m_preview)
        return;
    const int previous = m_previewWidth;
    m_previewWidth = previewWidth(m_model.layout().showPreview(), width(),
                                  m_model.layout().previewWidthFraction());
    m_preview->setFixedWidth(m_previewWidth);
    m_preview->setVisible(m_previewWidth > 0);
    m_model.layout().setPreviewHiddenForWidth(m_model.layout().showPreview()
                                              && m_previewWidth == 0);
    if (previous > 0 && m_previewWidth == 0 && m_model.pane() == Pane::preview)
        m_model.setPane(Pane::list);
}

void ListPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutPreview();
}

void ListPane::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Palette::canvas.resolved(this));
}

} // namespace mavix
