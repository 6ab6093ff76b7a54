/*
 * Shows the home page's insights and swaps in a page for a single year while the app model has a
 * home year. The constructor builds the bar and the scrolled column once; followYear() then hides
 * or shows that content and creates or drops the year page beside it. Being shown and hidden also
 * drives the insights model, which refreshes if stale on show and pauses its polling on hide.
 */
#include "shell/interimhomepage.h"

#include "core/appmodel.h"
#include "insights/insightshome.h"
#include "insights/insightsmodel.h"
#include "insights/insightsyearpage.h"
#include "insights/pageparts.h"
#include "ui/palette.h"
#include "ui/paneltopbar.h"
#include "ui/textlabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mavix {

namespace {

constexpr int homePadding = 20;
constexpr int homeSpacing = 28;

} // namespace

InterimHomePage::InterimHomePage(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_content(new QWidget(this))
{
    setObjectName(QStringLiteral("home.page"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(m_content);

    auto *content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    auto *bar = new PanelTopBar(10, m_content);
    auto *title = new TextLabel(QStringLiteral("Home"), 14, QFont::DemiBold, Palette::ink, bar);
    title->setObjectName(QStringLiteral("home.title"));
    bar->addLeading(title);
    content->addWidget(bar);

    // Filled in by pageScroll(); the widget it lays out is the column that the insights views get
    // as parent.
    QVBoxLayout *stack = nullptr;
    m_scroll
        = PageParts::pageScroll(QStringLiteral("home.scroll"), homePadding, homeSpacing, &stack);
    content->addWidget(m_scroll, 1);
    QWidget *column = stack->parentWidget();

    const InsightsViews views = makeInsightsViews(model, column);
    m_fresh = views.fresh;
    m_home = views.home;
    m_footnote = views.footnote;
    bar->addTrailing(m_fresh);
    stack->addWidget(m_home);
    stack->addWidget(m_footnote);
    stack->addStretch(1);

    connect(&model, &AppModel::homeYearChanged, this, &InterimHomePage::followYear);
    // The signal reports changes only, so a year set before the page was built is picked up here.
    followYear();
}

InsightsYearPage *InterimHomePage::yearPage() const
{
    return m_yearPage;
}

void InterimHomePage::followYear()
{
    const std::optional<QString> &year = m_model.homeYear();
    if (!year) {
        if (m_yearPage) {
            // Out at once, deleted later: its Back button may be what cleared the year.
            m_yearPage->hide();
            // Leaves the layout and this page now, so a new year page can be made before the old
            // one is deleted.
            m_yearPage->setParent(nullptr);
            m_yearPage->deleteLater();
            m_yearPage = nullptr;
        }
        m_content->show();
        return;
    }
    // Going from one year to another keeps the page and only sets the year on it.
    if (!m_yearPage) {
        m_yearPage = makeInsightsYearPage(m_model, this);
        layout()->addWidget(m_yearPage);
    }
    m_yearPage->setYear(*year);
    // Hidden, not destroyed, so the home content is still there when the year is cleared.
    m_content->hide();
    m_yearPage->show();
}

void InterimHomePage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Palette::canvas.resolved(this));
}

void InterimHomePage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_model.insights().refreshIfStale();
}

void InterimHomePage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Pairs with showEvent(): a page out of sight does not keep the model polling.
    m_model.insights().pausePolling();
}

} // namespace mavix
