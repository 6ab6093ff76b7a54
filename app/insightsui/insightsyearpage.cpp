/*
 * Shows one year's insights under a breadcrumb or a compact header, with buttons to the
 * neighbouring years. Two paths run through the page: runLoad() asks the insights model for the
 * year, and showState() draws whatever state the model reports for it. The model's signals drive
 * both after construction. A press in the switcher only tells the app model; the page itself moves
 * to another year when its host calls setYear(). The titles and switchers of both layouts exist
 * all along and are updated together, so a layout change only shows one set and hides the other.
 */
#include "insightsui/insightsyearpage.h"

#include "appcore/appmodel.h"
#include "insights/insightsmodel.h"
#include "insightsui/insightsactions.h"
#include "insightsui/pageparts.h"
#include "insightsui/rebuiltbox.h"
#include "insightsui/yearbody.h"
#include "ui/accessiblehiding.h"
#include "ui/compactlayout.h"
#include "ui/elidedtext.h"
#include "ui/environment.h"
#include "ui/mavixbutton.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/paneltopbar.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"
#include "ui/wrappinglabel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mavix {

namespace {

constexpr int yearPadding = 20;

// "Home" in the breadcrumb: plain faint text that takes the pointing hand.
class CrumbButton : public QAbstractButton
{
public:
    explicit CrumbButton(const QString &text)
    {
        setText(text);
        setAccessibleName(text);
        setFont(textFont(TextStyle::heading));
        setCursor(Qt::PointingHandCursor);
        // Tab reaches the crumb, but a click on it does not take the keyboard from where it was.
        setFocusPolicy(Qt::TabFocus);
    }
    QSize sizeHint() const override
    {
        return QSize(fontMetrics().horizontalAdvance(text()) + 1, fontMetrics().height());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(Palette::inkFaint.resolved(this));
        // QAbstractButton paints nothing itself, so the pressed look is made here by fading the
        // text.
        if (isDown())
            painter.setOpacity(0.6);
        painter.drawText(rect(), Qt::AlignLeading | Qt::AlignVCenter, text());
    }
};

} // namespace

YearSwitcher::YearSwitcher(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_previous(new MavixButton({}, MavixButton::Kind::Ghost, MavixButton::Size::Small, this))
    , m_next(new MavixButton({}, MavixButton::Kind::Ghost, MavixButton::Size::Small, this))
{
    m_previous->setObjectName(QStringLiteral("insights.year.prev"));
    m_next->setObjectName(QStringLiteral("insights.year.next"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(m_previous);
    row->addWidget(m_next);
    // The handlers read the year members at the time of the press, so setYears() can change the
    // targets without connecting again.
    connect(m_previous, &QAbstractButton::clicked, this,
            [this] { m_model.showYear(m_previousYear); });
    connect(m_next, &QAbstractButton::clicked, this, [this] { m_model.showYear(m_nextYear); });
    // With no list both targets are empty, so neither button shows until a loaded year's list
    // arrives.
    setYears(std::nullopt, {});
}

// Takes the neighbours by position in the list, not by arithmetic on the year. With 2018, 2019 and
// 2021 in the list and 2019 shown, the buttons lead to 2018 and 2021. An empty target year means
// that there is no button on that side.
void YearSwitcher::setYears(const std::optional<QStringList> &allYears, const QString &year)
{
    const QStringList years = allYears.value_or(QStringList());
    const qsizetype at = years.indexOf(year);
    m_previousYear = at >= 1 ? years[at - 1] : QString();
    // indexOf() gives -1 for a year outside the list. Without the test for at >= 0, that -1 would
    // pass the second test and offer the first year of the list as the next one.
    m_nextYear = at >= 0 && at < years.size() - 1 ? years[at + 1] : QString();
    m_previous->setText(QStringLiteral("← ") + m_previousYear);
    m_next->setText(m_nextYear + QStringLiteral(" →"));
    // A button that goes while it has the keyboard would pass it on down the page.
    QWidget *focus = QApplication::focusWidget();
    // This has to run before the buttons are hidden below, while the one losing its year still has
    // the keyboard.
    if ((focus == m_previous && m_previousYear.isEmpty())
        || (focus == m_next && m_nextYear.isEmpty())) {
        m_focusOnNext = focus == m_next;
        // The switcher sets no focus policy, but setFocus() works without one. It then holds the
        // keyboard until a call finds a button to give it to.
        setFocus(Qt::OtherFocusReason);
    }
    PageParts::setShown(m_previous, !m_previousYear.isEmpty());
    PageParts::setShown(m_next, !m_nextYear.isEmpty());
    // True when the keyboard was taken just above or in an earlier call. If one button is left, it
    // gets the keyboard at once; if both are hidden, the switcher keeps it for the next call.
    if (hasFocus()) {
        MavixButton *same = m_focusOnNext ? m_next : m_previous;
        MavixButton *other = m_focusOnNext ? m_previous : m_next;
        // isHidden() reads the button's own state. isVisible() would also be false while a parent
        // is hidden, and the keyboard would then not be handed back.
        if (MavixButton *back = !same->isHidden() ? same : !other->isHidden() ? other : nullptr)
            back->setFocus(Qt::OtherFocusReason);
    }
}

InsightsYearPage::InsightsYearPage(AppModel &model, const QString &year, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_year(year)
    , m_topBar(new PanelTopBar(10, this))
    , m_barTitle(headingText(year, TextStyle::heading, QFont::DemiBold, Palette::ink))
    , m_barSwitcher(new YearSwitcher(model))
    , m_headerRow(new QWidget)
    , m_headerTitle(headingText(year, TextStyle::largeTitle, QFont::DemiBold, Palette::ink))
    , m_headerSwitcher(new YearSwitcher(model))
    , m_state(new RebuiltBox)
{
    setObjectName(QStringLiteral("insights.year"));
    auto *root = PageParts::column(this, 0);

    // The breadcrumb: Home / year.
    auto *crumbs = new QWidget;
    auto *crumbRow = new QHBoxLayout(crumbs);
    crumbRow->setContentsMargins(0, 0, 0, 0);
    crumbRow->setSpacing(6);
    auto *home = new CrumbButton(QStringLiteral("Home"));
    home->setObjectName(QStringLiteral("insights.year.back"));
    connect(home, &QAbstractButton::clicked, this, &InsightsYearPage::back);
    crumbRow->addWidget(home);
    auto *slash
        = new TextLabel(QStringLiteral("/"), TextStyle::heading, QFont::Normal, Palette::inkFaint);
    // The slash is only a visual divider, so screen readers pass over it.
    makeInvisibleToAccessibility(slash);
    crumbRow->addWidget(slash);
    m_barTitle->setObjectName(QStringLiteral("insights.year.title"));
    crumbRow->addWidget(m_barTitle);
    m_topBar->addLeading(crumbs);
    m_topBar->addTrailing(m_barSwitcher);
    root->addWidget(m_topBar);

    // pageScroll() hands back through this pointer the column that the header row and the state
    // box are added to.
    QVBoxLayout *stack = nullptr;
    m_scroll
        = PageParts::pageScroll(QStringLiteral("insights.year.scroll"), yearPadding, 14, &stack);
    root->addWidget(m_scroll, 1);

    // The compact layout's header row: the title in the large serif style, and the switcher.
    auto *header = new QHBoxLayout(m_headerRow);
    header->setContentsMargins(4, 0, 4, 0);
    m_headerTitle->setFont(PageParts::headlineFont());
    m_headerTitle->setObjectName(QStringLiteral("insights.year.title"));
    header->addWidget(m_headerTitle, 1);
    header->addSpacing(8);
    header->addWidget(m_headerSwitcher);
    stack->addWidget(m_headerRow);
    stack->addWidget(m_state);
    stack->addStretch(1);

    InsightsModel &insights = model.insights();
    // The response and the signed-out flag are parts of the load key, so their signals go to
    // runLoad(), which decides whether anything changed. A change in the years' states only needs
    // drawing.
    connect(&insights, &InsightsModel::responseChanged, this, &InsightsYearPage::runLoad);
    connect(&insights, &InsightsModel::signedOutChanged, this, &InsightsYearPage::runLoad);
    connect(&insights, &InsightsModel::yearsChanged, this, &InsightsYearPage::showState);
    applyLayout();
    // Draws the state the model already has. The first load waits for showEvent(), since runLoad()
    // does nothing while the page is hidden.
    showState();
}

void InsightsYearPage::setYear(const QString &year)
{
    if (year == m_year)
        return;
    // m_year must change first, because showState() and runLoad() both read it. The new year's
    // present state is drawn before its load is asked for, so the page leaves the old year at
    // once.
    m_year = year;
    m_barTitle->setText(year);
    m_headerTitle->setText(year);
    showState();
    runLoad();
}

QWidget *InsightsYearPage::topBar() const
{
    return m_topBar;
}

QWidget *InsightsYearPage::body() const
{
    // The cast gives null while the box holds a state text or the failure row, which showState()
    // relies on when it looks for a body to replace.
    return qobject_cast<YearBody *>(m_state->content());
}

// Asks for the year when the key of the load differs from the one last run, while shown.
void InsightsYearPage::runLoad()
{
    // Nothing is lost by returning here, as showEvent() calls this again.
    if (!isVisible())
        return;
    const InsightsModel &insights = m_model.insights();
    const std::optional<InsightsResponse> &response = insights.response();
    // With computedAt in the key, a newly computed main record asks for the year again, while a
    // repeated signal for the same record does not.
    const LoadKey key {m_year, insights.signedOut(),
                       response && response->main ? std::optional(response->main->computedAt)
                                                  : std::nullopt};
    if (key == m_lastKey)
        return;
    // Stored before the call, so a signal that led back here during loadYear() would find an equal
    // key and stop.
    m_lastKey = key;
    m_model.insights().loadYear(m_year, false);
}

// Brings the switchers and the state box in line with the model. Each update() passes a key along
// with a function that builds the content, and the key holds whatever that content depends on.
void InsightsYearPage::showState()
{
    using Kind = InsightsModel::YearState::Kind;
    const InsightsModel::YearState state = m_model.insights().yearState(m_year);
    // The record is read only in the loaded state. In the others the switchers get no list and
    // lose both buttons until the year arrives.
    const std::optional<QStringList> allYears
        = state.kind == Kind::loaded ? state.insights->allYears : std::nullopt;
    m_barSwitcher->setYears(allYears, m_year);
    m_headerSwitcher->setYears(allYears, m_year);

    switch (state.kind) {
    case Kind::loaded:
        // Built again only for another record, so hover and scroll survive other signals.
        m_state->update(*state.insights, [&] {
            auto *next = new YearBody(*state.insights, InsightsActions::forHome(m_model));
            // Built over a few turns, at the height of the body it replaces meanwhile, so a
            // switch keeps the scroll position.
            if (QWidget *shown = body())
                next->holdHeight(shown->height());
            // A control of the old body that had the keyboard may stand far down the new one.
            connect(next, &YearBody::completed, m_state, &RebuiltBox::returnFocus);
            return next;
        });
        return;
    case Kind::missing:
        // The year is part of the key because the text names it.
        m_state->update(std::pair(m_year, QStringLiteral("missing")), [&]() -> QWidget * {
            return PageParts::stateText(
                QStringLiteral("Nothing saved in ") + m_year
                    + QStringLiteral(", or insights are still being built. Open "
                                     "Home first."),
                QStringLiteral("insights.year.missing"));
        });
        return;
    case Kind::failed:
        // The message is in the key too, so a second failure for another reason replaces the text.
        m_state->update(std::pair(m_year, QStringLiteral("failed:") + state.message), [&] {
            auto *row = new QWidget;
            auto *layout = new QHBoxLayout(row);
            layout->setContentsMargins(0, 30, 0, 30);
            layout->setSpacing(10);
            auto *text = new WrappingLabel(QStringLiteral("Couldn’t load ") + m_year
                                               + QStringLiteral(": ") + state.message,
                                           TextStyle::body, QFont::Normal, Palette::inkFaint);
            text->setObjectName(QStringLiteral("insights.year.failure"));
            auto *retry = new MavixButton(QStringLiteral("Retry"), MavixButton::Kind::Secondary,
                                          MavixButton::Size::Small);
            retry->setObjectName(QStringLiteral("insights.year.retry"));
            // The connection's context is the button, so it ends with the button and not with the
            // page. The QPointer turns null if the page goes first. The year is read at the press,
            // and loadYear() gets true here where runLoad() passes false.
            const QPointer<InsightsYearPage> self(this);
            connect(retry, &QAbstractButton::clicked, retry, [self] {
                if (self)
                    self->m_model.insights().loadYear(self->m_year, true);
            });
            layout->addStretch();
            layout->addWidget(text);
            layout->addWidget(retry);
            layout->addStretch();
            return row;
        });
        return;
    // Both states share one key, so going from idle to loading keeps the same text in place.
    case Kind::idle:
    case Kind::loading:
        m_state->update(std::pair(m_year, QStringLiteral("loading")), [&]() -> QWidget * {
            return PageParts::stateText(QStringLiteral("Loading…"),
                                        QStringLiteral("insights.year.loading"));
        });
        return;
    }
}

void InsightsYearPage::back()
{
    // Only clears the year in the app model; the page does not hide or delete itself here.
    if (m_model.homeYear())
        m_model.setHomeYear(std::nullopt);
}

void InsightsYearPage::applyLayout()
{
    // Exactly one of the top bar and the header row is shown at a time.
    const bool compact = CompactLayout::isCompact(this);
    PageParts::setShown(m_topBar, !compact);
    PageParts::setShown(m_headerRow, compact);
}

bool InsightsYearPage::event(QEvent *event)
{
    // A new parent can put the page in another environment, so the layout is chosen again then as
    // well. The event still goes on to QWidget, which calls the paint, show and hide handlers.
    if (event->type() == EnvironmentChangeEvent::eventType()
        || event->type() == QEvent::ParentChange)
        applyLayout();
    return QWidget::event(event);
}

void InsightsYearPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Palette::canvas.resolved(this));
}

void InsightsYearPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget already counts as visible when its show event arrives, so the check in runLoad()
    // passes.
    runLoad();
}

void InsightsYearPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Shown again, the page asks again unless the year is loaded or loading.
    m_lastKey.reset();
}

InsightsYearPage *makeInsightsYearPage(AppModel &model, QWidget *parent)
{
    // With no year named, the page starts on an empty string and waits for setYear().
    return new InsightsYearPage(model, model.homeYear().value_or(QString()), parent);
}

} // namespace mavix
