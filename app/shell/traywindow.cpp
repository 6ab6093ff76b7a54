#include "shell/traywindow.h"

#include "appcore/appmodel.h"
#include "find/traywindowview.h"
#include "ui/accessiblepopup.h"
#include "ui/palette.h"
#include "ui/windowactivation.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace mavix {

namespace {

constexpr int trayIconGap = 4; // between the icon and the window

} // namespace

TrayWindow::TrayWindow(AppModel &model, QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
    , m_model(model)
    , m_scroll(new QScrollArea(this))
    , m_content(makeContent())
{
    setObjectName(QStringLiteral("tray.window"));
    setWindowTitle(QStringLiteral("Mavix"));
    resize(defaultSize);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(m_content);
    // The window's own surface shows through the scroll area.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    m_content->installEventFilter(this);
    exposePopupWindow(this);
}

QWidget *TrayWindow::makeContent()
{
    auto *view = new TrayWindowView(m_model);
    // A popup keeps the keyboard and the mouse: it goes when the main window comes forward.
    connect(view, &TrayWindowView::mainWindowShown, this, &QWidget::hide);
    return view;
}

QRect TrayWindow::screenArea() const
{
    const QPoint centre = m_anchor ? m_anchor->center() : geometry().center();
    QScreen *screen = QGuiApplication::screenAt(centre);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(QPoint(), size());
}

void TrayWindow::fitToContent()
{
    const QRect area = screenArea();
    // The view's fixed width is more than its hint.
    const QSize hint = m_content->sizeHint().expandedTo(m_content->minimumSize());
    const int wanted
        = m_content->hasHeightForWidth() ? m_content->heightForWidth(hint.width()) : hint.height();
    const int height = std::min(wanted, area.height());
    const int bar = height < wanted ? m_scroll->verticalScrollBar()->sizeHint().width() : 0;
    resize(hint.width() + bar, height);
    if (!m_anchor)
        return;
    const QRect anchor = *m_anchor;
    QPoint at(anchor.center().x() - width() / 2, anchor.bottom() + trayIconGap);
    // A tray at the bottom of the screen: open upwards, the bottom edge by the icon.
    if (at.y() + height > area.bottom())
        at.setY(anchor.top() - trayIconGap - height);
    at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() + 1 - width())));
    at.setY(qBound(area.top(), at.y(), qMax(area.top(), area.bottom() + 1 - height)));
    move(at);
}

void TrayWindow::popUp(const QRect &anchor)
{
    m_anchor = anchor;
    fitToContent();
    show();
    raise();
    activateWindow();
    // The token of the start that asked for the window (--tray-window), as for the main window.
    applyNextActivation(this);
}

bool TrayWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The view's layout changed (suggestions came or went): its height may have.
    if (watched == m_content && event->type() == QEvent::LayoutRequest)
        fitToContent();
    return QWidget::eventFilter(watched, event);
}

void TrayWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Palette::canvas.resolved(this));
    painter.setPen(Palette::lineStrong.resolved(this));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace mavix
