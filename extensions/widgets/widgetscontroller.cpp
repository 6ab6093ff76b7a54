/*
 * Ties the widget windows to the settings, the cached rows and the link opener. Shown ids and
 * positions are read from the settings whenever they are needed, and m_windows holds only what is
 * open. The constructor opens nothing; show() does. After that setShown() stores the new set and
 * opens or closes one window, changed rows go to each open window, and presses, moves and menu
 * requests come back through the connections made in openWindow().
 */
#include "widgets/widgetscontroller.h"

#include "widgets/widgetplacement.h"
#include "widgets/widgetwindow.h"

#include <QGuiApplication>
#include <QMenu>

namespace mavix {

namespace {

// Under Wayland a program cannot place its own windows.
bool canPlaceWindows()
{
    // A prefix test, because Qt also has platform names such as wayland-egl.
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

WidgetsController::WidgetsController(Settings &settings, Cache cache, LinkOpener openLink,
                                     AutostartEntry autostart, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_watcher(std::move(cache))
    , m_openLink(std::move(openLink))
    , m_autostart(std::move(autostart))
{
    connect(&m_watcher, &CacheWatcher::rowsChanged, this, &WidgetsController::showRows);
}

WidgetsController::~WidgetsController()
{
    // The windows are created without a parent, so they are deleted here; a QPointer whose window
    // is already gone gives null, which delete accepts.
    for (const QPointer<WidgetWindow> &window : std::as_const(m_windows))
        delete window.data();
}

QStringList WidgetsController::shownIds() const
{
    QStringList shown;
    for (const QString &id : m_settings.stringList(shownKey).value_or(QStringList())) {
        // Unknown and repeated ids are dropped: "search", "x", "search" gives just "search".
        if (widgetType(id) && !shown.contains(id))
            shown.append(id);
    }
    return shown.isEmpty() ? defaultShown : shown;
}

void WidgetsController::show()
{
    // The widgets with a place of their own open first, so that the others keep clear of them.
    const QStringList shown = shownIds();
    for (const bool placed : {true, false}) {
        for (const WidgetType &type : allWidgets()) {
            if (shown.contains(type.id) && storedPosition(type.id).has_value() == placed)
                openWindow(type);
        }
    }
}

void WidgetsController::setShown(const QString &id, bool shown)
{
    const std::optional<WidgetType> type = widgetType(id);
    QStringList ids = shownIds();
    // Nothing is stored or opened for an unknown id, for a widget already in the wanted state, or
    // for hiding the last one.
    if (!type || ids.contains(id) == shown || (!shown && ids.size() == 1))
        return;
    if (shown)
        ids.append(id);
    else
        ids.removeAll(id);
    // The first change also writes out the defaults it started from: hiding "search" with no
    // setting stores "recent-medium" alone.
    m_settings.setStringList(shownKey, ids);
    if (shown)
        openWindow(*type);
    else
        closeWindow(id);
}

WidgetWindow *WidgetsController::window(const QString &id) const
{
    return m_windows.value(id).data();
}

void WidgetsController::openWindow(const WidgetType &type)
{
    // One window per id; a QPointer that has gone null lets the widget open again.
    if (window(type.id))
        return;
    auto *window = new WidgetWindow(type);
    window->setRows(m_watcher.rows());
    // Asked before the window enters m_windows, so the window does not count itself as taken
    // space.
    if (canPlaceWindows())
        window->move(position(type));
    connect(window, &WidgetWindow::linkActivated, this,
            [this](const QUrl &link) { m_openLink(link); });
    // The id is copied into the handler because setShown() passes a local WidgetType that is gone
    // by the time the window moves.
    connect(window, &WidgetWindow::moved, this,
            [this, id = type.id](const QPoint &position) { storePosition(id, position); });
    connect(window, &WidgetWindow::menuRequested, this, [this](const QPoint &at) {
        const std::unique_ptr<QMenu> menu = makeMenu();
        // exec() runs its own event loop until the menu closes, so the menu's owner stays in
        // scope, and a choice can close the very window that asked.
        menu->exec(at);
    });
    m_windows.insert(type.id, window);
    window->show();
}

void WidgetsController::closeWindow(const QString &id)
{
    // take() clears the entry at once, so the id can be opened again. The deletion is put off
    // because the call can come from the menu opened by this window's own signal, whose handler is
    // still running.
    if (WidgetWindow *window = m_windows.take(id))
        window->deleteLater();
}

void WidgetsController::showRows()
{
    for (const QPointer<WidgetWindow> &window : std::as_const(m_windows)) {
        if (window)
            window->setRows(m_watcher.rows());
    }
}

void WidgetsController::storePosition(const QString &id, const QPoint &position)
{
    // Written as "892,24", the form storedPosition() reads back; the two must change together.
    m_settings.setString(positionKeyPrefix + id,
                         QStringLiteral("%1,%2").arg(position.x()).arg(position.y()));
}

QPoint WidgetsController::position(const WidgetType &type) const
{
    WidgetPlacement placement {WidgetPlacement::screenAreas(), {}};
    for (const QPointer<WidgetWindow> &window : std::as_const(m_windows)) {
        if (window)
            placement.taken.append(window->frameGeometry());
    }
    return placement.place(type.size, storedPosition(type.id));
}

std::optional<QPoint> WidgetsController::storedPosition(const QString &id) const
{
    const QStringList parts
        = m_settings.string(positionKeyPrefix + id).value_or(QString()).split(QLatin1Char(','));
    // An absent setting becomes an empty string, which splits into one part and so ends here.
    if (parts.size() != 2)
        return std::nullopt;
    bool xRead = false;
    bool yRead = false;
    const QPoint position(parts[0].toInt(&xRead), parts[1].toInt(&yRead));
    // toInt() gives 0 on failure, so without the flags "12," would pass for the place (12, 0).
    if (!xRead || !yRead)
        return std::nullopt;
    return position;
}

std::unique_ptr<QMenu> WidgetsController::makeMenu()
{
    auto menu = std::make_unique<QMenu>();
    const QStringList shown = shownIds();
    for (const WidgetType &type : allWidgets()) {
        QAction *action = menu->addAction(type.menuTitle);
        action->setCheckable(true);
        action->setChecked(shown.contains(type.id));
        // The last widget shown keeps the program reachable.
        action->setEnabled(!(shown.size() == 1 && shown.contains(type.id)));
        // Connected after setChecked(), so that setting the initial check mark does not call
        // setShown(). The same order holds for the autostart item below.
        connect(action, &QAction::toggled, this,
                [this, id = type.id](bool on) { setShown(id, on); });
    }
    menu->addSeparator();
    QAction *autostart = menu->addAction(QStringLiteral("Start with the desktop"));
    autostart->setCheckable(true);
    autostart->setChecked(m_autostart.isEnabled());
    connect(autostart, &QAction::toggled, this, [this](bool on) { m_autostart.setEnabled(on); });
    // An entry that could not start is never written; the menu says why. One written before
    // can still be removed.
    if (const QString problem = m_autostart.problem();
        !problem.isEmpty() && !m_autostart.isEnabled()) {
        autostart->setEnabled(false);
        menu->addAction(problem)->setEnabled(false);
    }
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("Quit")), &QAction::triggered, this,
            &WidgetsController::quitRequested);
    return menu;
}

} // namespace mavix
