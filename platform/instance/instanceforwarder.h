#pragma once

#include "instance/instancedelivery.h"
#include "instance/singleinstance.h"

#include <QString>

#include <chrono>

namespace mavix {

// The send-only side of the single instance: one message to the running instance, waited for
// in a local event loop. SingleInstance::start() uses it before the event loop runs; the
// programs beside the application hand their links on with InstanceHandover instead.
namespace InstanceForwarder {

// One frame to the listener on the socket, waiting (at most `timeout`) for its acknowledgement;
// nothing goes to another user's listener. Never listens.
Delivery deliver(const QString &message, const QString &socketPath,
                 std::chrono::milliseconds timeout, const ActivationToken &token = {});

// The application program: "mavix" in this program's folder, else the one found on PATH; empty
// when there is neither.
QString applicationProgram();

} // namespace InstanceForwarder

} // namespace mavix
