#pragma once

#include "ui/palette.h"
#include "ui/pressbutton.h"

namespace mavix {

// A press button drawn as a card of the home page: a rounded rectangle filled and outlined in
// palette colours that change while the pointer is over it (at once under reduce motion, else
// with the hover curve), with the link pointer. The find button and the list cards use it.
class HomeCardButton : public PressButton
{
    Q_OBJECT

public:
    struct Look
    {
        PaletteColor fill;
        PaletteColor hoverFill;
        PaletteColor outline;
        PaletteColor hoverOutline;
    };

    HomeCardButton(qreal radius, const Look &look, QWidget *parent = nullptr);

    bool isHovering() const { return m_hovering; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void showHover();

    Look m_look;
    bool m_hovering = false;
    ColorTransition m_fill;
    ColorTransition m_outline;
};

} // namespace mavix
