#include "clientfixture.h"

#include "awaittask.h"

namespace mavix::test {

void checkWire(const WireCase &wire)
{
    ClientFixture f;
    f.service.setFallback(wire.answer);
    await(wire.call(f.client));
    QCOMPARE(f.service.requestCount(), 1);
    const RecordedRequest sent = f.service.lastRequest();
    QCOMPARE(sent.method, wire.method);
    QCOMPARE(sent.target, wire.target);
    if (!wire.body) {
        QCOMPARE(sent.body, QByteArray());
        QVERIFY(!sent.hasHeader("Content-Type"));
    } else {
        QCOMPARE(sent.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(sent.json(), *wire.body);
    }
}

} // namespace mavix::test
