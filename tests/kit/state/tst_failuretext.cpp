// What every surface shows for a failed request (Failure::description): a service code as its
// sentence, the service's own words as they come, the client's own failures as it words them.

#include "client/apierror.h"
#include "client/billingerrortext.h"
#include "state/failuretext.h"

#include <QTest>

using namespace mavix;

// Lets QVariant-based test data hold an exception_ptr. It must stand at global scope, ahead of the
// addColumn and QFETCH calls that use the type.
Q_DECLARE_METATYPE(std::exception_ptr)

class TestFailureText : public QObject
{
    Q_OBJECT

private slots:
    void description_data()
    {
        QTest::addColumn<std::exception_ptr>("failure");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("timedOut");
        // Builds the failure without throwing it; the tested functions receive the same kind of
        // pointer that a catch block would get from std::current_exception().
        const auto api = [](int status, const char *message) {
            return std::make_exception_ptr(APIError(status, QString::fromUtf8(message)));
        };
        // The expected sentence is taken from knownErrorText, so rewording it there needs no
        // change here. The dereference relies on the code being known.
        QTest::newRow("free limit")
            << api(402, "free_limit") << *knownErrorText(QStringLiteral("free_limit")) << false;
        QTest::newRow("rate limited")
            << api(429, "rate_limited") << *knownErrorText(QStringLiteral("rate_limited")) << false;
        QTest::newRow("no drebs") << api(402, "no_links")
                                  << *knownErrorText(QStringLiteral("no_links")) << false;
        // Codes are matched with case: "Free_Limit" is not "free_limit", so it passes through
        // unchanged.
        QTest::newRow("a code in other letters is the service's text")
            << api(402, "Free_Limit") << "Free_Limit" << false;
        QTest::newRow("the service's own sentence")
            << api(400, "That item is locked") << "That item is locked" << false;
        QTest::newRow("a status text")
            << api(413, "Content Too Large") << "Content Too Large" << false;
        QTest::newRow("time-out") << std::make_exception_ptr(TransportError(
            TransportError::Reason::timedOut, QStringLiteral("The request timed out.")))
                                  << "The request timed out." << true;
        // Same exception type as the time-out row but another reason, so isTimedOut() has to tell
        // them apart by more than the type.
        QTest::newRow("no network") << std::make_exception_ptr(
            TransportError(TransportError::Reason::network, QStringLiteral("Connection refused")))
                                    << "Connection refused" << false;
    }
    void description()
    {
        QFETCH(std::exception_ptr, failure);
        QFETCH(QString, text);
        QFETCH(bool, timedOut);
        QCOMPARE(Failure::description(failure), text);
        QCOMPARE(Failure::isTimedOut(failure), timedOut);
    }
};

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestFailureText)
#include "tst_failuretext.moc"
