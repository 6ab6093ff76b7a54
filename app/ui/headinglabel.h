#pragma once

#include "ui/palette.h"

#include <QMargins>
#include <QWidget>

namespace mavix {

// One line of plain text in a palette colour that assistive technology reads as a heading.
// The group header and the sheet title are made of it.
class HeadingLabel : public QWidget
{
    Q_OBJECT

public:
    HeadingLabel(const QString &text, qreal pixelSize, QFont::Weight weight,
                 const PaletteColor &color, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    void setPadding(const QMargins &padding);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    PaletteColor m_color;
    QMargins m_padding;
};

// The small heading above a group of rows: 12-pixel medium text in Palette::inkFaint, padded 10
// at the sides, 16 above and 6 below, filling the width with the text at the leading edge.
class GroupHeader : public HeadingLabel
{
    Q_OBJECT

public:
    explicit GroupHeader(const QString &label = {}, QWidget *parent = nullptr);
};

} // namespace mavix
