#pragma once

#include "ui/textlabel.h"
#include "ui/textstyle.h"

#include <QFont>

#include <optional>

namespace mavix {

// Every wrapped text of the interface: a TextLabel on one line where its text fits and wrapped
// at word boundaries where it does not. It asks for the width of its longest line as shown
// (QLabel's own hint for a wrapping label is a fraction of that, so a short text breaks with
// room to spare) and for the height of its lines at the width it has now, so that a layout that
// keeps to size hints (a form section) still gives it every line; it asks again when its width
// changes. Plain text unless set to Qt::RichText (links): rich text is measured as it is shown,
// each run in its own font, not as its markup.
class WrappingLabel : public TextLabel
{
    Q_OBJECT

public:
    WrappingLabel(const QString &text, TextStyle style, QFont::Weight weight,
                  const PaletteColor &color, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    // The height at the width it will take of `width`: a layout asks with the width of its
    // column, which an aligned label or one with a maximum width does not fill.
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The widest line of the text as shown, without margins.
    int widestLine() const;
    // The widest line with the margins.
    int lineWidth() const;

    // The last measure, kept while the text, its format and the font stay the same.
    struct Measure
    {
        QString text;
        bool rich = false;
        QFont font;
        int widest = 0;
    };
    mutable std::optional<Measure> m_measure;
};

} // namespace mavix
