#pragma once

#include <QLayout>
#include <QList>
#include <QRect>

#include <optional>

namespace mavix {

// Lays its items out like words in a paragraph: one after another in reading order, starting a
// new line when the next item would not fit the width. Items keep their size hint; the items of
// a line share its top edge; lines are as tall as their tallest item. One spacing serves between
// neighbours and between lines.
class FlowLayout : public QLayout
{
public:
    // The width an arrangement reports: what its lines need, or the whole width it was given
    // (the item page's flows, which take the width offered and stretch across it).
    enum class ReportedWidth { Needed, Proposed };

    // Where each item stands, relative to the layout's origin, and the size all of them need.
    struct Arrangement
    {
        QList<QRect> frames;
        QSize size;
    };
    // The arrangement of items of the given sizes within maxWidth (none: all on one line). An
    // item that would pass maxWidth moves to a new line unless it starts its line, so an item
    // wider than maxWidth stands alone and an item ending exactly at maxWidth stays. With
    // ReportedWidth::Proposed a given maxWidth is the arrangement's width.
    static Arrangement arrange(const QList<QSize> &sizes, std::optional<int> maxWidth, int spacing,
                               ReportedWidth reported = ReportedWidth::Needed);

    explicit FlowLayout(int spacing, QWidget *parent = nullptr,
                        ReportedWidth reported = ReportedWidth::Needed);
    ~FlowLayout() override;

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;

    // Everything on one line.
    QSize sizeHint() const override;
    // The widest item.
    QSize minimumSize() const override;
    // A flow that reports the proposed width takes all the width it is offered.
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;

private:
    // Hidden widgets take no place.
    QList<QLayoutItem *> visibleItems() const;
    QList<QSize> visibleSizes() const;
    int horizontalMargins() const;
    int verticalMargins() const;

    QList<QLayoutItem *> m_items;
    ReportedWidth m_reported;
};

} // namespace mavix
