// Web pages through the desktop's opener program: a stand-in opener whose ending the test
// chooses, run as a real process; the answer is its exit status, not merely its start.

#include "standinopener.h"

#include "sharing/webpageopener.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <optional>

using namespace mavix;
using namespace mavix::test;

class TestWebPageOpener : public QObject
{
    Q_OBJECT

private slots:
    void answersWithTheOpenersOutcome_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<bool>("opened");
        QTest::newRow("handed to a browser") << "exit 0" << true;
        QTest::newRow("no browser found") << "exit 3" << false;
        QTest::newRow("the browser failed") << "exit 4" << false;
        QTest::newRow("opener crashed") << "kill -KILL $$" << false;
    }
    void answersWithTheOpenersOutcome()
    {
        QFETCH(QString, ending);
        QFETCH(bool, opened);
        const StandInOpener opener(ending);
        std::optional<bool> answer;
        int answers = 0;
        const QUrl page(QStringLiteral("https://pay.example/checkout/7?a=b c"));
        WebPageOpener(opener.program()).open(page, [&](bool outcome) {
            answer = outcome;
            ++answers;
        });
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, opened);
        QCOMPARE(opener.page(), page.toString(QUrl::FullyEncoded));
        // The process object goes once it ended; no second answer comes with it.
        QObject *const app = QCoreApplication::instance();
        QTRY_VERIFY(app->findChildren<QProcess *>().isEmpty());
        QCOMPARE(answers, 1);
    }

    void anOpenerThatIsNotThereOpensNothing()
    {
        const QTemporaryDir empty;
        std::optional<bool> answer;
        WebPageOpener(empty.filePath(QStringLiteral("xdg-open")))
            .open(QUrl(QStringLiteral("https://mavix.app/")),
                  [&](bool outcome) { answer = outcome; });
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, false);
    }
};

QTEST_GUILESS_MAIN(TestWebPageOpener)
#include "tst_webpageopener.moc"
