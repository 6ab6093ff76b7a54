/*
 * Draws a name and its count inside a capsule whose colours follow the pointer. The constructor
 * formats the count once, and the size hint, the painting and the accessible name share that text.
 * BlockBehaviour takes the click action and supplies the hover amount that paintEvent blends by.
 */
#include "insightsui/countchip.h"

#include "insightsui/blockbehaviour.h"
#include "insightsui/blockpainting.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/textstyle.h"

#include <QPainter>

namespace mavix {

namespace {

constexpr int chipPadX = 9;
constexpr int chipPadY = 3;
constexpr int chipGap = 4;

} // namespace

CountChip::CountChip(const QString &name, qint64 n, std::function<void()> action, QWidget *parent)
    : PressButton(12, parent)
    , m_name(name)
    , m_count(blockpainting::formattedCount(n))
    , m_behaviour(new BlockBehaviour(this))
{
    m_behaviour->setAction(std::move(action));
    setFont(textFont(TextStyle::callout));
    // Read out as "Rust, 212", so the name and the number stay apart in speech.
    setAccessibleName(name + QStringLiteral(", ") + m_count);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize CountChip::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // Adds up the same measures that paintEvent subtracts, so at this width the name is drawn
    // whole.
    return QSize(2 * chipPadX + blockpainting::textWidth(metrics, m_name) + chipGap
                     + blockpainting::textWidth(metrics, m_count),
                 2 * chipPadY + metrics.height());
}

void CountChip::paintEvent(QPaintEvent *event)
{
    // The base paints first; the capsule and texts then go on top of it.
    PressButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal hover = m_behaviour->hoverAmount();
    blockpainting::capsule(painter, rect(), Palette::surface.resolved(this),
                           blockpainting::blend(Palette::line, Palette::lineStrong, hover, this));
    const QFontMetrics metrics = fontMetrics();
    const QRect text = rect().adjusted(chipPadX, chipPadY, -chipPadX, -chipPadY);
    // The count keeps its full width and the name gives way. With 82 points inside the padding and
    // a count of 20, the name gets at most 82 - 4 - 20 = 58 and is elided beyond that.
    const int nameWidth
        = std::min(blockpainting::textWidth(metrics, m_name),
                   text.width() - chipGap - blockpainting::textWidth(metrics, m_count));
    painter.setPen(blockpainting::blend(Palette::inkSecondary, Palette::ink, hover, this));
    painter.drawText(QRect(text.left(), text.top(), nameWidth, text.height()),
                     Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                     blockpainting::fitted(metrics, m_name, nameWidth));
    painter.setPen(Palette::inkFaint.resolved(this));
    // Placed after the name's actual width, not at the right edge, so any spare room falls behind
    // the count.
    painter.drawText(QRect(text.left() + nameWidth + chipGap, text.top(),
                           blockpainting::textWidth(metrics, m_count), text.height()),
                     Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, m_count);
}

} // namespace mavix
