/*
 * Breaks the text into lines with QTextLayout each time they are needed and keeps no laid-out
 * result. Measuring goes through lines(), limited by m_maxLines alone; drawing and isCut also
 * respect the present height through linesThatFit. The size hint depends on the present width, so
 * changes of text or width must call updateGeometry.
 */
#include "ui/clampedlabel.h"

#include "ui/painting.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QResizeEvent>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>

namespace mavix {

ClampedLabel::ClampedLabel(qreal pixelSize, QFont::Weight weight, const PaletteColor &color,
                           int maxLines, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_maxLines(std::max(1, maxLines))
{
    setFont(painting::systemFont(pixelSize, weight));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ClampedLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void ClampedLabel::setColor(const PaletteColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

// Lays out at most one line more than allowed: the extra line is never shown and only proves that
// the text goes on. With maxLines 2, a third line sets cut. Empty text or a width of zero gives no
// lines.
ClampedLabel::Layout ClampedLabel::layOut(int width, int maxLines) const
{
    Layout result;
    if (m_text.isEmpty() || width <= 0)
        return result;
    QString text = m_text;
    // QTextLayout breaks at a line separator but not at a newline character.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<QTextLine> lines;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lines.append(line);
        if (lines.size() > maxLines)
            break;
    }
    layout.endLayout();

    const auto lineText = [&text](const QTextLine &line) {
        return text.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator).trimmed();
    };
    result.cut = lines.size() > maxLines;
    const qsizetype shown = std::min<qsizetype>(lines.size(), maxLines);
    for (qsizetype i = 0; i < shown; ++i)
        result.lines.append(lineText(lines.at(i)));
    if (result.cut) {
        // The last shown line runs on with the rest of the text and ends in "…".
        QString rest = text.mid(lines.at(shown - 1).textStart());
        rest.replace(QChar::LineSeparator, QLatin1Char(' '));
        result.lines.last()
            = QFontMetricsF(font()).elidedText(rest.simplified(), Qt::ElideRight, width);
        // elidedText leaves text that fits unmarked, which happens when a line break, not the
        // width, ended the line; a cut must still show.
        if (!result.lines.last().endsWith(QChar(0x2026)))
            result.lines.last().append(QChar(0x2026));
    }
    return result;
}

QStringList ClampedLabel::lines(int width) const
{
    return layOut(width, m_maxLines).lines;
}

int ClampedLabel::linesThatFit() const
{
    const int fitting = int(height() / QFontMetricsF(font()).lineSpacing());
    // With a spacing of 20, a height of 50 gives 2 lines; a height below 20 still gives 1.
    return std::clamp(fitting, 1, m_maxLines);
}

QStringList ClampedLabel::shownLines() const
{
    return layOut(width(), linesThatFit()).lines;
}

bool ClampedLabel::isCut() const
{
    return layOut(width(), linesThatFit()).cut;
}

int ClampedLabel::linesHeight(int width) const
{
    // Empty text has no lines but keeps the height of one.
    const qsizetype count = std::max<qsizetype>(1, lines(width).size());
    return qCeil(QFontMetricsF(font()).lineSpacing() * count);
}

QSize ClampedLabel::sizeHint() const
{
    constexpr int widestHint = 320;
    const int natural = qCeil(QFontMetricsF(font()).horizontalAdvance(m_text.simplified())) + 1;
    const int hinted = std::min(natural, widestHint);
    // The height follows the width the widget has now; the hinted width serves only while it has
    // none.
    return QSize(hinted, linesHeight(width() > 0 ? width() : hinted));
}

QSize ClampedLabel::minimumSizeHint() const
{
    return QSize(0, qCeil(QFontMetricsF(font()).lineSpacing()));
}

void ClampedLabel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new width may take another number of lines.
    if (event->oldSize().width() != width())
        updateGeometry();
}

void ClampedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(m_color.resolved(this));
    const qreal lineHeight = QFontMetricsF(font()).lineSpacing();
    qreal y = 0;
    for (const QString &line : shownLines()) {
        painter.drawText(QRectF(0, y, width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
}

} // namespace mavix
