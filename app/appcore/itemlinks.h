#pragma once

#include "appcore/itemref.h"

#include <QUrl>

#include <optional>

namespace mavix {

// The address a visit may open: the item's http or https address with a host. Every place that
// offers "Visit the page" asks this, so no other kind of address reaches the desktop's handlers
// and no visit button is dead.
std::optional<QUrl> visitableURL(const ItemRef &item);

} // namespace mavix
