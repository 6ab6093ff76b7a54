#pragma once

#include <QList>
#include <QWidget>

class QGridLayout;

namespace mavix {

// Widgets in as many equal columns as fit the width with each column at least minimumColumn
// wide (at least one column), filled row by row, `spacing` apart both ways.
class AdaptiveGrid : public QWidget
{
    Q_OBJECT

public:
    AdaptiveGrid(int minimumColumn, int spacing, QWidget *parent = nullptr);

    void addWidget(QWidget *widget);
    // The columns at a width.
    int columnsFor(int width) const;
    int columns() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Arranges the widgets in the columns for a width, unless they stand so.
    void follow(int width);
    void followUnsized(int width);
    void arrange(int columns);

    int m_minimumColumn;
    int m_spacing;
    int m_columns = 1;
    // Whether a resize has come: from then on the columns follow the resizes only.
    bool m_sized = false;
    class ColumnsLayout;
    ColumnsLayout *m_grid;
    QList<QWidget *> m_widgets;
};

} // namespace mavix
