/*
 * Drives one progress value between 0 and 1 and turns it into a widget's opacity and height cap.
 * While it animates, its values go through follow(); when it settles, rest() lifts the cap,
 * switches the effect off and hides the widget if it was on its way out.
 */
#include "home/reveal.h"

#include "ui/motion.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>

#include <algorithm>

namespace mavix {

Reveal::Reveal(QWidget *target, bool shown)
    : QObject(target)
    , m_target(target)
    , m_fade(new QGraphicsOpacityEffect(target))
    , m_progress(shown ? 1 : 0)
    , m_shown(shown)
{
    // Off at rest: the effect draws the widget through a pixmap.
    m_fade->setEnabled(false);
    target->setGraphicsEffect(m_fade);
    target->setVisible(shown);
    connect(&m_progress, &AnimatedValue::valueChanged, this, &Reveal::follow);
    connect(&m_progress, &AnimatedValue::settled, this, &Reveal::rest);
}

void Reveal::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    // Set before any jump or run, since rest() reads it to decide whether to hide the target.
    m_shown = shown;
    if (shown && m_target->isHidden()) {
        m_progress.jumpTo(0);
        m_target->setMaximumHeight(0);
        m_target->show();
    }
    const qreal target = shown ? 1 : 0;
    QWidget *parent = m_target->parentWidget();
    if (!parent || !parent->isVisible()) {
        m_progress.jumpTo(target);
        return;
    }
    m_progress.animateTo(target, Motion::layout(), MotionPolicy::InstantOr);
    follow(m_progress.value()); // the run's first frame, before its first step
}

void Reveal::follow(qreal value)
{
    if (!m_progress.isAnimating())
        return; // a jump: rest() settles it
    m_fade->setEnabled(true);
    m_fade->setOpacity(std::clamp(value, 0.0, 1.0));
    // With a natural height of 80, a value of 0.5 caps it at 40; a spring's overshoot to 1.05
    // gives 84, while the opacity stays at 1.
    m_target->setMaximumHeight(qRound(naturalHeight() * std::max(value, 0.0)));
}

void Reveal::rest()
{
    m_fade->setEnabled(false);
    m_fade->setOpacity(1);
    m_target->setMaximumHeight(QWIDGETSIZE_MAX);
    if (m_shown)
        return;
    m_target->hide();
    emit hidden();
}

int Reveal::naturalHeight() const
{
    if (m_target->hasHeightForWidth() && m_target->width() > 0)
        return m_target->heightForWidth(m_target->width());
    return m_target->sizeHint().height();
}

} // namespace mavix
