/*
 * Shows the plan's state as nothing, one clickable line of text, or a framed card with buttons.
 * The constructor builds all the widgets once; refresh() computes the state afresh from the plan
 * model, stores it in m_state, and shows, hides and fills the widgets to match. A click changes no
 * widget itself: it calls the app model or its plan model, and the plan model's change signals
 * bring control back to refresh().
 */
#include "account/billingcard.h"

#include "appcore/appmodel.h"
#include "appcore/planmodel.h"
#include "records/place.h"
#include "records/plantexts.h"
#include "ui/mavixbutton.h"
#include "ui/painting.h"
#include "ui/symbols.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"
#include "ui/wrappinglabel.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace mavix {

namespace {

constexpr TextStyle quietStyle = TextStyle::control;
// Sizes both the slot kept in the row and the symbol painted over it, so the two grow together: 15
// gives an 18 by 18 slot.
constexpr qreal symbolPixelSize = 15;

// The quiet line: its text in the faint colour, a pointing hand, no frame.
class QuietLine : public QAbstractButton
{
public:
    explicit QuietLine(QWidget *parent)
        : QAbstractButton(parent)
    {
        setFont(textFont(quietStyle));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    // Measured from the current text and font. The vertical size policy is fixed, so layouts keep
    // exactly this height.
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(text()) + 2, metrics.height()};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(Palette::inkFaint.resolved(this));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};

// The card's frame: the raised surface inside a border of the tone's colour, and the tone's
// symbol (amber for a warning, secondary otherwise) drawn over the slot the row keeps for it.
class CardFrame : public QWidget
{
public:
    explicit CardFrame(QWidget *parent)
        : QWidget(parent)
        , m_symbolSlot(new QWidget(this))
    {
        m_symbolSlot->setFixedSize(int(symbolPixelSize) + 3, int(symbolPixelSize) + 3);
    }

    // An empty child that the row lays out like any other widget; paintEvent() reads its geometry
    // to place the symbol.
    QWidget *symbolSlot() const { return m_symbolSlot; }
    void setWarn(bool warn)
    {
        m_warn = warn;
        update();
    }

protected:
    // Drawn back to front: surface, border, symbol. The slot is a plain child that paints nothing,
    // so the symbol drawn on its parent shows through it.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const PaletteColor border = m_warn ? Palette::danger.withOpacity(0.6) : Palette::line;
        painting::fillRounded(painter, rect(), BillingCard::radius,
                              Palette::surface.resolved(this));
        painting::strokeInside(painter, rect(), BillingCard::radius, 1, border.resolved(this));
        Symbols::paint(
            painter, m_symbolSlot->geometry(),
            m_warn ? QStringLiteral("exclamationmark.circle") : QStringLiteral("info.circle"),
            symbolPixelSize, (m_warn ? Palette::danger : Palette::inkSecondary).resolved(this));
    }

private:
    QWidget *m_symbolSlot;
    bool m_warn = false;
};

// The button has no parent until the card's row takes it in. An empty id leaves the object name
// unset, as for "Not now", which the constructor names itself.
MavixButton *smallButton(const QString &title, MavixButton::Kind kind, const QString &id)
{
    auto *button = new MavixButton(title, kind, MavixButton::Size::Small);
    if (!id.isEmpty())
        button->setObjectName(id);
    return button;
}

} // namespace

// m_text and m_message take m_card as parent, so the class must declare m_card before them:
// members are built in declaration order, not in the order of this list. The casts of m_quiet and
// m_card, here and in refresh(), rely on the types created here.
BillingCard::BillingCard(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_quiet(new QuietLine(this))
    , m_card(new CardFrame(this))
    , m_text(new WrappingLabel({}, TextStyle::body, QFont::Normal, Palette::ink, m_card))
    , m_message(new WrappingLabel({}, TextStyle::callout, QFont::Normal, Palette::inkFaint, m_card))
    , m_notNow(smallButton(QStringLiteral("Not now"), MavixButton::Kind::Ghost, {}))
    , m_drebAll(smallButton(QStringLiteral("Dreb all"), MavixButton::Kind::Secondary,
                            QStringLiteral("home.billing.dreball")))
    , m_action(smallButton({}, MavixButton::Kind::Secondary, QStringLiteral("home.billing.action")))
{
    m_quiet->setObjectName(QStringLiteral("home.billing.quiet"));
    m_card->setObjectName(QStringLiteral("home.billing"));
    m_notNow->setObjectName(QStringLiteral("home.billing.notnow"));
    m_message->setObjectName(QStringLiteral("home.billing.message"));

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_text);
    texts->addWidget(m_message);
    auto *row = new QHBoxLayout(m_card);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);
    row->addWidget(static_cast<CardFrame *>(m_card)->symbolSlot(), 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    for (MavixButton *button : {m_notNow, m_drebAll, m_action})
        row->addWidget(button, 0, Qt::AlignVCenter);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_quiet, 0, Qt::AlignLeft);
    column->addWidget(m_card);

    // Shared by the quiet line and the action button: whatever the action's text says, it leads to
    // the plan page.
    const auto openPlan = [this] {
        m_model.go(Place::plan());
    };
    connect(static_cast<QAbstractButton *>(m_quiet), &QAbstractButton::clicked, this, openPlan);
    connect(m_action, &MavixButton::clicked, this, openPlan);
    connect(m_notNow, &MavixButton::clicked, this, [this] {
        // Read at the click, not when connecting, so the value dismissed belongs to the current
        // state. Without one the click does nothing.
        if (m_state && m_state->drebAll)
            m_model.plan().dismissHeld(*m_state->drebAll);
    });
    connect(m_drebAll, &MavixButton::clicked, this, [this] { m_model.plan().drebAll(); });

    PlanModel &plan = model.plan();
    // One signal for each plan value that refresh() reads; a further value read there needs its
    // signal here too, or the card would show it late.
    for (const auto changed : {&PlanModel::summaryChanged, &PlanModel::dismissedHeldChanged,
                               &PlanModel::busyChanged, &PlanModel::drebMessageChanged})
        connect(&plan, changed, this, &BillingCard::refresh);
    // The signals report only later changes, so the first state is taken here.
    refresh();
}

// Repeats the choice CardFrame::paintEvent() makes, so the two must change together. With no state
// it gives the info symbol.
QString BillingCard::symbol() const
{
    const bool warn = m_state && m_state->tone == HomeState::Tone::warn;
    return warn ? QStringLiteral("exclamationmark.circle") : QStringLiteral("info.circle");
}

void BillingCard::refresh()
{
    const PlanModel &plan = m_model.plan();
    const std::optional<BillingSummary> &summary = plan.summary();
    m_state = summary
        ? std::optional<HomeState>(homeState(*summary, m_model.now(), plan.dismissedHeld()))
        : std::nullopt;
    const bool quiet = m_state && m_state->kind == HomeState::Kind::quiet;
    const bool card = m_state && m_state->kind == HomeState::Kind::card;
    setVisible(m_state.has_value());
    m_quiet->setVisible(quiet);
    m_card->setVisible(card);
    if (!m_state)
        return;

    if (quiet) {
        static_cast<QAbstractButton *>(m_quiet)->setText(m_state->text);
        m_quiet->setAccessibleName(m_state->text);
        m_quiet->updateGeometry();
        return;
    }
    const bool warn = m_state->tone == HomeState::Tone::warn;
    static_cast<CardFrame *>(m_card)->setWarn(warn);
    m_card->setAccessibleName(m_state->text);
    m_text->setText(m_state->text);
    // A value in drebAll picks the buttons: with it the card shows "Not now" and "Dreb all",
    // without it the action button, if the state names an action. The message belongs to the
    // waiting case alone.
    const bool waiting = m_state->drebAll.has_value();
    m_message->setVisible(waiting && plan.drebMessage().has_value());
    m_message->setText(plan.drebMessage().value_or(QString()));
    m_notNow->setVisible(waiting);
    m_drebAll->setVisible(waiting);
    m_drebAll->setEnabled(!plan.busy());
    m_action->setVisible(!waiting && m_state->action.has_value());
    m_action->setText(m_state->action.value_or(QString()));
}

QWidget *makeBillingCard(AppModel &model, QWidget *parent)
{
    return new BillingCard(model, parent);
}

} // namespace mavix
