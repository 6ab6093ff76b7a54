#pragma once

#include "ui/palette.h"
#include "ui/textstyle.h"

#include <QFont>
#include <QMargins>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace mavix {

// Plain text in a text style and a palette colour, drawn by the widget itself so that it can be
// cut. On one line (the default) it is shortened with "…" at the elide mode's place when it is
// narrower than its text. With more lines it wraps at word boundaries (inside a word when one
// does not fit) into at most that many lines of its width, the last shown line cut with "…"
// when more would follow; line breaks in the text are kept. It asks for the height of its lines
// at its present width and takes as little as one line where a layout has less room: it then
// shows the lines that fit, cut the same way. (Not heightForWidth: layouts never give such a
// widget less than that height.) Wrapped text that is never cut is a WrappingLabel.
// One line asks for the width of its text as drawn, so that it takes the room its row gives it
// and is cut only where the row has less; wrapped text prefers at most widestHint, and so does
// a line where its layout's own width follows what it holds (setWidestPreferred).
// A cut text shows whole in its tool tip.
// Assistive technology reads its whole text as its name, as a heading where asked.
class ElidedText : public QWidget
{
    Q_OBJECT

public:
    // The widest that wrapped text prefers; layouts give it what they have.
    static constexpr int widestHint = 320;

    ElidedText(const QString &text, TextStyle style, QFont::Weight weight,
               const PaletteColor &color, int maxLines = 1, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    PaletteColor color() const { return m_color; }
    void setColor(const PaletteColor &color);
    int maxLines() const { return m_maxLines; }
    // Where a single line is cut: right (the default) or in the middle.
    void setElideMode(Qt::TextElideMode mode);
    // Where each line stands across the width: leading (the default), centred or trailing.
    void setHorizontalAlignment(Qt::Alignment alignment);
    // Room around the text, inside the widget.
    void setPadding(const QMargins &padding);
    // Where a layout takes its width from what it holds (a sheet sizing itself to its
    // contents), a long line would widen it: such a line prefers at most `width` (padding
    // included) and still takes any room its row gives it. Wrapped text prefers widestHint.
    void setWidestPreferred(int width);
    // Read by assistive technology as a heading.
    void setHeading(bool heading);
    bool isHeading() const { return m_heading; }

    // The lines at a width: at most maxLines, the last one cut when the text goes on.
    QStringList lines(int width) const;
    // The lines as drawn now, in the widget's width and height.
    QStringList shownLines() const;
    // Whether the text is cut as drawn now.
    bool isCut() const;
    // The height of the lines at a width, padding included.
    int linesHeight(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Layout
    {
        QStringList lines;
        bool cut = false;
    };
    Layout layOut(int width, int lineCount) const;
    Layout oneLine(int width) const;
    // The text on one line, line breaks as spaces, and its width as drawn.
    QString flatText() const;
    int flatWidth() const;
    int linesThatFit() const;
    // Where the lines are drawn: inside the contents margins and the padding.
    QRect textArea() const;
    qreal lineHeight() const;

    QString m_text;
    PaletteColor m_color;
    int m_maxLines;
    Qt::TextElideMode m_elideMode = Qt::ElideRight;
    Qt::Alignment m_alignment = Qt::AlignLeading;
    QMargins m_padding;
    std::optional<int> m_widestPreferred;
    bool m_heading = false;
    // The last flatWidth(), kept while the text and the font stay the same: a layout pass asks
    // for the size hint many times.
    struct FlatMeasure
    {
        QString text;
        QFont font;
        int width = 0;
    };
    mutable std::optional<FlatMeasure> m_flatMeasure;
};

// The small caption that opens a section ("YOUR NOTES"): the text upper-cased (plain, not
// localised), caption2 semibold with 0.6 pixels of letter spacing, in Palette::inkFaint.
class SectionLabel : public ElidedText
{
    Q_OBJECT

public:
    explicit SectionLabel(const QString &text, QWidget *parent = nullptr);
};

// One line of text that reads as a heading, filling the width it is given.
ElidedText *headingText(const QString &text, TextStyle style, QFont::Weight weight,
                        const PaletteColor &color, QWidget *parent = nullptr);

} // namespace mavix
