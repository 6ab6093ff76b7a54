#pragma once

#include "ui/animatedvalue.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QAbstractButton;

namespace mavix {

// What the insights blocks share, attached to the button that paints one block: the block is one
// accessible element (its children are not read out) that is a button only while it has an
// action. With an action the pointer becomes a pointing hand over it and entering and leaving
// set the hover state, which fades with the hover curve; without one the block takes no press,
// tracks no hover and is read as text. An optional help text is the tool tip and the
// accessible description.
class BlockBehaviour : public QObject
{
    Q_OBJECT

public:
    explicit BlockBehaviour(QAbstractButton *button);

    // The behaviour attached to a block, if any.
    static BlockBehaviour *of(const QObject *block);

    bool hasAction() const { return bool(m_action); }
    void setAction(std::function<void()> action);
    void setHelp(const std::optional<QString> &help);

    bool isHovering() const { return m_hovering; }
    // 0 off, 1 hovered; moves with the hover animation.
    qreal hoverAmount() const { return m_hover.value(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setHovering(bool hovering);

    QAbstractButton *m_button;
    std::function<void()> m_action;
    bool m_hovering = false;
    AnimatedValue m_hover {0};
};

} // namespace mavix
