/*
 * Passes a link of the application's own scheme to a handover object that works on after the call
 * returns and deletes itself once it reports its outcome.
 */
#include "widgets/openinapplication.h"

#include "core/mavixconfig.h"
#include "instance/instancehandover.h"

#include <QCoreApplication>

#include <cstdio>

namespace mavix {

void openInApplication(const QUrl &link)
{
    // Only the application's own links leave this program.
    if (link.scheme() != MavixConfig::urlScheme)
        return;
    auto *handover = new InstanceHandover(
        link.toString(QUrl::FullyEncoded), InstanceForwarder::applicationProgram(),
        InstanceAddress::current(), {}, QCoreApplication::instance());
    // Connected before start(), so that an outcome reported during start() is not lost.
    QObject::connect(handover, &InstanceHandover::finished, handover,
                     [handover](InstanceHandover::Outcome outcome) {
                         if (outcome != InstanceHandover::Outcome::handedOver)
                             std::fprintf(stderr, "mavix-widgets: %s\n",
                                          qUtf8Printable(InstanceHandover::problemText(outcome)));
                         // This runs inside the handover's own signal, so the object must outlive
                         // the handler.
                         handover->deleteLater();
                     });
    handover->start();
}

} // namespace mavix
