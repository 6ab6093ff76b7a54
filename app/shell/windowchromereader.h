#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace mavix {

class WindowChrome;

// Keeps a WindowChrome up to date with the window it is attached to: reads the window's state
// at once and after every state change (full screen on and off). Attaching to another window,
// or to none, lets go of the previous one first.
class WindowChromeReader : public QObject
{
    Q_OBJECT

public:
    explicit WindowChromeReader(WindowChrome &chrome, QObject *parent = nullptr);
    ~WindowChromeReader() override;

    void attach(QWidget *window);
    QWidget *window() const { return m_window; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void read();

    WindowChrome &m_chrome;
    QPointer<QWidget> m_window;
};

} // namespace mavix
