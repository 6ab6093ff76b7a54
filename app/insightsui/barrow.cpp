/*
 * Lays out and paints one row by hand: an optional tile, a label, a bar on its track and a count.
 * Size hints and painting both build on contentLeft() and labelWidth(), so the pieces line up. The
 * track gets whatever width the other parts leave, and the bar a share of the track. Clicks and
 * the hover state come from the attached BlockBehaviour, which paintEvent() asks whether there is
 * an action.
 */
#include "insightsui/barrow.h"

#include "insightsui/blockbehaviour.h"
#include "insightsui/blockpainting.h"
#include "ui/painting.h"
#include "ui/textstyle.h"
#include "ui/tileview.h"

#include <QEvent>
#include <QPainter>

namespace mavix {

namespace {

constexpr int padX = 6;
constexpr int padY = 4;
constexpr int gap = 8;
constexpr int tileSide = 16;
constexpr int barHeight = 8;
constexpr qreal cornerRadius = 7;
// The least share of its track a bar shows, so that small counts stay visible.
constexpr qreal sliver = 0.02;
// The narrowest track the row asks for.
constexpr int narrowestTrack = 40;
// A plain button dims its content while held down.
constexpr qreal pressedOpacity = 0.6;

} // namespace

// The top is raised to at least 1 because barRect() divides by it.
BarRow::BarRow(const InsightBars::Row &row, qint64 top, bool showIcon,
               const std::optional<QString> &identifier, std::function<void()> action,
               QWidget *parent)
    : QAbstractButton(parent)
    , m_row(row)
    , m_top(std::max<qint64>(top, 1))
    , m_count(blockpainting::formattedCount(row.n))
    , m_behaviour(new BlockBehaviour(this))
{
    m_behaviour->setAction(std::move(action));
    if (showIcon)
        m_tile = new TileView(row.label, row.icon, tileSide, true, this);
    setFont(textFont(TextStyle::body));
    setAccessibleName(row.label + QStringLiteral(", ") + m_count);
    if (identifier)
        setObjectName(*identifier);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // paintEvent() looks at isDown(), so going down and coming up both need a repaint.
    connect(this, &QAbstractButton::pressed, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::released, this, qOverload<>(&QWidget::update));
}

int BarRow::labelWidth() const
{
    // A label 30 wide still takes 70, and one 200 wide takes 150 and is shortened when painted.
    if (!m_labelWidth)
        m_labelWidth
            = std::clamp(blockpainting::textWidth(fontMetrics(), m_row.label), labelMin, labelMax);
    return *m_labelWidth;
}

int BarRow::contentLeft() const
{
    return padX + (m_tile ? tileSide + gap : 0);
}

QSize BarRow::measuredSize() const
{
    // The tallest of tile, bar, label and count decides; the count is measured separately because
    // it is painted in the callout font.
    const int height = std::max({tileSide, barHeight, fontMetrics().height(),
                                 QFontMetrics(textFont(TextStyle::callout)).height()});
    // With a tile and a label 100 wide this is 30 + 100 + 8 + 40 + 8 + 44 + 6 = 236. It must add
    // up the same parts that trackRect() subtracts, or the track would not get its narrowest
    // width.
    return QSize(contentLeft() + labelWidth() + gap + narrowestTrack + gap + countWidth + padX,
                 2 * padY + height);
}

QSize BarRow::sizeHint() const
{
    if (!m_size)
        m_size = measuredSize();
    return *m_size;
}

QSize BarRow::minimumSizeHint() const
{
    // The same as the hint, so that a layout does not squeeze the track below narrowestTrack.
    return sizeHint();
}

bool BarRow::event(QEvent *event)
{
    // The count's font follows the application's font, the label's this row's.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange) {
        // Cleared before the base class handles the event, so that a size asked for meanwhile is
        // measured with the new font.
        m_labelWidth.reset();
        m_size.reset();
    }
    return QAbstractButton::event(event);
}

QRectF BarRow::trackRect() const
{
    const int left = contentLeft() + labelWidth() + gap;
    const int right = width() - padX - countWidth - gap;
    // In a row narrower than its fixed parts, right falls below left and the track gets width 0.
    return QRectF(left, (height() - barHeight) / 2.0, std::max(0, right - left), barHeight);
}

QRectF BarRow::barRect() const
{
    const QRectF track = trackRect();
    // A count of 1 against a top of 200 is 0.005 and is raised to 0.02, which is 2 on a track 100
    // wide. A count of 0 shows the same sliver, and a count above the top fills the track.
    const qreal share = std::clamp(qreal(m_row.n) / qreal(m_top), sliver, 1.0);
    return QRectF(track.topLeft(), QSizeF(track.width() * share, track.height()));
}

void BarRow::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    // The row has no layout, so the tile is centred by hand at each resize.
    if (m_tile)
        m_tile->move(padX, (height() - tileSide) / 2);
}

void BarRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_behaviour->hasAction()) {
        painting::fillRounded(
            painter, rect(), cornerRadius,
            Palette::hover.withOpacity(m_behaviour->hoverAmount()).resolved(this));
        // Set after the hover fill, so the fill keeps its strength and only what the painter draws
        // from here on is dimmed.
        if (isDown())
            painter.setOpacity(pressedOpacity);
    }
    const QFontMetrics metrics = fontMetrics();
    const int left = contentLeft();
    painter.setPen(Palette::ink.resolved(this));
    painter.drawText(QRect(left, 0, labelWidth(), height()),
                     Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                     blockpainting::fitted(metrics, m_row.label, labelWidth()));

    blockpainting::capsule(painter, trackRect(), Palette::ink.withOpacity(0.06).resolved(this),
                           Qt::transparent);
    const PaletteColor barColor = m_row.color.value_or(kindColor(QStringLiteral("articles")));
    blockpainting::capsule(painter, barRect(), barColor.resolved(this), Qt::transparent);

    painter.setFont(textFont(TextStyle::callout));
    painter.setPen(Palette::inkSecondary.resolved(this));
    painter.drawText(QRect(width() - padX - countWidth, 0, countWidth, height()),
                     Qt::AlignTrailing | Qt::AlignVCenter | Qt::TextSingleLine, m_count);
}

} // namespace mavix
