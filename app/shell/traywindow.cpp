#include "shell/traywindow.h"

#include "appcore/appmodel.h"
#include "find/traywindowview.h"
#include "ui/accessiblepopup.h"
#include "ui/palette.h"
#include "ui/windowactivation.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace mavix {

namespace {

constexpr int gap = 4; // between the icon and the window

} // namespace

TrayWindow::TrayWindow(AppModel &model, QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
    , m_model(model)
{
    setObjectName(QStringLiteral("tray.window"));
    setWindowTitle(QStringLiteral("Mavix"));
    resize(defaultSize);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makeContent());
    exposePopupWindow(this);
}

QWidget *TrayWindow::makeContent()
{
    auto *view = new TrayWindowView(m_model);
    // A popup keeps the keyboard and the mouse: it goes when the main window comes forward.
    connect(view, &TrayWindowView::mainWindowShown, this, &QWidget::hide);
    return view;
}

void TrayWindow::popUp(const QRect &anchor)
{
    adjustSize();
    QScreen *screen = QGuiApplication::screenAt(anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(), size());
    QPoint at(anchor.center().x() - width() / 2, anchor.bottom() + gap);
    // A tray at the bottom of the screen: open upwards.
    if (at.y() + height() > area.bottom())
        at.setY(anchor.top() - gap - height());
    at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - width())));
    at.setY(qBound(area.top(), at.y(), qMax(area.top(), area.bottom() - height())));
    move(at);
    show();
    raise();
    activateWindow();
    // The token of the start that asked for the window (--tray-window), as for the main window.
    applyNextActivation(this);
}

void TrayWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Palette::canvas.resolved(this));
    painter.setPen(Palette::lineStrong.resolved(this));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace mavix
