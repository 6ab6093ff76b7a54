#pragma once

#include "records/browseresponse.h"

#include <QByteArrayView>

#include <optional>

namespace mavix {

// Reads a browse page straight from the answer's bytes, without building a JSON document
// first: pages of a thousand rows are the largest answers the client decodes, and most of the
// cost of the document route is the document itself.
//
// It only takes the common, plainly well-formed shape. Anything else (a parse problem, a field
// of another type, a duplicate key, a fraction, invalid UTF-8, a lone surrogate) gives none,
// and the caller decodes the page the strict way, which then names the problem exactly. For
// every page it reads, the result equals BrowseResponse::decode(parseJson(bytes)).
std::optional<BrowseResponse> readBrowsePageQuickly(QByteArrayView bytes);

} // namespace mavix
