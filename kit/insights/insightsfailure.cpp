/*
 * Rethrows the captured exception to sort it by type. Whatever is not a std::exception carries no
 * text to read, so it gets a fixed message.
 */
#include "insightsfailure.h"

#include "client/apierror.h"

#include <stdexcept>

namespace mavix {

InsightsFailure InsightsFailure::from(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const APIError &e) {
        return {e.status(), e.message()};
    } catch (const std::exception &e) {
        return {0, QString::fromUtf8(e.what())};
    } catch (...) {
        return {0, QStringLiteral("Something went wrong.")};
    }
}

} // namespace mavix
