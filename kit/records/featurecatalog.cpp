/*
 * Builds the lists of tips on where else the library can be reached from, one list per platform. A
 * caller goes through the public lookup, which hands out the desktop list, the phone list, or the
 * phone list with one more tip for the pad. There is no shared state: the texts are fixed in the
 * code and each call builds its list anew, so a caller may change what it gets.
 */
#include "featurecatalog.h"

namespace mavix {

namespace {

// The desktop tips name this build's own ways in: the share command and its launcher, the intents
// on the command line, the tray icon, the browser extension and the desktop's search (see
// docs/features.md).
QList<FeatureEntry> desktopEntries()
{
    // The order here is the order shown. Ids match the phone list where a tip has a counterpart
    // there, so "safari" stays the id although this text speaks of other browsers; a changed id
    // would bring a dismissed tip back.
    return {
        {QStringLiteral("share"), QStringLiteral("Share from other apps"),
         QStringLiteral("Choose Open With \u25B8 Save to Mavix on a link or a text file, or "
                        "run mavix-share with a link or some text."),
         QStringLiteral("square.and.arrow.up")},
        {QStringLiteral("shortcuts"), QStringLiteral("Commands"),
         QStringLiteral("Run Save Link, Save Text and Find Items with mavix intent (mavix "
                        "intent --list shows them), from a terminal or a keyboard shortcut."),
         QStringLiteral("square.2.layers.3d")},
        {FeatureCatalog::trayEntryID, QStringLiteral("Tray"),
         QStringLiteral("Click the Mavix icon in the tray to save or find without opening this "
                        "window."),
         QStringLiteral("tray.and.arrow.down")},
        {QStringLiteral("safari"), QStringLiteral("Browser extension"),
         QStringLiteral("Turn it on in Chrome, Chromium or Firefox, in the browser's "
                        "extension settings, then press Alt+Shift+S on any page."),
         QStringLiteral("safari")},
        {QStringLiteral("spotlight"), QStringLiteral("Desktop search"),
         QStringLiteral("Your recent saves show up when you search from your desktop."),
         QStringLiteral("magnifyingglass")},
        {QStringLiteral("keys"), QStringLiteral("Keyboard shortcuts"),
         QStringLiteral("Press ? to see every key."), QStringLiteral("keyboard")},
    };
}

// Also the base of the pad list, so a tip added or reworded here changes both.
QList<FeatureEntry> phoneEntries()
{
    return {
        {QStringLiteral("share"), QStringLiteral("Share sheet"),
         QStringLiteral("Tap Share \u25B8 Mavix in Safari or any app."),
         QStringLiteral("square.and.arrow.up")},
        {QStringLiteral("shortcuts"), QStringLiteral("Shortcuts and Siri"),
         QStringLiteral("Use Save Link, Save Text and Find Items in Shortcuts, or say "
                        "\u201CSave this to Mavix\u201D."),
         QStringLiteral("square.2.layers.3d")},
        {QStringLiteral("safari"), QStringLiteral("Safari extension"),
         QStringLiteral("Turn it on in Settings \u25B8 Apps \u25B8 Safari \u25B8 Extensions, "
                        "then use it from the aA menu."),
         QStringLiteral("safari")},
        {QStringLiteral("spotlight"), QStringLiteral("Spotlight"),
         QStringLiteral("Swipe down on the Home Screen and search: your recent saves show up."),
         QStringLiteral("magnifyingglass")},
    };
}

} // namespace

QList<FeatureEntry> FeatureCatalog::entries(FeaturePlatform platform)
{
    switch (platform) {
    case FeaturePlatform::mac:
        return desktopEntries();
    case FeaturePlatform::phone:
        return phoneEntries();
    case FeaturePlatform::pad: {
        // The pad shows the four phone tips and then this fifth one; appending to the local list
        // keeps it last.
        QList<FeatureEntry> entries = phoneEntries();
        entries.append({QStringLiteral("keys"), QStringLiteral("Keyboard shortcuts"),
                        QStringLiteral("With a keyboard, press ? for every key, or hold \u2318."),
                        QStringLiteral("keyboard")});
        return entries;
    }
    }
    // Reached only by a value outside the three enumerators, which has no tips. The switch has no
    // default label, so a compiler that checks enum switches can point at a newly added platform.
    return {};
}

} // namespace mavix
