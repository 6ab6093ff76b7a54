#pragma once

#include "records/mavixclient.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace mavix {

// The browser families that start the host, each with the ids of its extensions that may use it.
enum class BrowserFamily { chromium, firefox };

struct AllowedExtensions
{
    QStringList chromium; // extension ids, as in "chrome-extension://<id>/"
    QStringList firefox; // add-on ids
};

// The extension that started this process, as its browser named it on the command line.
struct BrowserCaller
{
    BrowserFamily family = BrowserFamily::chromium;
    QString extensionId;

    // The client kind and context a save from this browser is filed under at the service.
    MavixClient client() const;
    QString context() const;
};

// Who started the host, judged from its arguments (the program name left out). Chromium-family
// browsers pass the caller's origin, "chrome-extension://<id>/", first; Firefox passes the path
// of the host's manifest and then the add-on id. Ids are compared exactly with the allowed ones;
// anything else (no arguments, an id that is not allowed, an origin of another form) gives none.
std::optional<BrowserCaller> identifyCaller(const QStringList &arguments,
                                            const AllowedExtensions &allowed);

} // namespace mavix
