#include "intenterror.h"

namespace mavix {

IntentError::IntentError(Case which)
    : std::runtime_error(signedOutMessage.toStdString())
    , m_case(which)
{
}

} // namespace mavix
