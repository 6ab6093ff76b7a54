/*
 * Builds the plan card once, then rewrites it from a computed PlanCard and the state of the plan
 * model. The constructor makes the lasting widgets and fixes their order in one column; refresh()
 * sets texts and visibility, and remakes the grant lines when they differ from those shown. The
 * two buttons only call the plan model, so what they cause appears here at the next refresh(). The
 * model must hold a billing summary before refresh() runs, as its balance is read without a check.
 */
#include "account/plancardview.h"

#include "account/planparts.h"
#include "appcore/appmodel.h"
#include "appcore/planmodel.h"
#include "records/billingformat.h"
#include "records/plantexts.h"
#include "ui/mavixbutton.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace mavix {

namespace {

constexpr TextStyle cardStyle = TextStyle::bodyLarge;

QHBoxLayout *cardRow(int spacing)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

} // namespace

// The widgets start without a parent; the layouts below hand them to this card, or to the
// container whose layout they join.
PlanCardView::PlanCardView(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_chip(new PlanChip)
    , m_figure(PlanText::label({}, TextStyle::largeFigure, Palette::ink, QFont::DemiBold))
    , m_drebTip(new InfoTip(drebTipLabel, DREB_TIP))
    , m_meter(new Meter)
    , m_lines(new QWidget)
    , m_waiting(PlanText::label({}, cardStyle, Palette::inkFaint))
    , m_drebRow(new QWidget)
    , m_drebAll(new MavixButton(QStringLiteral("Dreb all"), MavixButton::Kind::Secondary,
                                MavixButton::Size::Small))
    , m_drebMessage(PlanText::label({}, TextStyle::body, Palette::inkFaint, QFont::Normal, true))
    , m_storage(PlanText::label({}, cardStyle, Palette::inkFaint, QFont::Normal, true))
    , m_linkTip(new InfoTip(linkTipLabel, LINK_TIP))
    , m_manage(
          new MavixButton(manageText, MavixButton::Kind::Secondary, MavixButton::Size::Regular))
    , m_error(PlanText::label({}, cardStyle, Palette::danger, QFont::Normal, true))
{
    m_chip->setObjectName(QStringLiteral("plan.chip"));
    m_figure->setObjectName(QStringLiteral("plan.figure"));
    // Same style and weight as the label was made with, but with letters 0.4 pixels closer, since
    // PlanText::label() takes no tracking.
    m_figure->setFont(PlanText::tracked(TextStyle::largeFigure, QFont::DemiBold, -0.4));
    m_meter->setObjectName(QStringLiteral("plan.meter"));
    m_lines->setObjectName(QStringLiteral("plan.lines"));
    m_waiting->setObjectName(QStringLiteral("plan.waiting"));
    m_drebAll->setObjectName(QStringLiteral("plan.dreball"));
    m_drebMessage->setObjectName(QStringLiteral("plan.drebmessage"));
    m_storage->setObjectName(QStringLiteral("plan.storage"));
    m_manage->setObjectName(QStringLiteral("plan.manage"));
    m_error->setObjectName(QStringLiteral("plan.error"));
    connect(m_drebAll, &MavixButton::clicked, this, [this] { m_model.plan().drebAll(); });
    // refresh() passes the same key to followBusy(), which is how this button knows that the
    // running operation is its own.
    connect(m_manage, &MavixButton::clicked, this,
            [this] { m_model.plan().open(PlanModel::portalKey); });

    auto *lines = new QVBoxLayout(m_lines);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(4);

    QHBoxLayout *figureLine = cardRow(4);
    figureLine->addWidget(m_figure);
    figureLine->addWidget(m_drebTip);
    figureLine->addStretch(1);

    QHBoxLayout *drebRow = cardRow(8);
    m_drebRow->setLayout(drebRow);
    drebRow->addWidget(m_drebAll);
    drebRow->addWidget(m_drebMessage);
    drebRow->addStretch(1);

    // The tip follows the text, which is at most as wide as its one line (refresh() sets it),
    // so that a long text wraps before the tip.
    QHBoxLayout *storageLine = cardRow(2);
    storageLine->addWidget(m_storage, 1, Qt::AlignTop);
    storageLine->addWidget(m_linkTip, 0, Qt::AlignTop);
    storageLine->addStretch(0);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(m_chip, 0, Qt::AlignLeft);
    column->addLayout(figureLine);
    column->addWidget(m_meter);
    column->addWidget(m_lines);
    column->addWidget(m_waiting);
    column->addWidget(m_drebRow);
    column->addLayout(storageLine);
    column->addWidget(m_manage, 0, Qt::AlignLeft);
    column->addWidget(m_error);
}

QString PlanCardView::meterLabel(const QString &figure, qint64 linksTotal)
{
    return figure + QStringLiteral(" of ") + formatCount(linksTotal);
}

void PlanCardView::refresh(const PlanCard &card, bool showManage)
{
    const PlanModel &plan = m_model.plan();
    const BillingBalance &balance = plan.summary()->balance;

    m_chip->set(card.name, card.kind == QLatin1String("none"));
    m_figure->setText(card.figure);
    m_drebTip->setVisible(!balance.unlimited);

    // An unlimited plan, a used-up balance and a total of zero show no meter; the test of the
    // total also guards the division below. With 30 of 120 links left the fraction is 0.25.
    const bool metered = !balance.unlimited && balance.linksLeft > 0 && balance.linksTotal > 0;
    m_meter->setVisible(metered);
    if (metered) {
        m_meter->setFraction(double(balance.linksLeft) / double(balance.linksTotal));
        m_meter->setAccessibleName(meterLabel(card.figure, balance.linksTotal));
    }

    if (card.lines != m_shownLines) {
        m_shownLines = card.lines;
        // Deletes at once, so old and new lines never share the layout. Direct children only: a
        // deeper search could list a widget that its parent's deletion had already destroyed.
        for (QWidget *old : m_lines->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            delete old;
        for (const QString &line : card.lines) {
            TextLabel *label = PlanText::label(line, cardStyle, Palette::inkSecondary);
            label->setObjectName(QStringLiteral("plan.line"));
            m_lines->layout()->addWidget(label);
        }
    }
    // An empty container left visible would still cost the column a second spacing of 10; a hidden
    // one costs none.
    m_lines->setVisible(!card.lines.isEmpty());

    const bool waiting = balance.heldCount > 0;
    m_waiting->setVisible(waiting);
    m_waiting->setText(QString::number(balance.heldCount)
                       + QStringLiteral(" waiting to be drebed"));
    // "Dreb all" needs something waiting and something left to spend: with 3 held and no links
    // left, the waiting line stays but this row goes, and takes the message inside it along.
    m_drebRow->setVisible(waiting && (balance.unlimited || balance.linksLeft > 0));
    m_drebAll->setEnabled(!plan.busy());
    m_drebMessage->setVisible(plan.drebMessage().has_value());
    m_drebMessage->setText(plan.drebMessage().value_or(QString()));

    m_storage->setText(card.storage);
    // The text's width on one line plus a pixel of slack. Without this maximum a short text would
    // stretch across the row and push the tip to the far edge.
    m_storage->setMaximumWidth(m_storage->fontMetrics().horizontalAdvance(card.storage) + 1);

    m_manage->setVisible(showManage);
    followBusy(m_manage, PlanModel::portalKey, manageText, plan.busy());

    m_error->setVisible(plan.message().has_value());
    m_error->setText(plan.message().value_or(QString()));
}

} // namespace mavix
