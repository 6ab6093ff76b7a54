#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QUrl>

#include <optional>

namespace mavix {

// The desktop widgets: the recent-items widget in three sizes and the search widget.
enum class WidgetKind { recentSmall, recentMedium, recentLarge, search };

// What one widget is: its id in the settings, its names, its size and how its rows behave.
struct WidgetType
{
    WidgetKind kind;
    QString id; // "recent-small", "recent-medium", "recent-large", "search"
    QString displayName; // the window's name: "Recently added", "Search Mavix"
    QString menuTitle; // the check item of the context menu
    QSize size;
    int rowLimit = 0; // recent rows shown at most; 0 for the search widget
    bool rowsAreLinks = false; // a row opens its item
    bool hasPlus = false; // the header's link to the empty save sheet

    bool isRecent() const { return kind != WidgetKind::search; }
    // The link of a press outside every other link.
    QUrl widgetURL() const;
};

// Every widget, in the context menu's order.
const QList<WidgetType> &allWidgets();
std::optional<WidgetType> widgetType(const QString &id);

// The links the widgets carry, all of them "mavix" links of DeepLink.
namespace WidgetLinks {
QUrl recentlyAdded();
QUrl find();
QUrl newSave();
QUrl saveClipboard();
QUrl item(const QString &id);
} // namespace WidgetLinks

} // namespace mavix
