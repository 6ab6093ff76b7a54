/*
 * Makes a button act as a real button or as plain text, depending on whether an action is stored.
 * setAction() switches cursor, focus and hover together, and the event filter keeps presses from a
 * block without an action and feeds the hover animation. The accessible interface holds no copy of
 * this state: it asks the behaviour at each query, so the role and the offered actions follow
 * later calls of setAction().
 */
#include "insightsui/blockbehaviour.h"

#include "ui/plaintooltip.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>

namespace mavix {

namespace {

// One element whatever the block holds; a button only with an action.
class BlockAccessible : public QAccessibleWidget
{
public:
    BlockAccessible(QAbstractButton *button, BlockBehaviour *behaviour)
        : QAccessibleWidget(button)
        , m_behaviour(behaviour)
    {
    }

    QAccessible::Role role() const override
    {
        return m_behaviour->hasAction() ? QAccessible::Button : QAccessible::StaticText;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // The cast holds because blockFactory() creates this interface for a QAbstractButton only.
        const auto *button = static_cast<const QAbstractButton *>(widget());
        if (button->isCheckable()) {
            state.checkable = true;
            state.checked = button->isChecked();
        }
        if (!m_behaviour->hasAction())
            state.focusable = false;
        return state;
    }
    // These three overrides belong together: they must agree that there are no children, so that a
    // tile or label inside the block is not read out.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QStringList actionNames() const override
    {
        return m_behaviour->hasAction() ? QStringList {pressAction()} : QStringList {};
    }
    void doAction(const QString &name) override
    {
        // Goes through click(), so an assistive press takes the same path to the action as a
        // pointer click.
        if (name == pressAction() && m_behaviour->hasAction())
            static_cast<QAbstractButton *>(widget())->click();
    }

private:
    BlockBehaviour *m_behaviour;
};

QAccessibleInterface *blockFactory(const QString &, QObject *object)
{
    // Qt offers the factory objects of other kinds too; a null result leaves those to the other
    // factories.
    auto *button = qobject_cast<QAbstractButton *>(object);
    BlockBehaviour *behaviour = button ? BlockBehaviour::of(button) : nullptr;
    return behaviour ? new BlockAccessible(button, behaviour) : nullptr;
}

void installBlockAccessibility()
{
    // The static local runs the installation once, however many blocks are created.
    static const bool installed = [] {
        QAccessible::installFactory(blockFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

BlockBehaviour::BlockBehaviour(QAbstractButton *button)
    : QObject(button)
    , m_button(button)
{
    installBlockAccessibility();
    button->installEventFilter(this);
    button->setFocusPolicy(Qt::NoFocus);
    // Connected once and reading m_action at the moment of the click, so setAction() can replace
    // the action without reconnecting.
    connect(button, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
    connect(&m_hover, &AnimatedValue::valueChanged, button, qOverload<>(&QWidget::update));
}

BlockBehaviour *BlockBehaviour::of(const QObject *block)
{
    return block ? block->findChild<BlockBehaviour *>(QString(), Qt::FindDirectChildrenOnly)
                 : nullptr;
}

void BlockBehaviour::setAction(std::function<void()> action)
{
    m_action = std::move(action);
    if (m_action) {
        m_button->setCursor(Qt::PointingHandCursor);
        m_button->setFocusPolicy(Qt::TabFocus);
        // If the pointer is already over the button when the action arrives, no Enter event
        // follows, so the hover starts here.
        if (m_button->underMouse())
            setHovering(true);
    } else {
        m_button->unsetCursor();
        m_button->setFocusPolicy(Qt::NoFocus);
        setHovering(false);
    }
    m_button->update();
}

void BlockBehaviour::setHelp(const std::optional<QString> &help)
{
    setPlainToolTip(m_button, help.value_or(QString()));
    m_button->setAccessibleDescription(help.value_or(QString()));
}

void BlockBehaviour::setHovering(bool hovering)
{
    // Returning early keeps a repeated call from starting the animation again.
    if (m_hovering == hovering)
        return;
    m_hovering = hovering;
    m_hover.animateTo(hovering ? 1 : 0, Motion::hover(), MotionPolicy::Substitute);
    m_button->update();
}

bool BlockBehaviour::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_button)
        return false;
    switch (event->type()) {
    case QEvent::Enter:
        if (m_action)
            setHovering(true);
        break;
    case QEvent::Leave:
        // Needs no check for an action: without one the hover is already off and the call does
        // nothing.
        setHovering(false);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::KeyPress:
        // A block without an action never goes down: it is not a button.
        if (!m_action) {
            // Returning true keeps the event from the button, while ignoring it lets Qt offer it
            // to the parent widget, so a click on a plain block can still reach what contains it.
            event->ignore();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace mavix
