#pragma once

#include "ui/palette.h"

#include <QFont>
#include <QStringList>
#include <QWidget>

namespace mavix {

// Plain text wrapped at word boundaries (inside a word when one does not fit) into at most a
// number of lines of the widget's width, the last shown line cut with "…" when more would
// follow. Line breaks in the text are kept. Its height follows its width (heightForWidth), so a
// layout gives it exactly the lines it shows. Read by assistive technology as its whole text.
class ClampedLabel : public QWidget
{
    Q_OBJECT

public:
    ClampedLabel(qreal pixelSize, QFont::Weight weight, const PaletteColor &color, int maxLines,
                 QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    int maxLines() const { return m_maxLines; }

    // The lines as drawn at a width: at most maxLines, the last one cut when the text goes on.
    QStringList lines(int width) const;
    // Whether the text is cut at the present width.
    bool isCut() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Layout
    {
        QStringList lines;
        bool cut = false;
    };
    Layout layOut(int width) const;

    QString m_text;
    PaletteColor m_color;
    int m_maxLines;
};

} // namespace mavix
