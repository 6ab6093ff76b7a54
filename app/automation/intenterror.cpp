/*
 * Builds the intents' own errors; the message is kept twice, as a standard string for what() and
 * as a QString for message() and equality.
 */
#include "intenterror.h"

namespace mavix {

IntentError::IntentError(Case which)
    : IntentError(which, signedOutMessage)
{
}

IntentError::IntentError(Case which, const QString &message)
    : std::runtime_error(message.toStdString())
    , m_case(which)
    , m_message(message)
{
}

IntentError IntentError::keyringRefused(const QString &message)
{
    return IntentError(Case::keyringRefused, message);
}

} // namespace mavix
