#pragma once

#include "records/browserow.h"

#include <QList>
#include <QString>

namespace mavix {

// What a recent row shows.
struct RecentRowTexts
{
    QString title; // BrowseRow::displayTitle()
    QString secondLine; // the gist, else the site key, else empty
    QString tileKey; // the site key, else the title, else "?"

    static RecentRowTexts of(const BrowseRow &row);
};

} // namespace mavix
