#pragma once

#include "ui/palette.h"
#include "ui/textstyle.h"

#include <QAccessible>
#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

#include <optional>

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
    // A pressable item is a focusable element with the press action (pressAccessibleItem).
    struct AccessibleItem
    {
        QString name;
        QString value;
        QRect rect;
        QAccessible::Role role = QAccessible::Graphic;
        // What finds the item, as an object name finds a widget; empty for none.
        QString identifier = {};
        bool pressable = false;
        bool focused = false;
    };

    explicit ChartWidget(AccessibleShape shape, QWidget *parent = nullptr);

    AccessibleShape accessibleShape() const { return m_shape; }
    // The value read out after the name; empty by default.
    virtual QString accessibleValue() const { return {}; }
    // The drawn elements of a container, after its child widgets.
    virtual QList<AccessibleItem> accessibleItems() const { return {}; }
    // One of them at a time, for charts with many: by default from accessibleItems().
    virtual qsizetype accessibleItemCount() const { return accessibleItems().size(); }
    virtual std::optional<AccessibleItem> accessibleItem(qsizetype index) const;
    // How many drawn items are read before a child widget: none by default (child widgets
    // first).
    virtual qsizetype accessibleItemsBefore(const QWidget *) const { return 0; }
    // Assistive technology pressed a pressable item.
    virtual void pressAccessibleItem(qsizetype) { }
    // Gives the keyboard to a pressable item: the chart takes the focus on it.
    virtual void focusAccessibleItem(qsizetype) { setFocus(Qt::OtherFocusReason); }

protected:
    // Tells assistive technology that the drawn item at `index` took the keyboard focus.
    void announceItemFocus(qsizetype index);

private:
    AccessibleShape m_shape;
};

// One line of a chart's text in a palette colour, cut with "…" where narrower than its text. It
// takes no pointer events, so hovering it is hovering what lies beneath.
ElidedText *chartText(TextStyle style, const PaletteColor &color, QWidget *parent);

} // namespace mavix
