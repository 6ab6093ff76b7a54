/*
 * Builds four sections of the plan page: usage, offers, purchases and fine print. Each makes its
 * lasting widgets in the constructor and is then brought up to date by refresh(), from the plan
 * model or from what the caller passes. Offer boxes and the purchases table are costlier, so they
 * are remade only when what they show has changed. Clicks go the other way, to the plan model or
 * the desktop, and a change in the model appears here at the next refresh().
 */
#include "account/plansections.h"

#include "account/planparts.h"
#include "account/purchasestable.h"
#include "account/usagebars.h"
#include "appcore/appmodel.h"
#include "appcore/planmodel.h"
#include "records/checkouttexts.h"
#include "records/plantexts.h"
#include "records/webaddress.h"
#include "ui/mavixbutton.h"
#include "ui/painting.h"
#include "ui/symbols.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"
#include "ui/wrappinglabel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace mavix {

namespace {

constexpr int sectionSpacing = 10;
constexpr TextStyle planBodyStyle = TextStyle::bodyLarge;
constexpr int emptyTextWidth = 300;

// A symbol drawn at a size in a colour, for the usage section's empty state.
class SymbolMark : public QWidget
{
public:
    SymbolMark(const QString &symbol, qreal size, const PaletteColor &color, QWidget *parent)
        : QWidget(parent)
        , m_symbol(symbol)
        , m_size(size)
        , m_color(color)
    {
        // Four pixels larger than the symbol each way: a size of 28 gives a widget of 32 by 32.
        setFixedSize(int(size) + 4, int(size) + 4);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        Symbols::paint(painter, rect(), m_symbol, m_size, m_color.resolved(this));
    }

private:
    QString m_symbol;
    qreal m_size;
    PaletteColor m_color;
};

// Installs the column on `section`, which then owns it and becomes the parent of the widgets added
// to it. The margins are zero, so a caller that wants some sets them afterwards.
QVBoxLayout *sectionColumn(QWidget *section, int spacing = sectionSpacing)
{
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

// True from the first save or dreb on; with both counts at zero the all-time line is left out.
bool hasAllTime(const UsageAllTime &allTime)
{
    return allTime.saved + allTime.drebed >= 1;
}

void showText(TextLabel *label, const std::optional<QString> &text)
{
    // Without a text the label is only hidden and keeps its last one, so its text() says nothing
    // about what is on screen.
    label->setVisible(text.has_value());
    if (text)
        label->setText(*text);
}

} // namespace

// --- UsageSection ---

UsageSection::UsageSection(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_failure(new FailureRow(QStringLiteral("Couldn't load usage"), QStringLiteral("Retry")))
    , m_loading(PlanText::label(QStringLiteral("Loading…"), TextStyle::body, Palette::inkFaint))
    , m_empty(new QWidget)
    , m_emptyAllTime(PlanText::label({}, TextStyle::callout, Palette::inkFaint))
    , m_body(new QWidget)
    , m_bars(new UsageBars)
    , m_line(PlanText::label({}, planBodyStyle, Palette::inkSecondary, QFont::Normal, true))
    , m_allTime(PlanText::label({}, planBodyStyle, Palette::inkFaint, QFont::Normal, true))
    , m_cost(PlanText::label({}, planBodyStyle, Palette::inkFaint, QFont::Normal, true))
{
    m_failure->setObjectName(QStringLiteral("plan.usage.failure"));
    m_loading->setObjectName(QStringLiteral("plan.usage.loading"));
    m_empty->setObjectName(QStringLiteral("plan.usage.empty"));
    m_line->setObjectName(QStringLiteral("plan.usage.line"));
    m_allTime->setObjectName(QStringLiteral("plan.usage.alltime"));
    m_cost->setObjectName(QStringLiteral("plan.usage.cost"));
    connect(m_failure->button(), &MavixButton::clicked, this,
            [this] { m_model.plan().loadUsage(); });

    auto *empty = sectionColumn(m_empty, 4);
    empty->setContentsMargins(0, 4, 0, 0);
    auto *mark = new SymbolMark(QStringLiteral("chart.bar"), 28, Palette::inkFaint.withOpacity(0.6),
                                m_empty);
    empty->addWidget(mark, 0, Qt::AlignHCenter);
    empty->addSpacing(4);
    TextLabel *emptyLine
        = PlanText::label(emptyText, planBodyStyle, Palette::inkFaint, QFont::Normal, true);
    // Centres the lines within the label; the alignment given to addWidget() below centres the
    // label itself. Both are needed, because the label is at most 300 wide and the section may be
    // wider.
    emptyLine->setAlignment(Qt::AlignHCenter);
    emptyLine->setMaximumWidth(emptyTextWidth);
    empty->addWidget(emptyLine, 0, Qt::AlignHCenter);
    m_emptyAllTime->setObjectName(QStringLiteral("plan.usage.empty.alltime"));
    empty->addWidget(m_emptyAllTime, 0, Qt::AlignHCenter);

    auto *body = sectionColumn(m_body);
    body->addWidget(m_bars);
    body->addWidget(m_line);
    body->addWidget(m_allTime);

    auto *column = sectionColumn(this);
    column->addWidget(PlanText::header(QStringLiteral("Usage · last 30 days")));
    // The casts give the list a single element type, which the loop cannot deduce from differing
    // pointer types. The cost line is added beside the body rather than inside it, so that it can
    // also show under an empty usage.
    for (QWidget *part : {static_cast<QWidget *>(m_failure), static_cast<QWidget *>(m_loading),
                          m_empty, m_body, static_cast<QWidget *>(m_cost)})
        column->addWidget(part);
}

void UsageSection::refresh()
{
    const PlanModel &plan = m_model.plan();
    const std::optional<BillingUsage> &usage = plan.usage();
    // While the model holds no usage, either the failure row or the loading line shows, never
    // both. Once it holds one, neither does, even if a later load failed.
    m_failure->setVisible(!usage && plan.usageFailed());
    m_loading->setVisible(!usage && !plan.usageFailed());
    const bool empty = usage && usageIsEmpty(*usage);
    m_empty->setVisible(empty);
    m_body->setVisible(usage && !empty);
    // The cost line lies outside the body, so hiding the body does not hide it. Everything after
    // this point reads `usage` and needs it to hold a value.
    if (!usage) {
        m_cost->hide();
        return;
    }
    const std::optional<QString> allTime = hasAllTime(usage->allTime)
        ? std::optional<QString>(allTimeLine(usage->allTime))
        : std::nullopt;
    // The all-time line has a label in the empty state and another in the body; the one not in use
    // is given no text, so it is hidden.
    showText(m_emptyAllTime, empty ? allTime : std::nullopt);
    showText(m_allTime, empty ? std::nullopt : allTime);
    m_bars->setDays(usage->days);
    m_line->setText(usageLine(usage->totals));
    showText(m_cost,
             usage->cost ? std::optional<QString>(costPrefix + costLine(*usage->cost))
                         : std::nullopt);
}

// --- OffersSection ---

OffersSection::OffersSection(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_row(new QWidget)
{
    setObjectName(QStringLiteral("plan.getmore"));
    auto *row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto *column = sectionColumn(this);
    column->addWidget(PlanText::header(QStringLiteral("Get more drebs")));
    column->addWidget(
        PlanText::label(GET_MORE_LINE, planBodyStyle, Palette::inkSecondary, QFont::Normal, true));
    column->addWidget(m_row);
}

// The year comes before the pack whatever the order of `actions`, and other keys are passed over.
// The pointers lead to static products, so they stay valid after the call.
QList<const Product *> OffersSection::products(const QList<ProductKey> &actions)
{
    QList<const Product *> offered;
    if (actions.contains(ProductKey::year))
        offered.append(&Product::year);
    if (actions.contains(ProductKey::pack))
        offered.append(&Product::pack);
    return offered;
}

void OffersSection::refresh(const QList<ProductKey> &actions)
{
    const QList<const Product *> offered = products(actions);
    QList<QString> keys;
    for (const Product *product : offered)
        keys.append(product->key);
    // Boxes stay in place while the same products are offered, so a refresh() during an opening
    // only updates their buttons. With no products the row is emptied and the loop over buttons
    // below does nothing.
    if (keys != m_shownKeys) {
        m_shownKeys = keys;
        // Cleared before the boxes are deleted, since the buttons die with them and the list would
        // be left with dangling pointers.
        m_buttons.clear();
        for (QWidget *old : m_row->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            delete old;
        for (const Product *product : offered)
            m_row->layout()->addWidget(makeOffer(*product));
    }
    const std::optional<QString> &busy = m_model.plan().busy();
    // Button and product are matched by position. This holds because makeOffer() appends one
    // button per call and is called in the order of `offered`.
    for (qsizetype i = 0; i < offered.size(); ++i)
        followBusy(m_buttons[i], offered[i]->key, offered[i]->buy, busy);
}

// Builds the box of one product and, besides returning it, appends its buy button to m_buttons.
// Call it once for each product, in the order shown, or refresh() will update the wrong buttons.
QWidget *OffersSection::makeOffer(const Product &product)
{
    // As a direct child of m_row the box is found, and deleted, when the offers change.
    auto *box = new PlanBox(m_row);
    box->setObjectName(QStringLiteral("plan.offer.") + product.key);
    QVBoxLayout *column = box->body();
    column->setSpacing(4);

    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(new PlanChip(product.name, false));
    top->addStretch(1);
    TextLabel *price
        = PlanText::label(product.price, TextStyle::title3, Palette::ink, QFont::DemiBold);
    top->addWidget(price);
    top->setContentsMargins(0, 0, 0, 8);
    column->addLayout(top);

    TextLabel *amount
        = PlanText::label(product.amount, TextStyle::amount, Palette::ink, QFont::DemiBold, true);
    amount->setFont(PlanText::tracked(TextStyle::amount, QFont::DemiBold, -0.3));
    column->addWidget(amount);
    column->addSpacing(6);
    column->addWidget(
        PlanText::label(product.purpose, TextStyle::heading, Palette::ink, QFont::Normal, true));
    column->addSpacing(6);
    column->addWidget(
        PlanText::label(product.terms, TextStyle::control, Palette::inkFaint, QFont::Normal, true));
    column->addSpacing(14);
    // Takes up the spare height, so that the buy buttons of two boxes side by side stay level at
    // the bottom even when one text is longer.
    column->addStretch(1);

    auto *buy
        = new MavixButton(product.buy, MavixButton::Kind::Primary, MavixButton::Size::Regular);
    buy->setObjectName(QStringLiteral("plan.buy.") + product.key);
    buy->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The handler keeps its own copy of the key, so it does not depend on how long `product`
    // lives. It is the same key that refresh() compares with the running operation.
    const QString key = product.key;
    connect(buy, &MavixButton::clicked, this, [this, key] { m_model.plan().open(key); });
    column->addWidget(buy);
    m_buttons.append(buy);
    return box;
}

// --- PurchasesSection ---

PurchasesSection::PurchasesSection(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_layout(sectionColumn(this))
    , m_failure(new FailureRow(QStringLiteral("Couldn't load purchases"), QStringLiteral("Retry")))
    , m_loading(PlanText::label(QStringLiteral("Loading…"), TextStyle::body, Palette::inkFaint))
    , m_nothing(PlanText::label(nothingText, planBodyStyle, Palette::inkFaint))
{
    setObjectName(QStringLiteral("plan.purchases"));
    m_failure->setObjectName(QStringLiteral("plan.purchases.failure"));
    m_loading->setObjectName(QStringLiteral("plan.purchases.loading"));
    m_nothing->setObjectName(QStringLiteral("plan.purchases.nothing"));
    connect(m_failure->button(), &MavixButton::clicked, this,
            [this] { m_model.plan().loadHistory(); });
    m_layout->addWidget(PlanText::header(QStringLiteral("Purchases")));
    m_layout->addWidget(m_failure);
    m_layout->addWidget(m_loading);
    m_layout->addWidget(m_nothing);
}

void PurchasesSection::refresh()
{
    const PlanModel &plan = m_model.plan();
    const std::optional<QList<BillingPurchase>> &purchases = plan.purchases();
    // The list has three states: absent (failed or still loading), present but empty, and present
    // with rows. Each of the widgets here belongs to one of them, and the table below to the last.
    m_failure->setVisible(!purchases && plan.historyFailed());
    m_loading->setVisible(!purchases && !plan.historyFailed());
    m_nothing->setVisible(purchases && purchases->isEmpty());

    const bool tabled = purchases && !purchases->isEmpty();
    // One reading of the clock serves both the day compared below and the table, so the two cannot
    // disagree around midnight.
    const QDateTime now = m_model.now();
    // The cells name days against today, so a new day redraws them too.
    const QString day = now.toUTC().date().toString(Qt::ISODate);
    // Drops a table whose purchases are gone or changed, or that was built on another UTC day. At
    // 01:30 on the 5th in a zone two hours ahead of UTC, the day is still the 4th. `!tabled` is
    // tested first, so `*purchases` is read only when there is a list.
    if (m_table && (!tabled || *purchases != m_tabled || day != m_tabledDay)) {
        delete m_table;
        m_table = nullptr;
    }
    if (tabled && !m_table) {
        // What the table is built from is recorded along with it; the test above relies on the two
        // staying in step.
        m_tabled = *purchases;
        m_tabledDay = day;
        m_table = new PurchasesTable(*purchases, now, this);
        m_layout->addWidget(m_table);
    }
}

// --- FinePrint ---

FinePrint::FinePrint(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_linked(new WrappingLabel({}, TextStyle::control, QFont::Normal, Palette::inkFaint))
    , m_freeTier(PlanText::label(FREE_TIER_LINE, TextStyle::control, Palette::inkFaint,
                                 QFont::Normal, true))
{
    m_linked->setObjectName(QStringLiteral("plan.fine"));
    m_linked->setTextFormat(Qt::RichText);
    // QLabel emits linkActivated only while it does not open links itself, and openLink() depends
    // on that signal.
    m_linked->setOpenExternalLinks(false);
    m_linked->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // This also writes the linked text, so the label has its content before the first refresh().
    applyColours();
    connect(m_linked, &QLabel::linkActivated, this,
            [this](const QString &link) { openLink(link); });
    m_freeTier->setObjectName(QStringLiteral("plan.fine.free"));

    auto *column = sectionColumn(this, 6);
    column->addWidget(m_linked);
    column->addWidget(m_freeTier);
}

// Joins the fine print, left out for an unlimited plan, and the links, parted by dots. Link and
// page are paired by index, and the shorter list ends the loop, so a link without a page is
// dropped. Texts and addresses are escaped because the label reads the result as rich text.
QString FinePrint::linkedText(bool unlimited, const QList<QUrl> &pages, const QColor &linkColor)
{
    QString text = unlimited ? QString() : FINE_PRINT.toHtmlEscaped() + u' ';
    for (qsizetype i = 0; i < links.size() && i < pages.size(); ++i) {
        if (i > 0)
            text += QStringLiteral(" · ");
        // All three values go in through one arg() call. An encoded address can hold sequences
        // such as %20, which a second, chained call could take for a place marker.
        text += QStringLiteral("<a href=\"%1\" style=\"color: %2; text-decoration: none\">%3</a>")
                    .arg(pages[i].toString(QUrl::FullyEncoded).toHtmlEscaped(),
                         linkColor.name(QColor::HexRgb), links[i].label.toHtmlEscaped());
    }
    return text;
}

bool FinePrint::showsFreeTier(bool unlimited, const NextStep &step)
{
    // When the next step's body is already the free-tier line, showing it here would say it twice.
    return !unlimited && step.body != FREE_TIER_LINE;
}

void FinePrint::refresh(bool unlimited, const NextStep &step)
{
    // Remembered because a palette change rebuilds the text outside refresh(), without the
    // caller's arguments.
    m_unlimited = unlimited;
    showLinkedText();
    m_freeTier->setVisible(showsFreeTier(unlimited, step));
}

void FinePrint::showLinkedText()
{
    QList<QUrl> pages;
    // Gathered in the order of `links`, as linkedText() pairs them by index.
    for (const Link &link : links)
        pages.append(m_model.webPage(link.path));
    const QString text = linkedText(m_unlimited, pages, Palette::inkSecondary.resolved(this));
    // An unchanged text is not set again, so a routine refresh() leaves the label alone.
    if (m_linked->text() != text)
        m_linked->setText(text);
}

void FinePrint::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The link colour is written into the text itself, so a new palette calls for a new text as
    // well as new label colours. applyColours() sets the palette of the label, not of this widget,
    // so it does not lead back here.
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

void FinePrint::applyColours()
{
    QPalette colours = m_linked->palette();
    colours.setColor(QPalette::WindowText, Palette::inkFaint.resolved(this));
    colours.setColor(QPalette::Link, Palette::inkSecondary.resolved(this));
    m_linked->setPalette(colours);
    showLinkedText();
}

// Hands the address to the desktop if webAddress() yields a page for it; otherwise opens nothing
// and returns false. True means that the page was handed over, not that it was shown.
bool FinePrint::openLink(const QString &address) const
{
    const std::optional<QUrl> page = webAddress(address);
    if (!page)
        return false;
    m_model.desktop().callOpenURL(*page);
    return true;
}

} // namespace mavix
