/*
 * Shows a bare page: a top bar with the place's title, over a background painted in the canvas
 * color. The constructor lays out the bar first, since the title label is then created inside it.
 */
#include "shell/placeholderpage.h"

#include "ui/palette.h"
#include "ui/paneltopbar.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"

#include <QPainter>
#include <QVBoxLayout>

namespace mavix {

namespace {

constexpr TextStyle titleStyle = TextStyle::heading;

// A top bar over the rest of the page, which stays empty.
PanelTopBar *addTopBar(QWidget *page)
{
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new PanelTopBar(8, page);
    column->addWidget(bar);
    // The stretch takes up the spare height, which keeps the bar at the top edge instead of
    // letting the layout spread it over the page.
    column->addStretch(1);
    return bar;
}

void paintPanelBackground(QWidget *page)
{
    QPainter painter(page);
    painter.fillRect(page->rect(), Palette::canvas.resolved(page));
}

} // namespace

PlaceholderPage::PlaceholderPage(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_bar(addTopBar(this))
{
    setObjectName(QStringLiteral("page.placeholder"));
    auto *label = new TextLabel(title, titleStyle, QFont::DemiBold, Palette::ink, m_bar);
    label->setObjectName(QStringLiteral("page.title"));
    m_bar->addLeading(label);
}

void PlaceholderPage::paintEvent(QPaintEvent *)
{
    paintPanelBackground(this);
}

} // namespace mavix
