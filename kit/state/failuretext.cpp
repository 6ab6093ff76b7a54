/*
 * Turns a stored failure into a text or a plain answer by rethrowing it and letting the catch
 * clauses sort it by type. A type that a function does not name falls to its catch-all, which
 * gives a general text, false or 0.
 */
#include "failuretext.h"

#include "client/apierror.h"
#include "client/billingerrortext.h"
#include "core/deadline.h"

namespace mavix::Failure {

QString serviceText(const APIError &error)
{
    return knownErrorText(error.message()).value_or(error.message());
}

QString description(const std::exception_ptr &error)
{
    // Clauses are tried in order, so std::exception must stay below the named types, or it would
    // take those that derive from it.
    try {
        std::rethrow_exception(error);
    } catch (const APIError &e) {
        return serviceText(e);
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

bool isTimedOut(const std::exception_ptr &error)
{
    // A null pointer means no error, and rethrowing one is undefined, so it is answered first.
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const TransportError &e) {
        return e.isTimedOut();
    } catch (...) {
        return false;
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
