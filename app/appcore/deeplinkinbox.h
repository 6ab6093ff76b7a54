#pragma once

#include "records/deeplink.h"

#include <functional>
#include <optional>

namespace mavix {

// The process-wide slot through which links from outside (the command line, a second start,
// intents) reach the app model, also before it exists: a link that arrives while no handler is
// installed is parked, replacing any parked before, so at most the latest one waits. Used on
// the GUI thread only.
class DeepLinkInbox
{
public:
    using Handler = std::function<void(const DeepLink &)>;

    static DeepLinkInbox &shared();

    // Hands the link to the handler, or parks it when there is none.
    void deliver(const DeepLink &link);
    // Replaces (and drops) any handler installed before. The owner gets a token for remove().
    quint64 install(Handler handler);
    // Removes the handler installed with the token; a newer handler stays.
    void remove(quint64 token);
    bool hasHandler() const { return static_cast<bool>(m_handler); }
    // The parked link, taken out of the slot.
    std::optional<DeepLink> takeParked();
    const std::optional<DeepLink> &parked() const { return m_parked; }

private:
    Handler m_handler;
    quint64 m_token = 0;
    std::optional<DeepLink> m_parked;
};

} // namespace mavix
