#pragma once

#include "instance/singleinstance.h"

#include <QString>

#include <chrono>

namespace mavix {

// The send-only side of the single instance, for the programs beside the application (intents,
// widgets, share): they hand a link to the running application and never become it.
namespace InstanceForwarder {

// Hands one message to the running instance and waits (at most `timeout`) for its
// acknowledgement. Never listens. False when nobody answers, when the socket's peer is another
// user, when the message exceeds the frame limit, or when there is no socket path.
bool send(const QString &message, const QString &socketPath = SingleInstance::defaultSocketPath(),
          std::chrono::milliseconds timeout = std::chrono::seconds(3));

// The application program: "mavix" in this program's folder, else the one found on PATH; empty
// when there is neither.
QString applicationProgram();

// send(), and when no instance answers, starts `program` detached with the message as its one
// argument (no shell). False when neither worked.
bool sendOrStart(const QString &message, const QString &program = applicationProgram(),
                 const QString &socketPath = SingleInstance::defaultSocketPath(),
                 std::chrono::milliseconds timeout = std::chrono::seconds(3));

} // namespace InstanceForwarder

} // namespace mavix
