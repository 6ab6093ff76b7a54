/*
 * Crossfades two pictures over the content panel. The caller runs cover() with the old picture,
 * changes the widgets underneath, then runs play() with the new one. A run from 0 to 1 passes
 * through the chosen curve into m_progress, from which both layers are painted, and finish()
 * clears the pictures and hides the widget.
 */
#include "shell/paneltransition.h"

#include "appearance/appearance.h"
#include "ui/palette.h"

#include <QPainter>
#include <QVariantAnimation>

namespace mavix {

PanelTransition::PanelTransition(QWidget *parent)
    : QWidget(parent)
    , m_run(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("panel.transition"));
    // While it covers the panel it takes the clicks, so none reaches a page on its way in or out.
    hide();
    m_run->setStartValue(0.0);
    m_run->setEndValue(1.0);
    connect(m_run, &QVariantAnimation::valueChanged, this, [this](const QVariant &run) {
        m_progress = m_animation ? m_animation->valueAt(run.toDouble()) : 1;
        update();
    });
    connect(m_run, &QVariantAnimation::finished, this, &PanelTransition::finish);
}

void PanelTransition::cover(const Layer &outgoing)
{
    // Stopping does not make the animation emit finished, so a run cut short by a new cover() ends
    // without this class's signal.
    m_run->stop();
    m_outgoing = outgoing;
    m_incoming = {};
    m_progress = 0;
    raise();
    show();
    update();
}

void PanelTransition::play(const Layer &incoming)
{
    const bool reduce = Appearance::instance().reduceMotion();
    m_incoming = incoming;
    if (reduce) {
        m_outgoing.slides = false;
        m_incoming.slides = false;
    }
    m_animation = Motion::effective(Motion::panel(), MotionPolicy::Substitute, reduce);
    if (!m_animation || !Motion::animationsEnabled()) {
        finish();
        return;
    }
    m_progress = 0;
    m_run->setDuration(int(m_animation->runTime().count()));
    m_run->start();
}

void PanelTransition::finish()
{
    m_run->stop();
    m_progress = 1;
    m_outgoing = {};
    m_incoming = {};
    m_animation.reset();
    hide();
    emit finished();
}

bool PanelTransition::isRunning() const
{
    return m_run->state() == QAbstractAnimation::Running;
}

std::optional<Animation> PanelTransition::animation() const
{
    return isRunning() ? m_animation : std::nullopt;
}

void PanelTransition::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Palette::canvas.resolved(this));
    // At progress 0.25 and width 400, a sliding outgoing picture has opacity 0.75 and x 100, a
    // sliding incoming one opacity 0.25 and x 300.
    paintLayer(painter, m_outgoing, 1 - m_progress, m_progress);
    paintLayer(painter, m_incoming, m_progress, 1 - m_progress);
}

void PanelTransition::paintLayer(QPainter &painter, const Layer &layer, qreal opacity, qreal shift)
{
    if (layer.picture.isNull() || opacity <= 0)
        return;
    painter.setOpacity(std::min<qreal>(opacity, 1));
    const qreal x = layer.slides ? shift * width() : 0;
    painter.drawPixmap(QPointF(x, 0), layer.picture);
    painter.setOpacity(1);
}

} // namespace mavix
