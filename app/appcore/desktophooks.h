#pragma once

#include "records/browserow.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace mavix {

// What the app model needs of the desktop, as plain functions that the program sets and tests
// replace. A hook that is not set does nothing (and reads the clipboard as empty), so the app
// model runs without a window system.
struct DesktopHooks
{
    // Brings the main window forward.
    std::function<void()> showMainWindow;
    // The clipboard's text, preferring an address; none when it holds no text.
    std::function<std::optional<QString>()> clipboardText;
    // Runs the step once the main window is forward (where the window system lets only the
    // focused window read the clipboard); unset, at once.
    std::function<void(std::function<void()>)> whenWindowForward;
    // Tells the widget program that the widget snapshot changed.
    std::function<void()> reloadWidgets;
    // Opens a web address in the default browser (the plan's payment pages) and calls `opened`
    // (when set) once it is known whether a browser took it, which may be later.
    std::function<void(const QUrl &, std::function<void(bool opened)> opened)> openURL;
    // Empties the clipboard and puts the address on it as plain text ("Copy link").
    std::function<void(const QUrl &)> copyLink;
    // The search index of library items: add rows (the index leaves out adult and trashed
    // ones), remove items by id, remove every item of the library.
    std::function<void(const QList<BrowseRow> &)> indexItems;
    std::function<void(const QStringList &)> removeIndexedItems;
    std::function<void()> removeAllIndexedItems;
    // Whether the desktop shows a system tray, where the tray icon lives; unset, it shows none.
    std::function<bool()> hasTray;

    void callShowMainWindow() const
    {
        if (showMainWindow)
            showMainWindow();
    }
    std::optional<QString> readClipboardText() const
    {
        return clipboardText ? clipboardText() : std::nullopt;
    }
    void callWhenWindowForward(std::function<void()> step) const
    {
        if (whenWindowForward)
            whenWindowForward(std::move(step));
        else
            step();
    }
    void callReloadWidgets() const
    {
        if (reloadWidgets)
            reloadWidgets();
    }
    void callOpenURL(const QUrl &url) const
    {
        if (openURL)
            openURL(url, {});
    }
    void callCopyLink(const QUrl &url) const
    {
        if (copyLink)
            copyLink(url);
    }
    void callIndexItems(const QList<BrowseRow> &rows) const
    {
        if (indexItems)
            indexItems(rows);
    }
    void callRemoveIndexedItems(const QStringList &ids) const
    {
        if (removeIndexedItems)
            removeIndexedItems(ids);
    }
    void callRemoveAllIndexedItems() const
    {
        if (removeAllIndexedItems)
            removeAllIndexedItems();
    }
    bool callHasTray() const { return hasTray && hasTray(); }
};

} // namespace mavix
