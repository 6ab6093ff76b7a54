#pragma once

#include <QWidget>

namespace mavix {

class AppModel;

// The small frameless window that drops down from the tray icon (or opens from the desktop
// action where there is no tray). It closes when it loses the pointer's click, as a popup does.
// Its content, made in makeContent(), is the tray's view (TrayWindowView); the window takes the
// view's height and steps aside whenever the view brings the main window forward.
class TrayWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize defaultSize {340, 180};

    explicit TrayWindow(AppModel &model, QWidget *parent = nullptr);

    // Shows the window with its top edge at `anchor` (the icon), kept on the anchor's screen.
    void popUp(const QRect &anchor);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *makeContent();

    AppModel &m_model;
};

} // namespace mavix
