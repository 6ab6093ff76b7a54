#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace mavix {

struct BrowseRow;
struct ItemDetail;

// The light reference to one library item that views, menus and actions pass around.
struct ItemRef
{
    QString id;
    QString title; // the title, else the canonical address, else "Untitled"
    QString state; // "active", "archived", "trashed"
    bool isRead = false;
    std::optional<QUrl> url; // what visiting the item opens in the browser

    static ItemRef fromDetail(const ItemDetail &detail);
    static ItemRef fromRow(const BrowseRow &row);

    friend bool operator==(const ItemRef &, const ItemRef &) = default;
};

} // namespace mavix
