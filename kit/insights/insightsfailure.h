#pragma once

#include <QString>

#include <exception>

namespace mavix {

// What the insights model keeps of a failed request: the service's status, when the service
// answered, and the text shown to the user.
struct InsightsFailure
{
    int status = 0; // the APIError's status; 0 for any other failure
    QString message;

    bool isSignedOut() const { return status == 401; }

    // An APIError gives its status and message; any other exception its what() text.
    static InsightsFailure from(std::exception_ptr error);
};

} // namespace mavix
