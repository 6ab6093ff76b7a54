#include "widgetparts.h"

#include "ui/painting.h"
#include "ui/plaintooltip.h"
#include "ui/symbols.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace mavix {

namespace WidgetFonts {

QFont caption(QFont::Weight weight)
{
    return painting::systemFont(11, weight);
}

QFont caption2()
{
    return painting::systemFont(10);
}

QFont callout()
{
    return painting::systemFont(12);
}

QFont headline()
{
    return painting::systemFont(13, QFont::DemiBold);
}

} // namespace WidgetFonts

WidgetText::WidgetText(QString text, QFont font, PaletteColor color, int lines, QWidget *parent)
    : QWidget(parent)
    , m_text(std::move(text))
    , m_color(color)
    , m_lines(std::max(1, lines))
{
    setFont(font);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(m_text);
}

void WidgetText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QSize WidgetText::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return QSize(qCeil(metrics.horizontalAdvance(m_text)), qCeil(metrics.height()));
}

QSize WidgetText::minimumSizeHint() const
{
    return QSize(0, sizeHint().height());
}

bool WidgetText::hasHeightForWidth() const
{
    return m_lines > 1;
}

int WidgetText::heightForWidth(int width) const
{
    const qsizetype lines = std::max<qsizetype>(1, shownLines(width).size());
    return qCeil(QFontMetricsF(font()).height() * lines);
}

// The lines the text takes at the width, the last one cut with "…" when more would follow.
QStringList WidgetText::shownLines(qreal width) const
{
    const QFontMetricsF metrics(font());
    QString flat = m_text;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (m_lines == 1 || width <= 0)
        return {metrics.elidedText(flat, Qt::ElideRight, std::max<qreal>(width, 1))};
    QTextLayout layout(flat, font());
    layout.beginLayout();
    QStringList lines;
    while (lines.size() < m_lines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const QString piece = flat.mid(line.textStart());
        if (lines.size() == m_lines - 1) {
            lines.append(metrics.elidedText(piece, Qt::ElideRight, width));
            break;
        }
        lines.append(flat.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

void WidgetText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(m_color.resolved(this));
    painter.setFont(font());
    const qreal lineHeight = QFontMetricsF(font()).height();
    qreal y = 0;
    for (const QString &line : shownLines(width())) {
        painter.drawText(QRectF(0, y, width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
}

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
