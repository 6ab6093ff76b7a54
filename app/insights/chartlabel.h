#pragma once

#include "ui/palette.h"

#include <QString>
#include <QWidget>

namespace mavix {

// One line of plain text in a palette colour, shortened with an ellipsis when narrower than
// its text. Takes no pointer events, so hovering it is hovering what lies beneath.
class ChartLabel : public QWidget
{
    Q_OBJECT

public:
    ChartLabel(qreal pixelSize, const PaletteColor &color, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    PaletteColor m_color;
};

} // namespace mavix
