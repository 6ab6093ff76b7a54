/*
 * Converts save surfaces to raw texts and labels, and raw texts back to surfaces, all from one
 * table. Lookups by surface index the table directly, while the lookup by raw text scans it.
 */
#include "savesurface.h"

namespace mavix {

namespace {

struct SurfaceNames
{
    SaveSurface surface;
    const char *raw;
    const char *label; // null: no label
};

// Rows must follow the declaration order of SaveSurface, because namesOf() uses the enum value as
// the index: siri is 4 and finds the fifth row. A surface added without its row in the same place
// would shift the names or read past the end.
constexpr SurfaceNames surfaceNames[] = {
    {SaveSurface::app, "app", nullptr},
    {SaveSurface::shareSheet, "share-sheet", "Share sheet"},
    {SaveSurface::menuBar, "menu-bar", "Menu bar"},
    {SaveSurface::widget, "widget", "Widget"},
    {SaveSurface::siri, "siri", "Siri & Shortcuts"},
    {SaveSurface::popup, "popup", "Popup"},
    {SaveSurface::contextMenu, "context-menu", "Right-click menu"},
    {SaveSurface::keyCommand, "key-command", "Keyboard shortcut"},
};

const SurfaceNames &namesOf(SaveSurface surface)
{
    return surfaceNames[static_cast<int>(surface)];
}

} // namespace

QString rawValue(SaveSurface surface)
{
    return QString::fromLatin1(namesOf(surface).raw);
}

std::optional<QString> label(SaveSurface surface)
{
    if (const char *text = namesOf(surface).label)
        return QString::fromUtf8(text);
    return std::nullopt;
}

std::optional<SaveSurface> saveSurfaceFromRaw(QStringView raw)
{
    for (const SurfaceNames &names : surfaceNames) {
        if (raw == QLatin1String(names.raw))
            return names.surface;
    }
    return std::nullopt;
}

const QList<SaveSurface> &allSaveSurfaces()
{
    // Filled on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const QList<SaveSurface> all = [] {
        QList<SaveSurface> surfaces;
        for (const SurfaceNames &names : surfaceNames)
            surfaces.append(names.surface);
        return surfaces;
    }();
    return all;
}

} // namespace mavix
