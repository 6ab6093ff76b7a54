#include "clientfixture.h"

#include "awaittask.h"

namespace mavix::test {

QList<QByteArray> targetsBeforeMarker(StandInService &service, APIClient &client)
{
    const QByteArray marker = "/test-marker";
    // await() rethrows an error the call ends with, so the marker gets a 204 route of its own.
    service.route("GET", marker, ScriptedResponse::empty(204));
    await(client.request(HttpMethod::get, QString::fromLatin1(marker)));
    QList<QByteArray> before;
    for (const RecordedRequest &sent : service.requests()) {
        // Leaves out every marker, including those of earlier calls on the same service.
        if (sent.path != marker)
            before << sent.target;
    }
    return before;
}

void checkWire(const WireCase &wire)
{
    ClientFixture f;
    f.service.setFallback(wire.answer);
    await(wire.call(f.client));
    QCOMPARE(f.service.requestCount(), 1);
    const RecordedRequest sent = f.service.lastRequest();
    QCOMPARE(sent.method, wire.method);
    QCOMPARE(sent.target, wire.target);
    // A body holding JSON null still counts as a body here.
    if (!wire.body) {
        QCOMPARE(sent.body, QByteArray());
        QVERIFY(!sent.hasHeader("Content-Type"));
    } else {
        QCOMPARE(sent.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(sent.json(), *wire.body);
    }
}

} // namespace mavix::test
