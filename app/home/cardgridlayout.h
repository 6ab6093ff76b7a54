#pragma once

#include <QLayout>
#include <QList>

namespace mavix {

// A grid of equal cards: as many columns of at least `minimumWidth` as fit the width, `spacing`
// apart in both directions, each card stretched to the column's width; rows as high as their
// tallest card. It reports its height for a width, so a scrolling column sizes it right.
class CardGridLayout : public QLayout
{
public:
    CardGridLayout(int minimumWidth, int spacing, QWidget *parent = nullptr);
    ~CardGridLayout() override;

    // How many columns fit `width`: at least one.
    static int columnsFor(int width, int minimumWidth, int spacing);
    int columnCount() const { return columnsFor(contentsRect().width(), m_minimum, m_gap); }

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;

private:
    int arrange(const QRect &rect, bool apply) const;

    int m_minimum;
    int m_gap;
    QList<QLayoutItem *> m_items;
};

} // namespace mavix
