#pragma once

#include "ui/palette.h"
#include "ui/textstyle.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

namespace mavix {

class ElidedText;

// The base of the insights charts, which decides how a chart reads to assistive technology:
// either as one element with a name and a value that hides everything inside it, or as a
// container whose child widgets and drawn items (bars without a widget of their own) are
// elements of their own. Children made invisible to accessibility are left out.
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

private:
    AccessibleShape m_shape;
};

// One line of a chart's text in a palette colour, cut with "…" where narrower than its text. It
// takes no pointer events, so hovering it is hovering what lies beneath.
ElidedText *chartText(TextStyle style, const PaletteColor &color, QWidget *parent);

} // namespace mavix
