#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVersionNumber>

#include <optional>

namespace mavix {

// What the update feed announces: {"version": "1.4.0", "page": "https://…"}, the newest
// version and the page that offers it. The page must be an https address; anything else makes
// the feed unreadable, so nothing but a web page is ever opened from it.
struct UpdateFeed
{
    QVersionNumber version;
    QUrl page;

    // The feed, or none with the reason in `problem`.
    static std::optional<UpdateFeed> read(const QByteArray &json, QString *problem = nullptr);
};

} // namespace mavix
