/*
 * Builds the plan page once as a fixed column of sections, then redraws it in place from the plan
 * model. The constructor makes the widgets, ties the model's change signals to refresh() and calls
 * it once for the first state. refresh() shows either the loading line, the failure row or the
 * content, and hands the sections the summary, the actions that pageActions() kept, or just the
 * call to redraw. Loads start in showEvent() or from the retry button, and their results come back
 * through the signals.
 */
#include "account/planview.h"

#include "account/plancardview.h"
#include "account/planparts.h"
#include "account/plansections.h"
#include "appcore/appmodel.h"
#include "appcore/planmodel.h"
#include "records/checkouttexts.h"
#include "records/plantexts.h"
#include "ui/elidedtext.h"
#include "ui/mavixbutton.h"
#include "ui/paneltopbar.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"

#include <QPainter>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace mavix {

namespace {

// Every change signal of the plan model that the page draws.
constexpr void (PlanModel::*planPageSignals[])() = {
    &PlanModel::summaryChanged,       &PlanModel::purchasesChanged,
    &PlanModel::historyFailedChanged, &PlanModel::usageChanged,
    &PlanModel::usageFailedChanged,   &PlanModel::failedChanged,
    &PlanModel::busyChanged,          &PlanModel::messageChanged,
    &PlanModel::bannerChanged,        &PlanModel::drebMessageChanged,
};

// Clears the style's default margins, so the only paddings and gaps are those the callers set.
QVBoxLayout *planColumn(QWidget *widget, int spacing)
{
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

} // namespace

PlanView::PlanView(AppModel &model, bool panel, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("plan"));
    auto *page = planColumn(this, 0);
    if (panel) {
        auto *bar = new PanelTopBar(10, this);
        TextLabel *title = PlanText::label(QStringLiteral("Plan"), TextStyle::heading, Palette::ink,
                                           QFont::DemiBold);
        title->setObjectName(QStringLiteral("plan.title"));
        bar->addLeading(title);
        page->addWidget(bar);
    }

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("plan.scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The content takes the viewport's width and only its height scrolls, which is why the
    // horizontal bar can stay off.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without this the viewport would cover the canvas colour that paintEvent() fills behind it.
    m_scroll->viewport()->setAutoFillBackground(false);
    page->addWidget(m_scroll, 1);

    // The state view, at most 680 wide, centred in the scroll area's width.
    auto *centring = new QWidget;
    // The state view has the only stretch factor, so it grows first, and the two spacers share
    // what is left past its maximum. A viewport 1000 wide gives 680 to the state and 160 to each
    // side; one 500 wide goes wholly to the state.
    auto *row = new QHBoxLayout(centring);
    row->setContentsMargins(0, 0, 0, 0);
    QWidget *state = makeState();
    state->setMaximumWidth(maxWidth);
    row->addStretch(0);
    row->addWidget(state, 1);
    row->addStretch(0);
    m_scroll->setWidget(centring);
    // The scroll area makes its widget fill its background; the page paints its own.
    centring->setAutoFillBackground(false);

    // Connected after the widgets exist, because refresh() uses them without null checks. A load
    // that changes several parts can run refresh() several times, so it has to stay repeatable;
    // changing the plan model from there could set off these same signals again.
    for (const auto changed : planPageSignals)
        connect(&model.plan(), changed, this, &PlanView::refresh);
    refresh();
}

// Stacks the three alternatives in one column, where refresh() keeps one of them visible. Widgets
// are made without a parent and get one when their layout is installed or they are added to it.
// The padding lies inside the 680 maximum, so the content itself is at most 640 wide.
QWidget *PlanView::makeState()
{
    auto *state = new QWidget;
    auto *column = planColumn(state, 0);
    column->setContentsMargins(padding, padding, padding, padding);
    m_loading = PlanText::label(QStringLiteral("Loading…"), TextStyle::body, Palette::inkFaint);
    m_loading->setObjectName(QStringLiteral("plan.loading"));
    m_failure = new FailureRow(failedText, QStringLiteral("Try again"));
    m_failure->setObjectName(QStringLiteral("plan.failure"));
    // Starts the same full load as showing the page; the row itself changes only when a signal
    // brings refresh() round again.
    connect(m_failure->button(), &MavixButton::clicked, this, [this] { m_model.plan().loadAll(); });
    column->addWidget(m_loading);
    column->addWidget(m_failure);
    column->addWidget(makeContent());
    column->addStretch(1);
    return state;
}

// Creates each section once and keeps the pointer, since refresh() updates these same widgets and
// never rebuilds them. The order of the addWidget calls is the order on the page. Texts start
// empty and are filled by the first refresh() that has a summary.
QWidget *PlanView::makeContent()
{
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("plan.content"));
    auto *column = planColumn(m_content, spacing);

    m_banner = new Banner;
    column->addWidget(m_banner);

    m_step = new QWidget;
    m_step->setObjectName(QStringLiteral("plan.step"));
    auto *step = planColumn(m_step, 6);
    m_stepTitle = headingText({}, TextStyle::title1, QFont::DemiBold, Palette::ink);
    m_stepTitle->setObjectName(QStringLiteral("plan.step.title"));
    m_stepBody
        = PlanText::label({}, TextStyle::bodyLarge, Palette::inkSecondary, QFont::Normal, true);
    m_stepBody->setObjectName(QStringLiteral("plan.step.body"));
    step->addWidget(m_stepTitle);
    step->addWidget(m_stepBody);
    column->addWidget(m_step);

    auto *cardBox = new PlanBox;
    cardBox->setObjectName(QStringLiteral("plan.card"));
    m_card = new PlanCardView(m_model);
    cardBox->body()->addWidget(m_card);
    column->addWidget(cardBox);

    auto *usageBox = new PlanBox;
    usageBox->setObjectName(QStringLiteral("plan.usage"));
    m_usage = new UsageSection(m_model);
    usageBox->body()->addWidget(m_usage);
    column->addWidget(usageBox);

    m_offers = new OffersSection(m_model);
    column->addWidget(m_offers);
    m_purchases = new PurchasesSection(m_model);
    column->addWidget(m_purchases);
    m_fine = new FinePrint(m_model);
    column->addWidget(m_fine);
    return m_content;
}

// Filters the step's actions without reordering them. With year, pack and portal given, an active
// yearly plan and a loaded history for which showPortal() is false, only pack is left. An empty
// list stays empty, which later hides the offers.
QList<ProductKey> PlanView::pageActions(const NextStep &step, const BillingSummary &summary,
                                        const QDateTime &now,
                                        const std::optional<QList<BillingPurchase>> &purchases,
                                        bool historyFailed)
{
    QList<ProductKey> kept;
    for (const ProductKey key : step.actions) {
        switch (key) {
        case ProductKey::pack:
            kept.append(key);
            break;
        case ProductKey::year:
            // Tested against the caller's `now`, so a grant counts as active or ended at the same
            // moment as in the rest of the page.
            if (!hasActiveYear(summary.grants, now, summary.renews))
                kept.append(key);
            break;
        case ProductKey::portal:
            if (showPortal(purchases, historyFailed))
                kept.append(key);
            break;
        }
    }
    return kept;
}

void PlanView::refresh()
{
    const PlanModel &plan = m_model.plan();
    const std::optional<BillingSummary> &summary = plan.summary();
    // Exactly one of these three shows: loading with no summary and no failure, the failure row
    // with no summary after a failure, the content as soon as there is a summary. A later failed
    // load therefore leaves the content in place.
    m_loading->setVisible(!summary && !plan.failed());
    m_failure->setVisible(!summary && plan.failed());
    m_content->setVisible(summary.has_value());
    if (!summary)
        return;

    // Read once, so that the step, the actions and the card agree even if a grant runs out while
    // the page is being drawn.
    const QDateTime now = m_model.now();
    const NextStep step = nextStep(*summary, now);
    const QList<ProductKey> actions
        = pageActions(step, *summary, now, plan.purchases(), plan.historyFailed());
    const bool unlimited = summary->balance.unlimited;

    m_banner->setVisible(plan.banner().has_value());
    m_banner->setText(plan.banner().value_or(QString()));
    m_step->setVisible(!step.routine);
    m_stepTitle->setText(step.title);
    m_stepBody->setText(step.body);
    m_card->refresh(planCard(*summary, now), actions.contains(ProductKey::portal));
    m_usage->refresh();
    // The portal belongs to the card, so a list holding only the portal shows no offers. The
    // section still gets the whole list below, even when hidden, and has to pass over the portal
    // itself.
    const bool offers = std::any_of(actions.cbegin(), actions.cend(),
                                    [](ProductKey key) { return key != ProductKey::portal; });
    m_offers->setVisible(offers);
    m_offers->refresh(actions);
    m_purchases->setVisible(showPurchases(unlimited, plan.purchases()));
    m_purchases->refresh();
    m_fine->refresh(unlimited, step);
}

void PlanView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Only a show made by the application starts a load.
    if (!event->spontaneous())
        m_model.plan().loadAll();
}

void PlanView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Palette::canvas.resolved(this));
}

} // namespace mavix
