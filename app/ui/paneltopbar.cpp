/*
 * Lays out and paints a pane's top bar as one row built around an expanding spacer. The spacer
 * goes in first, and m_leadingCount marks the slot just before it, so leading and trailing items
 * can be added in any order. The title clearance is read through Environment, and the margins are
 * recomputed whenever an environment change or a new parent may have altered it.
 */
#include "ui/paneltopbar.h"

#include "ui/environment.h"
#include "ui/palette.h"

#include <QHBoxLayout>
#include <QPainter>

namespace mavix {

namespace {

constexpr const char *clearanceKey = "mavixPanelTitleClearance";
constexpr int smallestGap = 8;

} // namespace

PanelTopBar::PanelTopBar(int spacing, QWidget *parent)
    : WindowDragArea(parent)
    , m_row(new QHBoxLayout(this))
{
    m_row->setSpacing(spacing);
    m_row->addSpacerItem(new QSpacerItem(smallestGap, 0, QSizePolicy::Expanding));
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    applyClearance();
}

void PanelTopBar::addLeading(QWidget *item)
{
    // Each insertion pushes the spacer one slot right, so leading items keep the order in which
    // they were added.
    m_row->insertWidget(m_leadingCount++, item);
}

void PanelTopBar::addTrailing(QWidget *item)
{
    m_row->addWidget(item);
}

qreal PanelTopBar::titleClearance(const QWidget *widget)
{
    return Environment::value(widget, clearanceKey).toReal();
}

void PanelTopBar::setTitleClearance(QWidget *widget, qreal clearance)
{
    Environment::setValue(widget, clearanceKey, clearance);
}

void PanelTopBar::applyClearance()
{
    // Only the left margin grows: a clearance of 60 gives 18 + 60 = 78.
    m_row->setContentsMargins(sidePadding + qRound(titleClearance(this)), 0, sidePadding, 0);
}

bool PanelTopBar::event(QEvent *event)
{
    if (event->type() == EnvironmentChangeEvent::eventType()
        || event->type() == QEvent::ParentChange) {
        applyClearance();
    } else if (event->type() == QEvent::Show) {
        // Drawn above its siblings, as a bar that content scrolls under.
        raise();
    }
    return WindowDragArea::event(event);
}

void PanelTopBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Palette::canvas.resolved(this));
    painter.fillRect(QRect(0, height() - 1, width(), 1), Palette::line.resolved(this));
}

} // namespace mavix
