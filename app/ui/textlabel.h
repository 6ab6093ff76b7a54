#pragma once

#include "ui/palette.h"
#include "ui/textstyle.h"

#include <QFont>
#include <QLabel>

namespace mavix {

// Plain text in a text style and weight, drawn in a palette colour that
// follows the widget's appearance. Never interprets markup. Wrapped text is a WrappingLabel.
class TextLabel : public QLabel
{
    Q_OBJECT

public:
    TextLabel(const QString &text, TextStyle style, QFont::Weight weight, const PaletteColor &color,
              QWidget *parent = nullptr);

    PaletteColor color() const { return m_color; }
    void setColor(const PaletteColor &color);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColor();

    PaletteColor m_color;
};

} // namespace mavix
