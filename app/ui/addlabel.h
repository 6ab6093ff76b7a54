#pragma once

#include "ui/palette.h"
#include "ui/textstyle.h"

#include <QWidget>

namespace mavix {

class KeyHint;

// The label of the add buttons: a bold plus and "Add", with the "C" key cap after it when
// `cap` is set and the width allows; in a narrow button the cap drops and "+ Add" stays. It
// sits inside a filled primary button, so it draws in the button's label colour and takes no
// clicks of its own.
class AddLabel : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal capSpacing = 6;
    static constexpr qreal plusSpacing = 4;
    static constexpr TextStyle textStyle = TextStyle::headline;

    explicit AddLabel(bool cap = false, qreal plusSize = 11, QWidget *parent = nullptr);

    bool offersCap() const { return m_cap; }
    // Whether the key cap shows at the current width.
    bool showsCap() const;
    void setColor(const PaletteColor &color);

    // With the cap where it is offered; the minimum is the plain label.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    qreal plainWidth() const;
    qreal widthWithCap() const;
    void placeCap();

    bool m_cap;
    qreal m_plusSize;
    PaletteColor m_color = Palette::inkInverse;
    KeyHint *m_hint = nullptr;
};

} // namespace mavix
