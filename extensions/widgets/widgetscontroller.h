#pragma once

#include "widgets/autostartentry.h"
#include "widgets/cachewatcher.h"
#include "widgets/widgettype.h"

#include "core/settings.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class QMenu;

namespace mavix {

class WidgetWindow;

// The widget program's state: which widgets show (a setting), where (a setting per widget),
// their windows over the recent rows of the cache, the context menu and "Start with the
// desktop". Links go out through the opener the program gives (the running application).
class WidgetsController : public QObject
{
    Q_OBJECT

public:
    static inline const QString shownKey = QStringLiteral("mavix.widgets.shown");
    static inline const QString positionKeyPrefix = QStringLiteral("mavix.widgets.position.");
    // Shown when the setting is absent or names no widget.
    static inline const QStringList defaultShown {QStringLiteral("recent-medium"),
                                                  QStringLiteral("search")};

    using LinkOpener = std::function<void(const QUrl &)>;

    WidgetsController(Settings &settings, Cache cache, LinkOpener openLink,
                      AutostartEntry autostart, QObject *parent = nullptr);
    ~WidgetsController() override;

    // Opens the windows of the shown widgets.
    void show();

    QStringList shownIds() const;
    // Shows or hides one widget and stores the set; the last one shown stays.
    void setShown(const QString &id, bool shown);
    WidgetWindow *window(const QString &id) const;
    const AutostartEntry &autostart() const { return m_autostart; }

    // The context menu of every widget: the four widgets as check items, "Start with the
    // desktop", "Quit".
    std::unique_ptr<QMenu> makeMenu();

signals:
    void quitRequested();

private:
    void openWindow(const WidgetType &type);
    void closeWindow(const QString &id);
    void storePosition(const QString &id, const QPoint &position);
    std::optional<QPoint> storedPosition(const QString &id) const;
    // Where the widget's window opens: its stored place, else a free one, wholly on a screen.
    QPoint position(const WidgetType &type) const;
    void showRows();

    Settings &m_settings;
    CacheWatcher m_watcher;
    LinkOpener m_openLink;
    AutostartEntry m_autostart;
    QMap<QString, QPointer<WidgetWindow>> m_windows;
};

} // namespace mavix
