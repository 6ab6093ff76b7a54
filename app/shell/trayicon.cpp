#include "shell/trayicon.h"

#include "appcore/appmodel.h"
#include "shell/traywindow.h"
#include "ui/appicon.h"
#include "ui/palette.h"
#include "ui/windowutils.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>

namespace mavix {

namespace {

// The tray's icon: the theme's symbolic "mavix-symbolic" by name, which panels recolour to
// match themselves; without it, our own one-colour shape in a grey that reads on light and dark
// panels alike.
QIcon trayIcon()
{
    const QIcon symbolic = AppIcon::symbolic();
    if (!symbolic.name().isEmpty())
        return symbolic;
    QIcon tinted;
    for (const int side : {16, 22, 24, 32, 48, 64}) {
        QPixmap shape = symbolic.pixmap(QSize(side, side));
        QPainter tint(&shape);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(shape.rect(), Palette::inkFaint.resolved(false));
        tint.end();
        tinted.addPixmap(shape);
    }
    tinted.setIsMask(true);
    return tinted;
}

} // namespace

TrayIcon::TrayIcon(AppModel &model, QAction *updates, QObject *parent)
    : QObject(parent)
    , m_model(model)
{
    if (!model.desktop().callHasTray())
        return;
    m_menu = new QMenu;
    m_menu->addAction(QStringLiteral("Open Mavix"), [] { showMainWindow(); });
    if (updates)
        m_menu->addAction(updates);
    m_menu->addSeparator();
    m_menu->addAction(QStringLiteral("Quit Mavix"), qApp, &QCoreApplication::quit);

    m_icon = new QSystemTrayIcon(trayIcon(), this);
    m_icon->setToolTip(QStringLiteral("Mavix"));
    m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    showWindow();
            });
    m_icon->show();
}

TrayIcon::~TrayIcon()
{
    delete m_window;
    delete m_menu;
}

bool TrayIcon::isShown() const
{
    return m_icon && m_icon->isVisible();
}

// Built at its first opening: most starts never open it.
TrayWindow *TrayIcon::window()
{
    if (!m_window)
        m_window = new TrayWindow(m_model);
    return m_window;
}

void TrayIcon::showWindow()
{
    const QRect place = m_icon ? m_icon->geometry() : QRect();
    window()->popUp(place.isValid() && !place.isEmpty() ? place
                                                        : QRect(QCursor::pos(), QSize(1, 1)));
}

} // namespace mavix
