// mavix-intent-testing: `mavix intent` for tests. The environment may point it at a local
// service (MAVIX_INTENT_TEST_BASE_URL) and name the program to start when no instance runs
// (MAVIX_INTENT_TEST_APP). The shipped program reads neither.

#include "automation/intentprogram.h"

#include "client/makeapiclient.h"
#include "instance/instancehandover.h"

#include <QByteArray>

using namespace mavix;

int main(int argc, char *argv[])
{
    IntentsSetup setup;
    const QByteArray base = qgetenv("MAVIX_INTENT_TEST_BASE_URL");
    if (!base.isEmpty())
        setup.makeClient = [base] {
            return makeAPIClient(QUrl(QString::fromUtf8(base)));
        };
    const QByteArray app = qgetenv("MAVIX_INTENT_TEST_APP");
    if (!app.isEmpty())
        setup.handToApp = [app](const DeepLink &link) {
            return InstanceHandover::problemText(
                InstanceHandover::handOver(link.urlText(), QString::fromLocal8Bit(app)));
        };
    return runIntentProgram(argc, argv, std::move(setup));
}
