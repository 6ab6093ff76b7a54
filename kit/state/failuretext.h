#pragma once

#include <QString>

#include <exception>

namespace mavix {

// What the models make of a failed request.
namespace Failure {

// The text to show: a service error's message as the client built it, otherwise the error's
// own description.
QString description(const std::exception_ptr &error);

// True when the service answered 401: the session has ended.
bool isSignedOut(const std::exception_ptr &error);

// The status the service answered with; 0 for no error and for any failure that is not the
// service's answer (a transport failure, a time-out).
int httpStatus(const std::exception_ptr &error);

} // namespace Failure

} // namespace mavix
