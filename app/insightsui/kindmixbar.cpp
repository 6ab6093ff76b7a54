/*
 * Draws the share of saves by kind as a strip of coloured segments with a legend below it.
 * setKinds() turns the raw counts into shares, stores them in the bar and builds the legend from
 * them. The strip keeps no copy: it reads the bar's shares whenever it paints or looks up a
 * tooltip, and takes its rectangles from the same method for both, so a tip matches the segment
 * under the mouse.
 */
#include "insightsui/kindmixbar.h"

#include "insightsui/charttexts.h"
#include "ui/accessiblehiding.h"
#include "ui/flowlayout.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/textstyle.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>

namespace mavix {

namespace {

// The strip of segments, clipped to a capsule.
class KindStrip : public QWidget
{
public:
    explicit KindStrip(const KindMixBar *bar, QWidget *parent)
        : QWidget(parent)
        , m_bar(bar)
    {
        setFixedHeight(KindMixBar::stripHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // Where each segment lies across the strip.
    QList<QRectF> segments() const
    {
        // Worked out afresh for the current width. Entry i belongs to shares()[i], and both
        // callers rely on that order.
        QList<QRectF> rects;
        double x = 0;
        for (double width : KindMixBar::segmentWidths(m_bar->shares(), this->width())) {
            rects.append(QRectF(x, 0, width, height()));
            x += width + KindMixBar::gap;
        }
        return rects;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The segments are plain rectangles; this clip alone rounds the two ends of the strip.
        painter.setClipPath(painting::roundedRect(rect(), height() / 2.0));
        const QList<QRectF> rects = segments();
        for (qsizetype i = 0; i < rects.size(); ++i)
            painter.fillRect(rects[i], kindColor(m_bar->shares()[i].kind).resolved(this));
    }

    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip)
            return QWidget::event(event);
        auto *help = static_cast<QHelpEvent *>(event);
        const QList<QRectF> rects = segments();
        for (qsizetype i = 0; i < rects.size(); ++i) {
            // Segments raised to their minimum width can push later ones past the right edge, so
            // the point must lie inside the strip as well.
            if (rects[i].contains(help->pos()) && rect().contains(help->pos())) {
                const KindMixBar::Share &share = m_bar->shares()[i];
                // Given the segment's rectangle, Qt hides the tip once the mouse leaves it, so a
                // tip does not linger over the next kind.
                QToolTip::showText(help->globalPos(),
                                   ChartTexts::kindTip(share.kind, share.n, share.percent), this,
                                   rects[i].toAlignedRect());
                return true;
            }
        }
        // The point is in a gap or past the last segment. The old tip goes, and the ignored event
        // lets Qt offer it to the parent widget.
        QToolTip::hideText();
        event->ignore();
        return true;
    }

private:
    // The bar is also the strip's parent, so it outlives the strip.
    const KindMixBar *m_bar;
};

// One legend entry: a dot in the kind's colour, its name and its share.
class LegendItem : public QWidget
{
public:
    LegendItem(const KindMixBar::Share &share, QWidget *parent)
        : QWidget(parent)
        , m_share(share)
        , m_name(InsightsMath::kindName(share.kind))
        , m_percent(QString::number(share.percent) + QLatin1Char('%'))
    {
        setFont(textFont(TextStyle::control));
        setAccessibleName(m_name + QStringLiteral(", ") + m_percent);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics = fontMetrics();
        // Must agree with the positions in paintEvent(). A name 40 wide and a percentage 25 wide
        // give 8 + 5 + 40 + 5 + 25 + 1 = 84.
        return QSize(dot + spacing + metrics.horizontalAdvance(m_name) + spacing
                         + metrics.horizontalAdvance(m_percent) + 1,
                     std::max(dot, metrics.height()));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kindColor(m_share.kind).resolved(this));
        painter.drawEllipse(QRectF(0, (height() - dot) / 2.0, dot, dot));
        const QFontMetrics metrics = fontMetrics();
        QRect text(dot + spacing, 0, metrics.horizontalAdvance(m_name), height());
        painter.setPen(Palette::ink.resolved(this));
        painter.drawText(text, Qt::AlignLeading | Qt::AlignVCenter, m_name);
        // QRect::right() is the last pixel inside the rectangle, hence the + 1. A name 40 wide
        // starts at 13 and has its right() at 52, so the percentage starts at 58.
        text = QRect(text.right() + 1 + spacing, 0, metrics.horizontalAdvance(m_percent) + 1,
                     height());
        painter.setPen(Palette::inkFaint.resolved(this));
        painter.drawText(text, Qt::AlignLeading | Qt::AlignVCenter, m_percent);
    }

private:
    static constexpr int dot = 8;
    static constexpr int spacing = 5;

    KindMixBar::Share m_share;
    QString m_name;
    QString m_percent;
};

QList<InsightsMath::KindCount> kindCounts(const QList<NameCount> &kinds)
{
    QList<InsightsMath::KindCount> counts;
    counts.reserve(kinds.size());
    for (const NameCount &kind : kinds)
        counts.append({kind.name, kind.n});
    return counts;
}

} // namespace

KindMixBar::KindMixBar(QWidget *parent)
    : ChartWidget(AccessibleShape::Container, parent)
    , m_strip(new KindStrip(this, this))
    , m_legend(new FlowLayout(12))
{
    setAccessibleName(QStringLiteral("Share of saves by kind"));
    // The legend entries already give each kind and its percentage as accessible names, so the
    // strip would add nothing for a screen reader.
    makeInvisibleToAccessibility(m_strip);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(m_strip);
    layout->addLayout(m_legend);
}

QList<KindMixBar::Share> KindMixBar::shares(const QList<NameCount> &kinds)
{
    const QList<InsightsMath::KindCount> folded = InsightsMath::foldKinds(kindCounts(kinds));
    qint64 total = 0;
    // Adding as unsigned and capping at INT64_MAX keeps the sum of very large counts from
    // overflowing a signed integer.
    for (const InsightsMath::KindCount &kind : folded)
        total = qint64(std::min<quint64>(quint64(total) + quint64(kind.n), quint64(INT64_MAX)));
    // With no saves the total is 0, and a base of 1 avoids dividing by it.
    const qint64 base = total < 2 ? 1 : total;
    QList<Share> shares;
    shares.reserve(folded.size());
    for (const InsightsMath::KindCount &kind : folded)
        shares.append({kind.kind, kind.n, InsightsMath::percent(kind.n, base)});
    return shares;
}

// Splits the width left after the gaps in proportion to the counts. With 100 pixels of room,
// counts of 3 and 1 give 75 and 25.
QList<double> KindMixBar::segmentWidths(const QList<Share> &shares, double width)
{
    double total = 0;
    for (const Share &share : shares)
        total += double(share.n);
    const double base = total < 2 ? 1 : total;
    const double room = width - double(shares.size() - 1) * gap;
    QList<double> widths;
    widths.reserve(shares.size());
    // The minimum keeps a tiny share visible but is not taken from the others. Counts of 999 and 1
    // in 100 pixels give 99.9 and 2, a little more than the room.
    for (const Share &share : shares)
        widths.append(std::max(2.0, double(share.n) * room / base));
    return widths;
}

void KindMixBar::setKinds(const QList<NameCount> &kinds)
{
    m_shares = shares(kinds);
    // The old entries are deleted before the list is cleared, since the list holds the only
    // pointers the bar keeps to them.
    qDeleteAll(m_items);
    m_items.clear();
    for (const Share &share : std::as_const(m_shares)) {
        auto *item = new LegendItem(share, this);
        m_legend->addWidget(item);
        // A child created under a parent that is already visible stays hidden until it is shown.
        item->show();
        m_items.append(item);
    }
    // The strip reads the new shares when it paints, so a repaint is enough.
    m_strip->update();
}

} // namespace mavix
