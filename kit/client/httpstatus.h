#pragma once

#include <QString>

namespace mavix {

// The standard reason text of an HTTP status ("Bad Request" for 400), or the text of its class
// ("Client Error") for a status without one. Used as the message of a failure whose answer
// carries none of its own.
QString localizedStringForStatusCode(int status);

} // namespace mavix
