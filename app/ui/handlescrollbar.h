#pragma once

#include <QRect>
#include <QScrollBar>

class QAbstractItemView;

namespace mavix {

// A scroll bar whose value change repaints only the handle's way: the rectangle from where its
// handle was drawn to where it goes, or nothing when the handle stays in place. QScrollBar
// repaints the whole bar on every value change, and a style such as Fusion then fills the whole
// groove again, which a long list pays on each step of its selection. Every other change (range,
// page step, orientation, size, style, palette, hover, press), and a value change while the bar is
// pressed, repaints as QScrollBar does; a release repaints the whole bar.
class HandleScrollBar : public QScrollBar
{
public:
    explicit HandleScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

    // Makes one the view's vertical scroll bar, wired to the view as the bar it replaces was:
    // QAbstractScrollArea wires a new bar to itself only, and the view would no longer fetch
    // more rows at the end of its range or follow the pointer while it scrolls.
    static void installIn(QAbstractItemView *view);

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRect handleRect() const;

    // Where the handle is drawn, or will be once the repaint asked for has run.
    QRect m_drawnHandle;
    bool m_pressed = false; // a mouse button is held on the bar
};

} // namespace mavix
