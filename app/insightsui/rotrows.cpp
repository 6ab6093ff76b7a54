/*
 * Paints one row per year: a fixed-width year, a fixed-width percent at the other end, and a bar
 * on a track that takes the width left between them. RotRows stacks one RotRowView per row, and
 * each view holds its own row and paints from it. trackRect() places the track from the current
 * width, barRect() takes its share of that, and paintEvent() draws both.
 */
#include "insightsui/rotrows.h"

#include "insightsui/blockpainting.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/plaintooltip.h"
#include "ui/textstyle.h"

#include <QPainter>
#include <QVBoxLayout>

namespace mavix {

namespace {

constexpr int rotGap = 8;
constexpr int rotBarHeight = 8;
constexpr int rotNarrowestTrack = 40;

QFont yearFont()
{
    return textFont(TextStyle::body);
}
QFont percentFont()
{
    return textFont(TextStyle::callout);
}

} // namespace

RotRows::RotRows(const QList<InsightsMath::RotRow> &rows, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    for (const InsightsMath::RotRow &row : rows)
        column->addWidget(new RotRowView(row, this));
    // Fixed vertically, so spare height in the page does not spread the rows apart.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

RotRowView::RotRowView(const InsightsMath::RotRow &row, QWidget *parent)
    : QWidget(parent)
    , m_row(row)
{
    setPlainToolTip(this, row.tip);
    setAccessibleName(row.year + QStringLiteral(", ") + QString::number(row.percent)
                      + QStringLiteral("% of links gone"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize RotRowView::sizeHint() const
{
    // Measured with the same fonts paintEvent() uses, so the taller of the two texts fits the row.
    const int height = std::max(
        {rotBarHeight, QFontMetrics(yearFont()).height(), QFontMetrics(percentFont()).height()});
    return QSize(yearWidth + rotGap + rotNarrowestTrack + rotGap + percentWidth, height);
}

QRectF RotRowView::trackRect() const
{
    const int left = yearWidth + rotGap;
    const int right = width() - percentWidth - rotGap;
    // At a width of 200 the track runs from 48 to 148; at 100 or less nothing is left and the
    // width stays 0 instead of going negative.
    return QRectF(left, (height() - rotBarHeight) / 2.0, std::max(0, right - left), rotBarHeight);
}

QRectF RotRowView::barRect() const
{
    const QRectF track = trackRect();
    // The length follows barPercent, while the printed figure is percent: a barPercent of 25 on a
    // 100 pixel track gives 25 pixels.
    const qreal share = std::clamp(qreal(m_row.barPercent) / 100, 0.0, 1.0);
    return QRectF(track.topLeft(), QSizeF(track.width() * share, track.height()));
}

void RotRowView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(yearFont());
    painter.setPen(Palette::ink.resolved(this));
    painter.drawText(QRect(0, 0, yearWidth, height()),
                     Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                     blockpainting::fitted(QFontMetrics(yearFont()), m_row.year, yearWidth));
    blockpainting::capsule(painter, trackRect(), Palette::ink.withOpacity(0.06).resolved(this),
                           Qt::transparent);
    // A zero share leaves the bare track.
    if (barRect().width() > 0)
        blockpainting::capsule(painter, barRect(), Palette::danger.resolved(this), Qt::transparent);
    painter.setFont(percentFont());
    painter.setPen(Palette::inkSecondary.resolved(this));
    painter.drawText(QRect(width() - percentWidth, 0, percentWidth, height()),
                     Qt::AlignTrailing | Qt::AlignVCenter | Qt::TextSingleLine,
                     QString::number(m_row.percent) + QLatin1Char('%'));
}

} // namespace mavix
