/*
 * Keeps a pane in step with a list's selection, using two layers of one stack: a header drawn from
 * the row, and a detail view built later. A selection change runs refresh(), which covers the old
 * detail view at once, and restarts follow(), which builds the new view through setShown(), as a
 * rule after a pause. One number from 0 to 1, m_readiness, decides through applyReadiness() which
 * layer is seen. Showing the pane starts this cycle and hiding it ends it. The width goes from the
 * handle through resizeTo() to the app model and comes back as a resize.
 */
#include "item/previewpane.h"

#include "appcore/appmodel.h"
#include "core/modeltask.h"
#include "item/itemdetailloader.h"
#include "item/itemdetailview.h"
#include "records/calendar.h"
#include "records/mavixdate.h"
#include "state/itemstore.h"
#include "state/listmodel.h"
#include "ui/accessiblehiding.h"
#include "ui/animatedvalue.h"
#include "ui/elidedtext.h"
#include "ui/fieldparts.h"
#include "ui/palette.h"
#include "ui/resizehandle.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QShowEvent>
#include <QSignalBlocker>

#include <algorithm>

namespace mavix {

namespace {

// The detail view's arrival; its departure is never animated.
const Animation &previewFadeIn()
{
    static const Animation animation {Animation::Curve::EaseOut, 0.15};
    return animation;
}

constexpr int previewHeaderPadding = 18;
constexpr int previewHeaderSpacing = 14;
constexpr int previewGistPaddingTop = 6;
constexpr int previewEmptyPadding = 24;
constexpr int previewEmptySpacing = 6;
constexpr int previewEmptyHintLines = 4;
constexpr int previewHairlineWidth = 1;

ElidedText *previewSerifLines(TextStyle style, QFont::Weight weight, int maxLines, QWidget *parent)
{
    auto *label = new ElidedText({}, style, weight, Palette::ink, maxLines, parent);
    label->setFont(textFont(style, weight, TextDesign::serif));
    return label;
}

QWidget *makePreviewEmptyState(QWidget *parent)
{
    auto *empty = new QWidget(parent);
    empty->setObjectName(QStringLiteral("preview"));
    auto *column = new QVBoxLayout(empty);
    column->setContentsMargins(previewEmptyPadding, previewEmptyPadding, previewEmptyPadding,
                               previewEmptyPadding);
    column->setSpacing(previewEmptySpacing);
    column->addStretch(1);
    auto *symbol = new SymbolView(22, empty);
    symbol->setSymbol(QStringLiteral("sidebar.right"));
    symbol->setColor(Palette::inkFaint);
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    // A narrow or short pane cuts the texts with "…" rather than at its edges.
    auto *title = new ElidedText(QStringLiteral("Nothing selected"), TextStyle::heading,
                                 QFont::DemiBold, Palette::inkSecondary, 1, empty);
    title->setObjectName(QStringLiteral("preview.emptyTitle"));
    title->setHorizontalAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    auto *hint = new ElidedText(
        QStringLiteral(
            "Pick something on the left. Press Return to open it, P to hide this panel."),
        TextStyle::callout, QFont::Normal, Palette::inkFaint, previewEmptyHintLines, empty);
    hint->setObjectName(QStringLiteral("preview.emptyHint"));
    hint->setHorizontalAlignment(Qt::AlignHCenter);
    column->addWidget(hint);
    column->addStretch(1);
    return empty;
}

} // namespace

PreviewHeaderTexts PreviewHeaderTexts::of(const BrowseRow &row, const QDateTime &now,
                                          const Calendar &calendar)
{
    // Built once and shared by later calls. The anchor limits the cut to the start, so an address
    // carried inside another one stays whole.
    static const QRegularExpression scheme(QStringLiteral("^https?://"));
    PreviewHeaderTexts texts;
    texts.title = row.displayTitle();
    if (row.canonicalUrl)
        texts.site = QString(*row.canonicalUrl).remove(scheme);
    texts.date = MavixDate::shortLabel(
        std::optional(row.originalAddedAt.value_or(row.firstSavedAt)), false, now, calendar);
    // A gist that is present but empty still wins; only a missing one falls back to the
    // description.
    texts.gist = row.gist ? row.gist : row.description;
    return texts;
}

PreviewHeader::PreviewHeader(QWidget *parent)
    : QWidget(parent)
    , m_title(previewSerifLines(TextStyle::title2, QFont::DemiBold, 4, this))
    , m_site(new ElidedText({}, TextStyle::callout, QFont::Normal, Palette::inkSecondary, 1, this))
    , m_date(new TextLabel({}, TextStyle::footnote, QFont::Normal, Palette::inkFaint, this))
    , m_gist(previewSerifLines(TextStyle::title3, QFont::Normal, 6, this))
{
    setObjectName(QStringLiteral("preview.header"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // It repeats for a moment what the detail view reads out.
    makeInvisibleToAccessibility(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(previewHeaderPadding, previewHeaderPadding, previewHeaderPadding,
                               previewHeaderPadding);
    column->setSpacing(previewHeaderSpacing);
    column->addWidget(m_title);
    column->addWidget(m_site);
    column->addWidget(m_date);
    column->addSpacing(previewGistPaddingTop
                       - previewHeaderSpacing); // joined to the gist's spacing below
    column->addWidget(m_gist);
    column->addStretch(1);
    // Cut in the middle, a long address keeps its start and end readable; the Ignored policy stops
    // it from setting the header's least width.
    m_site->setElideMode(Qt::ElideMiddle);
    m_site->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_site->hide();
    m_gist->hide();
}

void PreviewHeader::setTexts(const PreviewHeaderTexts &texts)
{
    if (texts == m_texts && m_filled)
        return;
    m_texts = texts;
    m_filled = true;
    m_title->setText(texts.title);
    // A missing site or gist hides its label as well as emptying it, since the layout gives a
    // hidden widget neither height nor spacing.
    m_site->setText(texts.site.value_or(QString()));
    m_site->setVisible(texts.site.has_value());
    m_date->setText(texts.date);
    m_gist->setText(texts.gist.value_or(QString()));
    m_gist->setVisible(texts.gist.has_value());
}

void PreviewHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Palette::panel.resolved(this));
}

PreviewPane::PreviewPane(AppModel &model, ListModel &list, std::function<qreal()> panel,
                         QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_list(&list)
    , m_panel(std::move(panel))
    , m_empty(makePreviewEmptyState(this))
    , m_stack(new QWidget(this))
    , m_header(new PreviewHeader(m_stack))
    , m_headerFade(new QGraphicsOpacityEffect(m_header))
    , m_readiness(new AnimatedValue(0, this))
{
    setObjectName(QStringLiteral("preview.pane"));
    m_stack->setObjectName(QStringLiteral("preview.stack"));
    m_header->setGraphicsEffect(m_headerFade);
    m_headerFade->setEnabled(false);

    // The handle stands over the list's trailing edge too, so it lives in the widget that
    // holds both (the list pane's row of columns) when there is one.
    QWidget *host = parent && parent->parentWidget() ? parent->parentWidget() : this;
    m_handle = new ResizeHandle(width(), -1, 0, QStringLiteral("Preview width"),
                                QStringLiteral("preview.divider"), host);
    m_handle->hide();
    // The handle is placed in the host's coordinates. When the parent moves inside the host, the
    // pane gets no event of its own, so the parent's moves are watched to bring the handle along.
    if (parent && host != this)
        parent->installEventFilter(this);
    connect(m_handle, &ResizeHandle::valueChanged, this, &PreviewPane::resizeTo);

    connect(&list, &ListModel::selectionChanged, this, &PreviewPane::selectionMoved);
    connect(&list, &ListModel::rowsChanged, this, [this] { refresh(false); });
    connect(m_readiness, &AnimatedValue::valueChanged, this, &PreviewPane::applyReadiness);
    refresh(false);
}

PreviewPane::~PreviewPane()
{
    stopFollow();
    // In a host other than the pane, the handle is not the pane's child and would outlive it. If
    // the host went first, the QPointer is null and the delete does nothing.
    delete m_handle;
}

double PreviewPane::fractionFor(double width, double panel)
{
    // The least width is applied first and the list's room last, so in a narrow panel the list
    // wins. In a panel of 1000, asking for 250 gives 300 / 1000 = 0.3 and asking for 900 gives 640
    // / 1000 = 0.64; in one of 600, every width gives 240 / 600 = 0.4. The panel must be wider
    // than 0, which resizeTo() checks.
    const double asked = std::max(leastWidth, width);
    return std::min(panel - listRoom, asked) / panel;
}

QStringList PreviewPane::neighbours(const QList<BrowseRow> &rows, const QString &id)
{
    // For rows a, b, c the id b gives a then c, and a gives only b; an id that is not in the list
    // gives nothing.
    const auto at = std::find_if(rows.cbegin(), rows.cend(),
                                 [&id](const BrowseRow &row) { return row.id == id; });
    if (at == rows.cend())
        return {};
    QStringList ids;
    if (at != rows.cbegin())
        ids << std::prev(at)->id;
    if (std::next(at) != rows.cend())
        ids << std::next(at)->id;
    return ids;
}

bool PreviewPane::isReady() const
{
    return m_list && readyFor(m_list->selectedRow());
}

bool PreviewPane::readyFor(const std::optional<BrowseRow> &row) const
{
    return m_shown && row && row->id == m_shown->id;
}

qreal PreviewPane::readiness() const
{
    return m_readiness->value();
}

ItemDetailView *PreviewPane::detailView() const
{
    return m_detail;
}

ResizeHandle *PreviewPane::handle() const
{
    return m_handle;
}

// m_shown still holds the previous item here, so refresh() finds the detail view not ready and
// drops readiness to 0. If the selection returns to that item before the pause is over, the ids
// match again and its view, which was only hidden, is back at once. A hidden pane starts no
// follow; showEvent() does that.
void PreviewPane::selectionMoved()
{
    // A change of the selection lands at once; only the detail view's arrival after a rest
    // fades in.
    refresh(false);
    if (isVisible())
        restartFollow();
}

void PreviewPane::restartFollow()
{
    stopFollow();
    // Each run has a task of its own, so cancelling one cannot reach its successor. The coroutine
    // runs up to its first co_await inside this call, so a first selection is shown before it
    // returns.
    m_follow = std::make_shared<ModelTask>();
    follow(m_follow);
}

void PreviewPane::stopFollow()
{
    if (m_follow)
        m_follow->cancel();
    m_follow.reset();
}

// The task is taken by value so that the coroutine holds its own share: stopFollow() drops the
// pane's while the run may still be asleep.
QCoro::Task<> PreviewPane::follow(std::shared_ptr<ModelTask> task)
{
    const auto finishing = qScopeGuard([task] { task->finish(); });
    const QPointer<PreviewPane> self(this);
    if (!m_list)
        co_return;
    const std::optional<QString> selection = m_list->selection();
    if (!selection) {
        setShown(std::nullopt, false);
        co_return;
    }
    // The first selection shows its detail view without waiting.
    if (!m_shown)
        setShown(m_list->selectedRow(), false);

    const std::shared_ptr<Clock> clock = m_model.clock();
    co_await clock->sleep(followPause, task->token());
    // The pane may have been deleted during the sleep, so self is tested before m_list is read.
    // The comparison catches a selection that is no longer the one this run began with.
    if (!self || task->isCancelled() || !m_list || m_list->selection() != selection)
        co_return;
    if (!m_shown || m_shown->id != *selection)
        setShown(m_list->selectedRow(), true);
    m_model.items().ensure(*selection, true);
    m_model.items().prefetch(neighbours(m_list->rows(), *selection));
}

void PreviewPane::setShown(const std::optional<BrowseRow> &row, bool animate)
{
    const bool sameItem = row && m_shown && row->id == m_shown->id;
    m_shown = row;
    if (!sameItem) {
        // A new item gets a new detail view; the old one goes only now.
        delete m_detail;
        // The deleted view owned its graphics effect and took it along, so this plain pointer has
        // to be cleared by hand; m_detail clears itself as a QPointer.
        m_detailFade = nullptr;
        if (row) {
            m_detail = new ItemDetailView(m_model, row->id, true, row, m_stack);
            m_detailFade = new QGraphicsOpacityEffect(m_detail);
            m_detail->setGraphicsEffect(m_detailFade);
            m_detail->setGeometry(m_stack->rect());
            m_detail->hide();
            // The newest child lies on top of its siblings, but the header has to cover it until
            // the fade is over.
            m_header->raise();
        }
        // The new view starts hidden: it fades in from nothing.
        m_readiness->jumpTo(0);
    }
    refresh(animate);
}

void PreviewPane::refresh(bool animate)
{
    const std::optional<BrowseRow> row = m_list ? m_list->selectedRow() : std::nullopt;
    m_empty->setVisible(!row);
    m_stack->setVisible(row.has_value());
    if (row)
        m_header->setTexts(PreviewHeaderTexts::of(*row, m_model.now(), Calendar::current()));
    // The view of the same item shows the newest copy of its row until its detail comes.
    if (row && m_detail && m_detail->id() == row->id)
        m_detail->loader().setPlaceholder(row);
    const qreal target = readyFor(row) ? 1 : 0;
    // Only a rise can fade; a fall jumps. A call without animate also ends a running fade, so rows
    // that change meanwhile bring the still selected item to 1 at once.
    if (animate && target > m_readiness->value())
        m_readiness->animateTo(target, previewFadeIn(), MotionPolicy::Substitute);
    else
        m_readiness->jumpTo(target);
    // Called directly too, so a view built since the last change gets its opacity and visibility
    // even if the value stayed the same.
    applyReadiness();
}

void PreviewPane::applyReadiness()
{
    // At 0.25 the header has opacity 0.75 and the detail view 0.25, both through their effects; at
    // 0 the detail view is hidden, at 1 the header is.
    const qreal shown = m_readiness->value();
    // Fully shown or fully gone, a layer paints directly; the effects only run while fading.
    m_headerFade->setOpacity(1 - shown);
    m_headerFade->setEnabled(shown > 0 && shown < 1);
    m_header->setVisible(shown < 1);
    if (m_detail) {
        m_detailFade->setOpacity(shown);
        m_detailFade->setEnabled(shown < 1);
        // Transparent, the view takes no clicks and is out of the accessibility tree.
        m_detail->setVisible(shown > 0);
        m_detail->setAttribute(Qt::WA_TransparentForMouseEvents, shown < 1);
    }
}

void PreviewPane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placeHandle();
    m_handle->show();
    m_handle->raise();
    // A spontaneous event comes from the window system, as when a minimised window returns;
    // hideEvent() kept the view and the follow in that case, so nothing has to restart.
    if (event->spontaneous())
        return;
    // The selection may have changed while the pane was hidden, so the header catches up first.
    // hideEvent() left m_shown empty, so follow() then shows the detail view without a pause.
    refresh(false);
    restartFollow();
}

void PreviewPane::hideEvent(QHideEvent *event)
{
    // In a host other than the pane, the handle is not hidden along with it. It may be gone
    // already if the host was torn down first.
    if (m_handle)
        m_handle->hide();
    if (!event->spontaneous()) {
        // Nothing of the pane outlives it: shown again, it starts afresh.
        stopFollow();
        setShown(std::nullopt, false);
    }
    QWidget::hideEvent(event);
}

void PreviewPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
    placeHandle();
    // The handle starts its next drag from the width on screen; a drag or a reset under way
    // keeps its own course. Nothing is stored back: the width came from the stored fraction.
    if (!m_handle->isDragging() && !m_handle->resetAnimation().isAnimating()) {
        // resizeTo() listens to valueChanged; without the blocker, the whole-pixel width could be
        // turned into a fraction and replace the one it was laid out from.
        const QSignalBlocker quiet(m_handle);
        m_handle->setValue(width());
    }
}

bool PreviewPane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && (event->type() == QEvent::Move))
        placeHandle();
    return QWidget::eventFilter(watched, event);
}

void PreviewPane::layOut()
{
    // The leading hairline takes the first point; the layers fill the rest.
    const QRect content = rect().adjusted(previewHairlineWidth, 0, 0, 0);
    m_empty->setGeometry(content);
    m_stack->setGeometry(content);
    // The header and the detail view are children of the stack, so they take its own rect, which
    // starts at 0, not content, which starts at 1.
    m_header->setGeometry(m_stack->rect());
    if (m_detail)
        m_detail->setGeometry(m_stack->rect());
}

void PreviewPane::placeHandle()
{
    if (!m_handle)
        return;
    QWidget *host = m_handle->parentWidget();
    // mapTo() needs an ancestor, which the host is by construction. With the pane at x 600 in the
    // host, the handle starts at 595.
    const QPoint origin = host == this ? QPoint() : mapTo(host, QPoint());
    m_handle->setGeometry(origin.x() - handleLead, origin.y(), ResizeHandle::handleWidth, height());
    // The reset width depends on the panel's, so it is worked out again at each placement: 400 in
    // a panel of 1000.
    if (m_panel)
        m_handle->setResetValue(m_panel() * resetFraction);
    m_handle->raise();
}

void PreviewPane::resizeTo(double width)
{
    const double panel = m_panel ? m_panel() : 0;
    if (panel <= 0)
        return;
    m_model.layout().setPreviewWidthFraction(fractionFor(width, panel));
}

void PreviewPane::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Palette::panel.resolved(this));
    // Drawn after the fill, which would cover it, in the column of pixels layOut() leaves free.
    painter.fillRect(QRect(0, 0, previewHairlineWidth, height()), Palette::line.resolved(this));
}

} // namespace mavix
