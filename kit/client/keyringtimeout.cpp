/*
 * Builds the timeout exception so that what() carries the same text as errorDescription().
 */
#include "keyringtimeout.h"

namespace mavix {

KeyringTimeout::KeyringTimeout()
    : std::runtime_error(message.toStdString())
{
}

} // namespace mavix
