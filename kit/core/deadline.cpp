/*
 * Returns a literal, since the pointer must outlive the call.
 */
#include "deadline.h"

namespace mavix {

const char *DeadlineExceeded::what() const noexcept
{
    return "That took too long. Close this and try again.";
}

} // namespace mavix
