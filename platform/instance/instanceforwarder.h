#pragma once

#include "instance/singleinstance.h"

#include <QString>

#include <chrono>

namespace mavix {

// The send-only side of the single instance, for the programs beside the application (intents,
// widgets, share): they hand a link to the running application and never become it.
namespace InstanceForwarder {

enum class Delivery {
    acknowledged, // the running instance took the message
    noAnswer, // nobody listens, or the listener did not acknowledge in time
    foreignListener, // the listener runs as another user: nothing was sent
};

// One frame to the listener on the socket, waiting (at most `timeout`) for its acknowledgement;
// nothing goes to another user's listener. Never listens.
Delivery deliver(const QString &message, const QString &socketPath,
                 std::chrono::milliseconds timeout);

// Hands one message to the running instance. False when it was not acknowledged, when the
// message exceeds the frame limit, or when there is no socket path.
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
