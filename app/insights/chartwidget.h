#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

namespace mavix {

// The base of the insights charts, which decides how a chart reads to assistive technology:
// either as one element with a name and a value that hides everything inside it, or as a
// container whose child widgets and drawn items (bars without a widget of their own) are
// elements of their own. Children marked with hideFromAccessibility() are left out.
class ChartWidget : public QWidget
{
    Q_OBJECT

public:
    enum class AccessibleShape { Element, Container };

    // An element drawn by the chart itself: its name, value and rectangle in chart coordinates.
    struct AccessibleItem
    {
        QString name;
        QString value;
        QRect rect;
    };

    explicit ChartWidget(AccessibleShape shape, QWidget *parent = nullptr);

    AccessibleShape accessibleShape() const { return m_shape; }
    // The value read out after the name; empty by default.
    virtual QString accessibleValue() const { return {}; }
    // The drawn elements of a container, after its child widgets.
    virtual QList<AccessibleItem> accessibleItems() const { return {}; }

    static void hideFromAccessibility(QWidget *widget);
    static bool isHiddenFromAccessibility(const QWidget *widget);

private:
    AccessibleShape m_shape;
};

} // namespace mavix
