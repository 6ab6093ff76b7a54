// Compiles the service interfaces on their own, so a header that stops being self-contained
// fails here first.
#include "client/serviceapis.h"

#include <QTest>

class TestServiceAPIs : public QObject
{
    Q_OBJECT
private slots:
    void interfacesAreAbstract()
    {
        QVERIFY(std::is_abstract_v<mavix::LibraryAPI>);
        QVERIFY(std::is_abstract_v<mavix::ItemAPI>);
        QVERIFY(std::is_abstract_v<mavix::InsightsAPI>);
    }
};

QTEST_GUILESS_MAIN(TestServiceAPIs)
#include "tst_serviceapis.moc"
