/*
 * Paints a plus and the word "Add" as one centred group and, if asked, keeps a KeyHint child after
 * them. The size hints, the cap's placement and the painting all take their widths from the same
 * two functions, which keeps the painted text and the child widget lined up. Placement runs at
 * construction and on each resize and decides whether the cap is visible; painting only follows
 * that decision.
 */
#include "ui/addlabel.h"

#include "ui/keyhint.h"
#include "ui/painting.h"
#include "ui/symbols.h"
#include "ui/textstyle.h"

#include <QPainter>
#include <QtMath>

namespace mavix {

namespace {

QString addText()
{
    return QStringLiteral("Add");
}

QFont addTextFont()
{
    return textFont(AddLabel::textStyle, QFont::DemiBold);
}

} // namespace

AddLabel::AddLabel(bool cap, qreal plusSize, QWidget *parent)
    : QWidget(parent)
    , m_cap(cap)
    , m_plusSize(plusSize)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (m_cap) {
        m_hint = new KeyHint(QStringLiteral("C"), true, this);
        m_hint->setAccessibleName(QStringLiteral("Shortcut C"));
    }
    placeCap();
}

bool AddLabel::showsCap() const
{
    // Not isVisible(), which stays false until the parents are shown; isHidden() gives what
    // placeCap() last decided.
    return m_hint && !m_hint->isHidden();
}

void AddLabel::setColor(const PaletteColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

qreal AddLabel::plainWidth() const
{
    return m_plusSize + plusSpacing + QFontMetricsF(addTextFont()).horizontalAdvance(addText());
}

qreal AddLabel::widthWithCap() const
{
    // With a plus of 11, text 28 wide and a cap 18 wide, the plain label takes 11 + 4 + 28 = 43
    // and the whole 43 + 6 + 18 = 67.
    return m_hint ? plainWidth() + capSpacing + m_hint->sizeHint().width() : plainWidth();
}

QSize AddLabel::sizeHint() const
{
    const qreal height = qMax(QFontMetricsF(addTextFont()).height(),
                              m_hint ? qreal(m_hint->sizeHint().height()) : 0.0);
    return QSize(qCeil(widthWithCap()), qCeil(height));
}

QSize AddLabel::minimumSizeHint() const
{
    // Takes the full hint's height, so the label stays equally tall when the cap drops.
    return QSize(qCeil(plainWidth()), sizeHint().height());
}

void AddLabel::resizeEvent(QResizeEvent *)
{
    placeCap();
}

// The first of (label and cap) and (label alone) that fits the width, centred.
void AddLabel::placeCap()
{
    if (!m_hint)
        return;
    // Rounded up just as in sizeHint(), so a label given its hinted width shows the cap.
    const bool fits = width() >= qCeil(widthWithCap());
    m_hint->setVisible(fits);
    if (!fits)
        return;
    const QSize hint = m_hint->sizeHint();
    // At a width of 101 and the widths 43 and 67, the group starts at 17 and the cap at 17 + 43 +
    // 6 = 66.
    const qreal left = (width() - widthWithCap()) / 2;
    m_hint->setGeometry(qRound(left + plainWidth() + capSpacing), (height() - hint.height()) / 2,
                        hint.width(), hint.height());
}

void AddLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = m_color.resolved(this);
    const qreal contentWidth = showsCap() ? widthWithCap() : plainWidth();
    qreal x = (width() - contentWidth) / 2;
    const QRectF plusRect(x, (height() - m_plusSize) / 2, m_plusSize, m_plusSize);
    Symbols::paint(painter, plusRect, QStringLiteral("plus"), m_plusSize, color);
    x += m_plusSize + plusSpacing;
    painter.setFont(addTextFont());
    painter.setPen(color);
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     addText());
}

} // namespace mavix
