#pragma once

#include <QWidget>

namespace mavix {

// A clear area that moves its window when dragged: a left-button press on it (or on a child
// that leaves the press to it) hands the move to the window system.
class WindowDragArea : public QWidget
{
    Q_OBJECT

public:
    explicit WindowDragArea(QWidget *parent = nullptr);

    // Starts the window system's move of `widget`'s window; what the top bar and the drag
    // area call on a press. False when the window system cannot move windows.
    static bool startWindowMove(QWidget *widget);

signals:
    // A press asked the window system to move the window.
    void moveRequested();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

} // namespace mavix
