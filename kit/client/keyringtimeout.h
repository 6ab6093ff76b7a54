#pragma once

#include "core/clock.h"

#include <QString>

#include <chrono>
#include <memory>
#include <stdexcept>

namespace mavix {

// The keyring took longer than its time limit to answer. The store may still finish the call
// later; nothing is deleted and nobody is signed out because of it.
class KeyringTimeout : public std::runtime_error
{
public:
    KeyringTimeout();

    static inline const QString message = QStringLiteral("The keyring did not answer");
    QString errorDescription() const { return message; }
};

// How long a keyring call may take, and the clock that measures it.
struct KeyringLimit
{
    std::chrono::milliseconds duration = std::chrono::seconds(10);
    std::shared_ptr<Clock> clock = Clock::steady();
};

} // namespace mavix
