/*
 * Constructors of the client's exceptions. Each message is stored twice: as UTF-8 in the standard
 * base class for what(), and as a QString member, so that message() returns it without converting
 * back.
 */
#include "apierror.h"

namespace mavix {

APIError::APIError(int status, const QString &message)
    : std::runtime_error(message.toStdString())
    , m_status(status)
    , m_message(message)
{
}

TransportError::TransportError(Reason reason, const QString &message)
    : std::runtime_error(message.toStdString())
    , m_reason(reason)
    , m_message(message)
{
}

OperationCancelled::OperationCancelled()
    : TransportError(Reason::cancelled, QStringLiteral("The request was cancelled."))
{
}

InvalidRequestError::InvalidRequestError(const QString &message)
    : std::invalid_argument(message.toStdString())
    , m_message(message)
{
}

} // namespace mavix
