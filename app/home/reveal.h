#pragma once

#include "ui/animatedvalue.h"

#include <QObject>

class QGraphicsOpacityEffect;
class QWidget;

namespace mavix {

// Shows and hides a widget by growing and fading it in and out on Motion::layout(), at once
// under reduce motion or while its parent is off screen. During a run the widget's opacity
// follows the reveal and its height is capped at that share of its natural height, so the
// layouts around it move along; at rest it is either at its natural height or hidden.
class Reveal : public QObject
{
    Q_OBJECT

public:
    // Starts at rest, the target shown or hidden. A child of the target.
    Reveal(QWidget *target, bool shown);

    bool isShown() const { return m_shown; }
    void setShown(bool shown);
    // 0 hidden … 1 shown; a spring passes 1 before it rests.
    const AnimatedValue &progress() const { return m_progress; }

signals:
    // The reveal came to rest with the target hidden.
    void hidden();

private:
    void follow(qreal value);
    void rest();
    int naturalHeight() const;

    QWidget *m_target;
    QGraphicsOpacityEffect *m_fade;
    AnimatedValue m_progress;
    bool m_shown;
};

} // namespace mavix
