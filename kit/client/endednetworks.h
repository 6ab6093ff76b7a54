#pragma once

#include <QCoreApplication>
#include <QEvent>

namespace mavix {

// Deletes the network managers that clients which ended after the event loop stopped left to
// it. A program calls this once its last client went and before its application goes: a
// manager's HTTP thread deletes its last requests' objects through events as it ends, and an
// application that is being destroyed delivers no events, to any thread.
inline void deleteEndedNetworks()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace mavix
