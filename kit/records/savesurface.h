#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace mavix {

// The place in the interface a save came from; raw values are the service's.
enum class SaveSurface {
    app,
    shareSheet,
    menuBar,
    widget,
    siri,
    popup,
    contextMenu,
    keyCommand,
};

// "app", "share-sheet", "menu-bar", "widget", "siri", "popup", "context-menu", "key-command".
QString rawValue(SaveSurface surface);
// The text shown for the surface; none for the app itself.
std::optional<QString> label(SaveSurface surface);
// The surface of a raw value, matched exactly (letter case included); none for any other text.
std::optional<SaveSurface> saveSurfaceFromRaw(QStringView raw);
// Every surface, in declaration order.
const QList<SaveSurface> &allSaveSurfaces();

} // namespace mavix
