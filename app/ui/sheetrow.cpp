/*
 * Makes a pressable row whose background follows selection and hover. Both flags feed fill(), and
 * refresh() hands its answer to a colour transition whose changes repaint the row, so a flag has
 * to change before refresh() is called.
 */
#include "ui/sheetrow.h"

#include "ui/painting.h"

#include <QHBoxLayout>
#include <QPainter>

namespace mavix {

SheetRow::SheetRow(QWidget *parent)
    : PressButton(rowRadius, parent)
{
    contentLayout()->setContentsMargins(10, 0, 10, 0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    connect(&m_fill, &ColorTransition::changed, this, qOverload<>(&QWidget::update));
}

void SheetRow::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    refresh();
}

QSize SheetRow::sizeHint() const
{
    const QSize content = PressButton::sizeHint();
    // A content height of 20 becomes 34, while one of 50 stays 50.
    return QSize(content.width(), std::max(content.height(), smallestHeight));
}

QSize SheetRow::minimumSizeHint() const
{
    return QSize(PressButton::minimumSizeHint().width(), sizeHint().height());
}

PaletteColor SheetRow::fill() const
{
    // Tested first, so a selected row keeps its colour under the pointer.
    if (m_selected)
        return Palette::pressed;
    return m_hovering ? Palette::hover : Palette::clear;
}

void SheetRow::refresh()
{
    m_fill.setTarget(fill(), Motion::hover(), MotionPolicy::Substitute);
}

void SheetRow::enterEvent(QEnterEvent *event)
{
    m_hovering = true;
    refresh();
    PressButton::enterEvent(event);
}

void SheetRow::leaveEvent(QEvent *event)
{
    m_hovering = false;
    refresh();
    PressButton::leaveEvent(event);
}

void SheetRow::paintEvent(QPaintEvent *event)
{
    // The base paints first, so the fill lies over whatever it draws here; child widgets are
    // painted later, above both.
    PressButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painting::fillRounded(painter, QRectF(rect()), rowRadius, m_fill.current().resolved(this));
}

} // namespace mavix
