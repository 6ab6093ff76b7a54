#include "failuretext.h"

#include "client/apierror.h"
#include "core/deadline.h"

namespace mavix::Failure {

QString description(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const APIError &e) {
        return e.message();
    } catch (const TransportError &e) {
        return e.message();
    } catch (const InvalidRequestError &e) {
        return e.message();
    } catch (const DeadlineExceeded &e) {
        return e.errorDescription();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Something went wrong.");
    }
}

bool isSignedOut(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const APIError &e) {
        return e.isSignedOut();
    } catch (...) {
        return false;
    }
}

int httpStatus(const std::exception_ptr &error)
{
    if (!error)
        return 0;
    try {
        std::rethrow_exception(error);
    } catch (const APIError &e) {
        return e.status();
    } catch (...) {
        return 0;
    }
}

} // namespace mavix::Failure
