#pragma once

#include <QString>

#include <exception>

namespace mavix {

class APIError;

// What the models make of a failed request.
namespace Failure {

// The text to show: for a service error, the sentence of a code the service is known to send
// ("free_limit", "rate_limited", ...: knownErrorText) and otherwise its message as it came;
// for any other failure, the error's own description.
QString description(const std::exception_ptr &error);
// The same for a service error in hand.
QString serviceText(const APIError &error);

// True when no answer came within the client's time-out: the service may have done what was
// asked all the same.
bool isTimedOut(const std::exception_ptr &error);

// True when the service answered 401: the session has ended.
bool isSignedOut(const std::exception_ptr &error);

// The status the service answered with; 0 for no error and for any failure that is not the
// service's answer (a transport failure, a time-out).
int httpStatus(const std::exception_ptr &error);

} // namespace Failure

} // namespace mavix
