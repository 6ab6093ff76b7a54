#include "shell/interimhomepage.h"

#include "core/appmodel.h"
#include "insights/insightshome.h"
#include "insights/insightsmodel.h"
#include "ui/palette.h"
#include "ui/paneltopbar.h"
#include "ui/textlabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mavix {

namespace {

constexpr int homeColumnWidth = 1080;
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

    m_scroll = new QScrollArea(m_content);
    m_scroll->setObjectName(QStringLiteral("home.scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    content->addWidget(m_scroll, 1);

    // The padded column, at most 1080 wide, centred in the width.
    auto *canvas = new QWidget;
    canvas->setAutoFillBackground(false);
    auto *centring = new QHBoxLayout(canvas);
    centring->setContentsMargins(0, 0, 0, 0);
    auto *column = new QWidget(canvas);
    column->setMaximumWidth(homeColumnWidth);
    centring->addWidget(column);
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(homePadding, homePadding, homePadding, homePadding);
    stack->setSpacing(homeSpacing);

    const InsightsViews views = makeInsightsViews(model, column);
    m_fresh = views.fresh;
    m_home = views.home;
    m_footnote = views.footnote;
    bar->addTrailing(m_fresh);
    stack->addWidget(m_home);
    stack->addWidget(m_footnote);
    stack->addStretch(1);
    m_scroll->setWidget(canvas);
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
    m_model.insights().pausePolling();
}

} // namespace mavix
