#include "ui/clampedlabel.h"

#include "ui/painting.h"

#include <QFontMetricsF>
#include <QPainter>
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
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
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

ClampedLabel::Layout ClampedLabel::layOut(int width) const
{
    Layout result;
    if (m_text.isEmpty() || width <= 0)
        return result;
    QString text = m_text;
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
        if (lines.size() > m_maxLines)
            break;
    }
    layout.endLayout();

    const auto lineText = [&text](const QTextLine &line) {
        return text.mid(line.textStart(), line.textLength())
            .remove(QChar::LineSeparator)
            .trimmed();
    };
    result.cut = lines.size() > m_maxLines;
    const qsizetype shown = std::min<qsizetype>(lines.size(), m_maxLines);
    for (qsizetype i = 0; i < shown; ++i)
        result.lines.append(lineText(lines.at(i)));
    if (result.cut) {
        // The last shown line runs on with the rest of the text and ends in "…".
        QString rest = text.mid(lines.at(shown - 1).textStart());
        rest.replace(QChar::LineSeparator, QLatin1Char(' '));
        result.lines.last()
            = QFontMetricsF(font()).elidedText(rest.simplified(), Qt::ElideRight, width);
        if (!result.lines.last().endsWith(QChar(0x2026)))
            result.lines.last().append(QChar(0x2026));
    }
    return result;
}

QStringList ClampedLabel::lines(int width) const
{
    return layOut(width).lines;
}

bool ClampedLabel::isCut() const
{
    return layOut(width()).cut;
}

int ClampedLabel::heightForWidth(int width) const
{
    const qsizetype count = std::max<qsizetype>(1, layOut(width).lines.size());
    return qCeil(QFontMetricsF(font()).lineSpacing() * count);
}

QSize ClampedLabel::sizeHint() const
{
    const int width = qCeil(QFontMetricsF(font()).horizontalAdvance(m_text.simplified())) + 1;
    return QSize(std::min(width, 320), heightForWidth(std::min(width, 320)));
}

QSize ClampedLabel::minimumSizeHint() const
{
    return QSize(0, heightForWidth(std::max(1, width())));
}

void ClampedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(m_color.resolved(this));
    const qreal lineHeight = QFontMetricsF(font()).lineSpacing();
    qreal y = 0;
    for (const QString &line : layOut(width()).lines) {
        painter.drawText(QRectF(0, y, width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         line);
        y += lineHeight;
    }
}

} // namespace mavix
