/*
 * Draws the purchases as a table made of one painted widget per row. The constructor turns each
 * purchase into four texts through cells() and stacks the rows under the header. The rows paint
 * only text; the table paints the surfaces, hairlines and border behind them, taking their
 * positions from the laid-out rows. The texts are fixed at construction, so changed purchases or a
 * later `now` need a new table.
 */
#include "account/purchasestable.h"

#include "records/billingformat.h"
#include "records/checkouttexts.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/textstyle.h"

#include <QPainter>
#include <QVBoxLayout>

#include <utility>

namespace mavix {

namespace {

constexpr qreal tableRadius = 10;
constexpr int cellGap = 12;
constexpr int rowPadX = 12;
constexpr int rowPadY = 8;

// One row of the table: its cells painted in four equal columns, one accessible element.
class PurchaseRow : public QWidget
{
public:
    // The font is set first because the fixed height is measured from it: a font 17 high gives a
    // row of 17 + 2 * 8 = 33. The cells are painted rather than being labels, so the joined
    // accessible name is what carries their text to a screen reader.
    PurchaseRow(const QStringList &cells, bool header, QWidget *parent)
        : QWidget(parent)
        , m_cells(cells)
        , m_header(header)
    {
        setFont(textFont(header ? TextStyle::callout : TextStyle::bodyLarge,
                         header ? QFont::Medium : QFont::Normal));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(QFontMetrics(font()).height() + 2 * rowPadY);
        setAccessibleName(cells.join(QStringLiteral(", ")));
        setObjectName(header ? QStringLiteral("plan.purchases.header")
                             : QStringLiteral("plan.purchases.row"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen((m_header ? Palette::inkFaint : Palette::inkSecondary).resolved(this));
        const int count = int(m_cells.size());
        // What is left after the side paddings and the gaps between cells is shared equally. At a
        // width of 660 with four cells, inner is 660 - 24 - 36 = 600 and a column is 150, so the
        // cells start at 12, 174, 336 and 498. The list must not be empty, as its size is the
        // divisor.
        const qreal inner = width() - 2 * rowPadX - cellGap * (count - 1);
        const qreal column = inner / count;
        for (int i = 0; i < count; ++i) {
            const QRectF cell(rowPadX + i * (column + cellGap), 0, column, height());
            const QString shown
                = QFontMetrics(font()).elidedText(m_cells[i], Qt::ElideRight, int(column));
            painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, shown);
        }
    }

private:
    QStringList m_cells;
    bool m_header;
};

} // namespace

PurchasesTable::PurchasesTable(const QList<BillingPurchase> &purchases, const QDateTime &now,
                               QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("plan.purchases.table"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Room for the hairline between rows.
    layout->setSpacing(1);
    // The header is added first even when there are no purchases; paintEvent() relies on m_rows
    // having a first element.
    m_rows.append(new PurchaseRow(headerCells, true, this));
    for (const BillingPurchase &purchase : purchases)
        m_rows.append(new PurchaseRow(cells(purchase, now), false, this));
    for (QWidget *row : std::as_const(m_rows))
        layout->addWidget(row);
}

// The order has to match headerCells, since a cell meets its heading only by its index.
QStringList PurchasesTable::cells(const BillingPurchase &purchase, const QDateTime &now)
{
    return {formatDay(purchase.at, now), kindLabel(purchase.kind),
            formatAmount(purchase.amount, purchase.currency),
            purchaseStatusLabel(purchase.status, purchase.expiresAt, now)};
}

void PurchasesTable::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    painting::fillRounded(painter, bounds, tableRadius, Palette::surface.resolved(this));
    painter.save();
    // Keeps the header's fill and the hairlines, which are plain rectangles, inside the rounded
    // corners.
    painter.setClipPath(painting::roundedRect(bounds, tableRadius));
    // QRect::bottom() is the last row of pixels inside, hence the + 1: a header 33 high ends at 32
    // and is filled for 33.
    const QRect header = m_rows.first()->geometry();
    painter.fillRect(QRect(0, 0, width(), header.bottom() + 1), Palette::panel.resolved(this));
    const QColor hairline = Palette::line.resolved(this);
    // Starts at 1 because the header has no line above it. The line falls in the one pixel of
    // layout spacing: with a header 33 high the first row is at y 34 and its hairline at 33.
    for (qsizetype i = 1; i < m_rows.size(); ++i)
        painter.fillRect(QRect(0, m_rows[i]->y() - 1, width(), 1), hairline);
    // Drops the clip before the border is drawn, so the border's smoothed edge is not cut by it.
    painter.restore();
    painting::strokeInside(painter, bounds, tableRadius, 1, hairline);
}

} // namespace mavix
