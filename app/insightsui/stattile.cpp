/*
 * Draws a rounded tile with the value on the first line and the label below it. sizeHint() and
 * paintEvent() use the same fonts, paddings and gap, so a change to one must be made in the other.
 * A BlockBehaviour holds the action and the help, and supplies the hover amount that the outline
 * is blended with.
 */
#include "insightsui/stattile.h"

#include "insightsui/blockbehaviour.h"
#include "insightsui/blockpainting.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/textstyle.h"

#include <QPainter>

namespace mavix {

namespace {

constexpr int tilePadX = 12;
constexpr int tilePadY = 9;
constexpr int tileLineGap = 2;
constexpr qreal tileCornerRadius = 10;

} // namespace

StatTile::StatTile(const QString &value, const QString &label, const std::optional<QString> &help,
                   bool fill, std::function<void()> action, QWidget *parent)
    : PressButton(tileCornerRadius, parent)
    , m_value(value)
    , m_label(label)
    , m_fill(fill)
    , m_behaviour(new BlockBehaviour(this))
{
    m_behaviour->setAction(std::move(action));
    m_behaviour->setHelp(help);
    // The texts are painted rather than held by child labels, so the accessible name must carry
    // both, as in "12 articles".
    setAccessibleName(value + QLatin1Char(' ') + label);
    setSizePolicy(fill ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont StatTile::valueFont() const
{
    return textFont(TextStyle::figure, QFont::DemiBold);
}

QFont StatTile::labelFont() const
{
    return textFont(TextStyle::detail);
}

QSize StatTile::sizeHint() const
{
    const QFontMetrics value(valueFont());
    const QFontMetrics label(labelFont());
    const int content = std::max(blockpainting::textWidth(value, m_value),
                                 blockpainting::textWidth(label, m_label));
    const int width = content + 2 * tilePadX;
    // A content 60 wide needs 60 + 24 = 84; a tile that does not fill is raised to 104, while a
    // filling one keeps 84 and leaves the growing to its size policy.
    return QSize(m_fill ? width : std::max(width, minimumWidth),
                 2 * tilePadY + value.height() + tileLineGap + label.height());
}

QSize StatTile::minimumSizeHint() const
{
    // Keeps a layout from squeezing a filling tile below the width of its texts.
    return sizeHint();
}

void StatTile::paintEvent(QPaintEvent *event)
{
    PressButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile = rect();
    painting::fillRounded(painter, tile, tileCornerRadius, Palette::surface.resolved(this));
    // Without an action the hover counts as 0, so the outline does not suggest that the tile can
    // be clicked.
    const qreal hover = m_behaviour->hasAction() ? m_behaviour->hoverAmount() : 0;
    painting::strokeInside(painter, tile, tileCornerRadius, 1,
                           blockpainting::blend(Palette::line, Palette::lineStrong, hover, this));

    // Both lines are fitted to the width between the paddings: a tile 104 wide leaves 80.
    const QFontMetrics value(valueFont());
    const QRect text = rect().adjusted(tilePadX, tilePadY, -tilePadX, -tilePadY);
    painter.setFont(valueFont());
    painter.setPen(Palette::ink.resolved(this));
    painter.drawText(QRect(text.left(), text.top(), text.width(), value.height()),
                     Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                     blockpainting::fitted(value, m_value, text.width()));
    const QFontMetrics label(labelFont());
    painter.setFont(labelFont());
    painter.setPen(Palette::inkFaint.resolved(this));
    // The label starts below the value's height and the gap, the same sum that sizeHint()
    // reserves.
    painter.drawText(
        QRect(text.left(), text.top() + value.height() + tileLineGap, text.width(), label.height()),
        Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
        blockpainting::fitted(label, m_label, text.width()));
}

} // namespace mavix
