#pragma once

#include "ui/animatedvalue.h"
#include "ui/interactivebutton.h"
#include "ui/palette.h"
#include "ui/visualstate.h"

#include <optional>

namespace mavix {

// The round icon button: a symbol in a circle of diameter `size`, with a toggled-on look.
// Hovered or pressed (and not in a forced state) it shows a tinted glass wash over a clear
// circle; with a forced state it shows plain fills instead. Disabled it is drawn at opacity 0.4.
class IconButton : public InteractiveButton
{
    Q_OBJECT

public:
    struct Flags
    {
        bool pressed = false;
        bool hoverActive = false;
        bool focused = false;
        bool interactiveGlass = false;
        friend bool operator==(const Flags &, const Flags &) = default;
    };
    struct Look
    {
        PaletteColor label;
        PaletteColor circle;
        // The glass over the circle, clear when there is none.
        PaletteColor glass;
        friend bool operator==(const Look &, const Look &) = default;
    };

    static constexpr qreal disabledOpacity = 0.4;
    static constexpr qreal glassOpacity = 0.55;

    explicit IconButton(const QString &symbol = {}, qreal size = 28, QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);
    qreal diameter() const { return m_diameter; }
    bool isOn() const { return m_on; }
    void setOn(bool on);
    // Turns the symbol (not the circle) by an angle in degrees, for a spinning symbol.
    qreal symbolAngle() const { return m_symbolAngle; }
    void setSymbolAngle(qreal degrees);

    static Flags flagsFor(bool down, bool hovering, bool hasFocus, bool enabled,
                          std::optional<MavixVisualState> forced);
    static Look look(const Flags &flags, bool on, bool forced);

    Flags flags() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

    void refresh() override;

private:
    Look currentTarget() const;

    QString m_symbol;
    qreal m_diameter;
    bool m_on = false;
    qreal m_symbolAngle = 0;
    Flags m_shown;
    Look m_shownLook;
    ColorTransition m_label;
    ColorTransition m_circle;
    ColorTransition m_glass;
};

} // namespace mavix
