#pragma once

#include "ui/motion.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace mavix {

class AppModel;
class FindView;

// The dimmed area around the find panel: a click on it closes find. Screen readers skip it.
class FindBackdrop : public QWidget
{
    Q_OBJECT

public:
    explicit FindBackdrop(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

// The find panel floating at the top of the main window over a dimmed backdrop, shown while the
// app model's findOpen holds. It covers the whole library shell: the backdrop (black at 8 %,
// hidden from accessibility) closes find on a click; the panel, at most 720 × 560, 24 from the
// sides and 56 from the top, is filled with the canvas colour in a rounded rectangle of radius 26
// and holds the FindView, which takes clicks itself.
//
// Opening and closing run on Motion::palette() over a picture of the panel, the way the content
// panel changes pages: the picture grows from 0.97 (anchored at its top centre) while it fades in
// and shrinks back while it fades out; under reduce motion it only fades, for 0.12 s. The live
// panel shows only at rest. A palette whose parent is not on screen (find asked for while the
// window is built, or hidden) opens at rest, without motion. Closing gives the keyboard back to the
// widget that had it before find opened, or to the window when that one is gone, so single keys
// work again at once.
class FindPalette : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maxPanelWidth = 720;
    static constexpr int maxPanelHeight = 560;
    static constexpr int sideMargin = 24;
    static constexpr int topMargin = 56;
    static constexpr int bottomMargin = 24;
    static constexpr qreal cornerRadius = 26;
    static constexpr qreal backdropOpacity = 0.08;
    static constexpr qreal startScale = 0.97;

    explicit FindPalette(AppModel &model, QWidget *parent = nullptr);
    ~FindPalette() override;

    // The panel's place inside a palette of the given size.
    static QRect panelRect(const QSize &size);

    QWidget *panel() const { return m_panel; }
    FindView *findView() const { return m_view; }
    FindBackdrop *backdrop() const { return m_backdrop; }
    // 0 while hidden, 1 at rest while shown; between while it opens or closes.
    qreal presence() const { return m_presence; }
    bool isAnimating() const;
    // The animation of the run under way, none at rest.
    std::optional<Animation> animation() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void findOpenChanged();
    void open();
    // Open without motion: for a parent not on screen (or not yet built).
    void showAtRest();
    // The palette over its parent, the panel and the cover in their places.
    void fillParent();
    void close();
    void run(qreal to);
    void settle();
    void giveBackKeyboard();
    void paintPicture(QPainter &painter) const;
    friend class FindPaletteCover;

    AppModel &m_model;
    FindBackdrop *m_backdrop;
    QWidget *m_panel;
    QWidget *m_cover;
    FindView *m_view;
    QVariantAnimation *m_run;
    std::optional<Animation> m_animation;
    QPixmap m_picture; // the panel, drawn while it moves
    QPixmap m_under; // what the panel covers, drawn under the picture while it opens
    qreal m_from = 0;
    qreal m_to = 0;
    qreal m_presence = 0;
    QPointer<QWidget> m_focusBefore;
};

} // namespace mavix
