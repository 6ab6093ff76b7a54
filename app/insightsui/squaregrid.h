#pragma once

#include "insightsui/chartpicking.h"
#include "insightsui/plotmapper.h"

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <optional>

namespace mavix {

// A grid of rounded squares coloured by heat level, with column labels above and row labels
// beside it: the drawing of the heat map and the week grid. The grid is drawn once into a
// pixmap kept for its content, size, pixel ratio and appearance, so hovering, which only
// reports the square under the pointer, never draws it again.
class SquareGrid : public QWidget
{
    Q_OBJECT

public:
    struct Square
    {
        int col = 0;
        int row = 0; // 0 at the top
        int level = 0; // heat colour step
    };

    struct Label
    {
        int at = 0; // column or row
        QString text;
    };

    struct Content
    {
        int columns = 0; // the x domain is -0.5 … columns - 0.5; rows are weekdays
        QList<Square> squares;
        QList<Label> columnLabels; // above the plot, starting at the column's centre
        QList<Label> rowLabels; // beside the plot, centred on the row
        double halfSide = 0.42; // of a square, in columns and rows
        double radius = 2.5;
        // Width : height of the whole grid, labels included.
        double aspectWidth = 1;
        double aspectHeight = 1;
    };

    // Room for the row labels at the left and the column labels at the top.
    static constexpr int rowLabelWidth = 26;
    static constexpr int columnLabelHeight = 16;

    explicit SquareGrid(QWidget *parent = nullptr);

    // The squares of a chart's cells, each at the spot `spotOf(cell)` gives and in the colour
    // step of its `level`. A chart names its cells' spots once, for the drawing and for the
    // picking (ChartPicking::firstCellAt with the same `spotOf`).
    template<typename Cell, typename SpotOf>
    static QList<Square> squaresOf(const QList<Cell> &cells, SpotOf spotOf)
    {
        QList<Square> squares;
        squares.reserve(cells.size());
        for (const Cell &cell : cells) {
            const ChartPicking::GridSpot spot = spotOf(cell);
            squares.append({int(spot.col), int(spot.row), cell.level});
        }
        return squares;
    }
    // Row labels naming the weekdays of `rows` (0 is Monday).
    static QList<Label> weekdayLabels(const QList<int> &rows);

    void setContent(const Content &content);
    PlotMapper mapper() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    // The square under the pointer as it moves or clicks; none when it leaves.
    void picked(std::optional<ChartPicking::GridSpot> spot);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    struct CacheKey
    {
        QSize size;
        qreal pixelRatio = 0;
        bool dark = false;
        quint64 generation = 0;

        friend bool operator==(const CacheKey &, const CacheKey &) = default;
    };

    CacheKey cacheKey() const;
    // One rounded square of the given size in logical pixels, drawn at the pixel ratio.
    QImage squareSprite(const QSizeF &side, qreal ratio, const QColor &color) const;
    void render();

    Content m_content;
    quint64 m_generation = 0;
    QPixmap m_pixmap;
    std::optional<CacheKey> m_cached;
};

} // namespace mavix
