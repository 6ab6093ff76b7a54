#include "widgets/widgetparts.h"

#include "ui/painting.h"
#include "ui/plaintooltip.h"
#include "ui/symbols.h"
#include "ui/textstyle.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace mavix {

WidgetSymbol::WidgetSymbol(QString symbol, qreal size, PaletteColor color, QWidget *parent)
    : QWidget(parent)
    , m_symbol(std::move(symbol))
    , m_size(size)
    , m_color(color)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize WidgetSymbol::sizeHint() const
{
    return QSize(qCeil(m_size), qCeil(m_size));
}

void WidgetSymbol::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Symbols::paint(painter, rect(), m_symbol, m_size, m_color.resolved(this));
}

WidgetLink::WidgetLink(QUrl link, const QString &title, QWidget *parent)
    : QAbstractButton(parent)
    , m_link(std::move(link))
{
    setAccessibleName(title);
    // A row's title is the service's text: it shows as written, never as markup.
    setPlainToolTip(this, title);
    setFocusPolicy(Qt::TabFocus);
}

void WidgetLink::focusInEvent(QFocusEvent *event)
{
    // A window that takes the focus hands it to its first link: only the keyboard's focus is
    // drawn.
    m_keyboardFocus
        = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
}

void WidgetLink::paintEvent(QPaintEvent *)
{
    if (!hasFocus() || !m_keyboardFocus)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painting::strokeInside(painter, rect(), 6, 1.5, Palette::inkFaint.resolved(this));
}

} // namespace mavix
