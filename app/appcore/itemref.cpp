/*
 * Builds the light item reference from a full detail or from a list row, with one title rule for
 * both.
 */
#include "appcore/itemref.h"

#include "records/browserow.h"
#include "records/itemdetail.h"

namespace mavix {

namespace {

QString titleOf(const std::optional<QString> &title, const std::optional<QString> &canonicalUrl)
{
    // A title that is present but empty is kept; only a missing one falls back.
    if (title)
        return *title;
    if (canonicalUrl)
        return *canonicalUrl;
    return QStringLiteral("Untitled");
}

} // namespace

ItemRef ItemRef::fromDetail(const ItemDetail &detail)
{
    // The fields are filled by position, so this order must follow ItemRef's declaration.
    return {detail.id, titleOf(detail.title, detail.canonicalUrl), detail.state,
            detail.readAt.has_value(), detail.openURL()};
}

ItemRef ItemRef::fromRow(const BrowseRow &row)
{
    return {row.id, titleOf(row.title, row.canonicalUrl), row.state, row.readAt.has_value(),
            row.openURL()};
}

} // namespace mavix
