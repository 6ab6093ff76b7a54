#pragma once

#include "ui/motion.h"

#include <QPixmap>
#include <QWidget>

class QVariantAnimation;

namespace mavix {

// The content panel's change between a place and an item page, or between two item pages,
// played on pictures of both: the outgoing picture fades out, the incoming one fades in, and a
// picture of an item page also moves out to (or in from) the trailing edge. The live widgets
// stay still underneath, covered until the run ends; then the transition hides itself.
class PanelTransition : public QWidget
{
    Q_OBJECT

public:
    struct Layer
    {
        QPixmap picture;
        bool slides = false; // moves with the trailing edge as it fades
    };

    explicit PanelTransition(QWidget *parent = nullptr);

    // Covers the panel with `outgoing` at once; call before the live widgets change.
    void cover(const Layer &outgoing);
    // Plays from the covered picture to `incoming`. Under reduce motion nothing slides and the
    // run is the short fade. Without animations it ends at once.
    void play(const Layer &incoming);
    // Ends a run under way where it would have ended.
    void finish();

    bool isRunning() const;
    qreal progress() const { return m_progress; }
    // The animation of the run under way (its curve and duration) and whether it slides.
    std::optional<Animation> animation() const;
    bool slides() const { return m_outgoing.slides || m_incoming.slides; }

signals:
    void finished();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintLayer(QPainter &painter, const Layer &layer, qreal opacity, qreal shift);

    Layer m_outgoing;
    Layer m_incoming;
    std::optional<Animation> m_animation;
    qreal m_progress = 0;
    QVariantAnimation *m_run;
};

} // namespace mavix
