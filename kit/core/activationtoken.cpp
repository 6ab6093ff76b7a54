/*
 * Copies both launch tokens from the environment; an unset variable reads as empty, and timestamp
 * stays unset.
 */
#include "activationtoken.h"

#include <QtGlobal>

namespace mavix {

ActivationToken ActivationToken::fromEnvironment()
{
    ActivationToken token;
    token.xdgActivationToken = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    token.startupId = qEnvironmentVariable("DESKTOP_STARTUP_ID");
    return token;
}

} // namespace mavix
