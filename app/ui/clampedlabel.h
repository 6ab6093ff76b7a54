#pragma once

#include "ui/palette.h"

#include <QFont>
#include <QStringList>
#include <QWidget>

namespace mavix {

// Plain text wrapped at word boundaries (inside a word when one does not fit) into at most a
// number of lines of the widget's width, the last shown line cut with "…" when more would
// follow. Line breaks in the text are kept. It asks for the height of its lines at its present
// width and takes as little as one line where a layout has less room: it then shows the lines
// that fit, cut the same way. (Not heightForWidth: layouts never give such a widget less than
// that height.) Read by assistive technology as its whole text.
class ClampedLabel : public QWidget
{
    Q_OBJECT

public:
    ClampedLabel(qreal pixelSize, QFont::Weight weight, const PaletteColor &color, int maxLines,
                 QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    int maxLines() const { return m_maxLines; }
    PaletteColor color() const { return m_color; }
    void setColor(const PaletteColor &color);

    // The lines at a width: at most maxLines, the last one cut when the text goes on.
    QStringList lines(int width) const;
    // The lines as drawn now, in the widget's width and height.
    QStringList shownLines() const;
    // Whether the text is cut as drawn now.
    bool isCut() const;

    // The height of the lines at a width.
    int linesHeight(int width) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Layout
    {
        QStringList lines;
        bool cut = false;
    };
    Layout layOut(int width, int maxLines) const;
    int linesThatFit() const;

    QString m_text;
    PaletteColor m_color;
    int m_maxLines;
};

} // namespace mavix
