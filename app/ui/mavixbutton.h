#pragma once

#include "ui/animatedvalue.h"
#include "ui/interactivebutton.h"
#include "ui/palette.h"
#include "ui/visualstate.h"

#include <optional>

namespace mavix {

// The labelled button: a text (with an optional leading symbol) on a rounded rectangle of
// radius 7, in four kinds and two sizes. Hover comes from the pointer entering and leaving,
// press from the button being held down (mouse or Space), focus from keyboard focus (the button
// takes focus by Tab only); an enclosing widget's forced visual state adds to them. While
// pressed it shrinks to 0.96 unless motion is reduced; disabled it is drawn at opacity 0.45.
class MavixButton : public InteractiveButton
{
    Q_OBJECT

public:
    enum class Kind { Primary, Secondary, Ghost, Destructive };
    Q_ENUM(Kind)
    enum class Size { Regular, Small };
    Q_ENUM(Size)

    struct Flags
    {
        bool pressed = false;
        bool hoverActive = false;
        bool focused = false;
        friend bool operator==(const Flags &, const Flags &) = default;
    };
    // The colours of one state; a border of none is not drawn.
    struct Look
    {
        PaletteColor label;
        PaletteColor background;
        std::optional<PaletteColor> border;
        friend bool operator==(const Look &, const Look &) = default;
    };

    static constexpr qreal cornerRadius = 7;
    static constexpr qreal disabledOpacity = 0.45;

    explicit MavixButton(const QString &text = {}, Kind kind = Kind::Secondary,
                         Size size = Size::Regular, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    Size buttonSize() const { return m_size; }
    // A symbol name drawn before the text; empty for none.
    QString symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);

    // The room between the edge and the label at each side.
    qreal padding() const;
    // Room kept free at the end of the button for a child drawn there (a key cap); 0 by default.
    void setTrailingSpace(qreal width);

    static Flags flagsFor(bool down, bool hovering, bool hasFocus, bool enabled,
                          std::optional<MavixVisualState> forced);
    static Look look(Kind kind, const Flags &flags);

    // The state as drawn now.
    Flags flags() const;
    const ColorTransition &backgroundTransition() const { return m_background; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

    void refresh() override;

private:
    QFont labelFont() const;

    Kind m_kind;
    Size m_size;
    QString m_symbol;
    qreal m_trailingSpace = 0;
    Flags m_shown;
    ColorTransition m_label;
    ColorTransition m_background;
    ColorTransition m_border;
};

} // namespace mavix
