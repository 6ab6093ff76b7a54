#pragma once

#include <QWidget>

#include <optional>

class QScrollArea;

namespace mavix {

class AppModel;

// The small frameless window that drops down from the tray icon (or opens from the desktop
// action where there is no tray). It closes when it loses the pointer's click, as a popup does.
// Its content, made in makeContent(), is the tray's view (TrayWindowView); the window takes the
// view's height and steps aside whenever the view brings the main window forward. It stays on
// its screen whatever its height: each change of the view's height places it again by its
// anchor, and a view taller than the screen's free area scrolls inside it.
class TrayWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize defaultSize {340, 180};

    explicit TrayWindow(AppModel &model, QWidget *parent = nullptr);

    // Shows the window with its top edge at `anchor` (the icon), kept on the anchor's screen;
    // from a tray at the bottom of the screen it opens upwards.
    void popUp(const QRect &anchor);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *makeContent();
    // The anchor's screen's free area.
    QRect screenArea() const;
    // Takes the view's height, at most the screen's, and stands by the anchor.
    void fitToContent();

    AppModel &m_model;
    QScrollArea *m_scroll;
    QWidget *m_content;
    std::optional<QRect> m_anchor;
};

} // namespace mavix
