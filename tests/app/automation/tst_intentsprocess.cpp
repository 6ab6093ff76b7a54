// `mavix intent` as scripts run it: the real program (the test build, pointed at the stand-in
// service) through its output and exit status, in a private keyring (with-keyring.sh), with its
// cache in a temporary folder; the open intents against an instance server in this process.

#include "standinservice.h"
#include "testsupport.h"

#include "client/keychainstore.h"
#include "core/mavixconfig.h"
#include "instance/singleinstance.h"
#include "records/deeplink.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <atomic>
#include <csignal>
#include <sched.h>

using namespace mavix;
using namespace mavix::test;

namespace {

const QString testingProgram = QStringLiteral(MAVIX_INTENT_TESTING_BINARY);
// This program does not follow MAVIX_INTENT_TEST_BASE_URL and may be absent from a build, so the
// tests that need it check for it first and skip without it.
const QString shippedProgram = QStringLiteral(MAVIX_BINARY);
const QString token = QStringLiteral("tok-intents-51c2");
const QString signedOutText = QStringLiteral("Open Mavix and sign in first.\n");

struct ProgramRun
{
    // Stays -1 when the program crashes or has to be killed, so such a run cannot pass for an exit
    // status a test expects.
    int exitCode = -1;
    QString output;
    QString error;
};

// The flag alone decides between the two dialogs, saved or already known; the answer carries no
// title or site, so what the program prints about those comes from the link.
QJsonObject saveAnswer(bool isNew)
{
    return {{"item_id", "itm_9"}, {"new", isNew}};
}

// The tier decides whether find-items keeps the result: the tests expect "match" to be kept and
// "partial" to be dropped.
QJsonObject searchResult(const QString &id, const QString &title, const QString &tier)
{
    return {{"id", id},
            {"title", title},
            {"url", "https://example.org/" + id},
            {"site", "example.org"},
            {"tags", QJsonArray()},
            {"tier", tier}};
}

// no_match is derived from the list, so an answer cannot contradict itself: an empty array gives
// true.
QJsonObject searchAnswer(const QJsonArray &results)
{
    return {{"search_id", "s1"},
            {"mode", "full"},
            {"results", results},
            {"no_match", results.isEmpty()},
            {"words", QJsonArray()}};
}

// Only the id and title of the fixture are replaced. Link and site stay the same for every item,
// which is why different ids print the same link in the tests.
QJsonObject itemDetail(const QString &id, const QString &title)
{
    QJsonObject detail = QJsonDocument::fromJson(fixture("records/item-detail.json")).object();
    detail["id"] = id;
    detail["title"] = title;
    return detail;
}

// The first processor this process may run on.
int firstAllowedProcessor()
{
    // Processor 0 may be closed to this process, for example in a container limited to processors
    // 2 and 3, where the answer is 2. Pinning a child to a processor outside the set would fail.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ::sched_getaffinity(0, sizeof allowed, &allowed);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &allowed))
            return cpu;
    // Reached when the set is empty, as it stays if the call above fails.
    return 0;
}

// Lets the network thread of process pid run only when no other thread of it can. Whether the
// process had such a thread.
bool idleNetworkThreadOf(qint64 pid)
{
    // On Linux this folder has one entry per thread, named by the thread id, and the comm file in
    // it holds the thread's name.
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    bool found = false;
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + "/comm"));
        // The kernel keeps only 15 characters of a thread name, so the comparison stops at that
        // length. A thread may also end between the listing and the opening, and is then passed
        // over.
        if (!name.open(QIODevice::ReadOnly) || !name.readAll().startsWith("QNetworkAccessM"))
            continue;
        // SCHED_IDLE requires the priority 0, which the empty braces give.
        const sched_param idle {};
        // Given a thread id, Linux changes that one thread and leaves the rest of the process at
        // its normal policy. A refused change counts as not found, so the caller notices that
        // nothing was slowed.
        found = ::sched_setscheduler(task.toInt(), SCHED_IDLE, &idle) == 0;
    }
    return found;
}

} // namespace

// An exit status compared with what the program wrote to its error stream beside it.
#define QCOMPARE_EXIT(run, expected)                                                               \
    QVERIFY2((run).exitCode == (expected),                                                         \
             qPrintable(QStringLiteral("exit status %1, expected %2; error stream: %3")            \
                            .arg((run).exitCode)                                                   \
                            .arg(expected)                                                         \
                            .arg((run).error)))

// The service and the keyring access last for the whole run, and init puts them back to a known
// state before each test. Tests may therefore clear the session or add routes without undoing it.
class TestIntentsProcess : public QObject
{
    Q_OBJECT

private:
    StandInService m_service;
    // Replaced by init for each test; dropping the old object also removes its folder, so no cache
    // passes from one test to the next.
    std::unique_ptr<QTemporaryDir> m_home;
    // Uses the default group, where the program looks as well: saving here signs the program in,
    // and clearing signs it out.
    KeychainSessionStore m_session {KeychainSessionStore::defaultGroup()};
    // For the next run: one processor for the whole program.
    bool m_oneProcessor = false;
    // Atomic so that a route handler can read it on whichever thread the service calls it.
    std::atomic<qint64> m_programId = 0;

    QProcessEnvironment environment() const
    {
        // Starts from this process's own environment so that the child keeps the private keyring
        // that with-keyring.sh set up; only the service address and the cache folder are replaced.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("MAVIX_INTENT_TEST_BASE_URL", m_service.baseURL().toString());
        environment.insert("XDG_CACHE_HOME", m_home->path());
        return environment;
    }

    // Runs the program with "intent" and the words, turning this event loop meanwhile (an
    // instance server in this process answers).
    ProgramRun run(const QStringList &words, const QString &program = testingProgram,
                   std::optional<QProcessEnvironment> custom = std::nullopt)
    {
        QProcess process;
        // A custom environment replaces the usual one entirely, so callers build theirs from
        // environment() and change only what they need.
        process.setProcessEnvironment(custom.value_or(environment()));
        QEventLoop loop;
        connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        // A program that fails to start never emits finished, so this signal has to end the wait
        // as well.
        connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
        // The upper limit for one run, so that a program that hangs fails its test and does not
        // block the whole suite.
        QTimer::singleShot(std::chrono::seconds(60), &loop, &QEventLoop::quit);
        // The exchange clears the flag as it reads it, so the limit holds for this run alone. The
        // processor is chosen here in the parent, when the lambda is made; the lambda itself runs
        // in the child before the program is loaded, and the program's threads inherit the limit.
        if (std::exchange(m_oneProcessor, false))
            process.setChildProcessModifier([cpu = firstAllowedProcessor()] {
                cpu_set_t one;
                CPU_ZERO(&one);
                CPU_SET(cpu, &one);
                ::sched_setaffinity(0, sizeof one, &one);
            });
        process.start(program, QStringList {"intent"} + words);
        // Known only once the process is started, and stored before the loop turns, so that a
        // route handler can find the program's threads.
        m_programId = process.processId();
        loop.exec();
        ProgramRun result;
        // Still running means the time limit ended the loop. The process is killed and waited for,
        // since a QProcess must not be destroyed while its program runs, and the result keeps -1
        // and empty texts.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        // After a crash the exit code has no meaning, so -1 stays; the texts are still read below
        // because the error stream may explain the crash.
        if (process.exitStatus() == QProcess::NormalExit)
            result.exitCode = process.exitCode();
        result.output = QString::fromUtf8(process.readAllStandardOutput());
        result.error = QString::fromUtf8(process.readAllStandardError());
        return result;
    }
    QJsonObject runJson(const QStringList &words)
    {
        // Drops the exit status: a run that fails prints no JSON, the object comes out empty, and
        // the caller's comparisons fail on the absent keys.
        const ProgramRun result = run(words + QStringList {"--json"});
        return QJsonDocument::fromJson(result.output.toUtf8()).object();
    }

private slots:
    void initTestCase()
    {
        // init and several tests overwrite or clear the stored session, so in a personal keyring
        // they would sign the user out of the real application.
        QVERIFY2(qgetenv("MAVIX_PRIVATE_KEYRING") == "1",
                 "run through with-keyring.sh: this test writes to the keyring");
        QVERIFY(QFileInfo(testingProgram).isExecutable());
    }
    void init()
    {
        // Forgets routes and recorded requests, so that each test counts its requests from 0.
        m_service.reset();
        m_home = std::make_unique<QTemporaryDir>();
        // Saved again for each test because some tests clear the session and a 401 answer makes
        // the program remove it.
        m_session.save(token);
    }

    void saveLinkSavesFromAShortcut_data()
    {
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("new") << true << "Saved to Mavix.";
        QTest::newRow("known") << false << "Already in Mavix, saved again.";
    }
    void saveLinkSavesFromAShortcut()
    {
        QFETCH(bool, isNew);
        QFETCH(QString, dialog);
        m_service.route("POST", "/v1/saves", ScriptedResponse::json(200, saveAnswer(isNew)));
        // The input mixes what must change with what must not: the host goes to lower case, while
        // the escape %20, the query and the outer spaces of the note are kept.
        const ProgramRun result
            = run({"save-link", "--url", "https://Example.com/a%20b?x=1", "--note", " why "});
        QCOMPARE_EXIT(result, 0);
        // The service's answer names only the id, so the title and site printed here come from the
        // host of the link.
        QCOMPARE(result.output,
                 dialog
                     + "\n\nID: itm_9\nTitle: example.com\n"
                       "Link: https://example.com/a%20b?x=1\nSite: example.com\n");
        QCOMPARE(m_service.requestCount(), 1);
        const QJsonObject body = m_service.lastRequest().json().toObject();
        QCOMPARE(body["url"].toString(), "https://example.com/a%20b?x=1");
        QCOMPARE(body["note"].toString(), " why ");
        QCOMPARE(body["context"].toString(), "shortcut");
        QCOMPARE(body["surface"].toString(), "siri");
        // A saved link goes out as url alone; the text field belongs to saved text.
        QVERIFY(!body.contains("text"));
    }

    void linkWithoutHostIsTitledByTheAddress()
    {
        m_service.route("POST", "/v1/saves", ScriptedResponse::json(200, saveAnswer(true)));
        const QJsonObject value
            = runJson({"save-link", "--url", "mailto:a@b.example"})["value"].toObject();
        QCOMPARE(value["title"].toString(), "mailto:a@b.example");
        // A missing key would read as Undefined, which is not equal to null, so these two lines
        // require that site and gist are present in the output with the value null.
        QCOMPARE(value["site"], QJsonValue());
        QCOMPARE(value["gist"], QJsonValue());
    }

    void saveTextClassifiesWhatItSaves_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QJsonValue>("url");
        QTest::addColumn<QJsonValue>("saved");
        // A null value in a row means that the field must be absent from the request. Here the
        // text goes out without its outer white space and there is no url.
        QTest::newRow("text") << " a thought \n" << QJsonValue() << QJsonValue("a thought");
        // An address without a scheme is recognised as a link: it is sent as url with https added,
        // and not as text.
        QTest::newRow("bare address")
            << "example.com/recipes" << QJsonValue("https://example.com/recipes") << QJsonValue();
    }
    void saveTextClassifiesWhatItSaves()
    {
        QFETCH(QString, text);
        QFETCH(QJsonValue, url);
        QFETCH(QJsonValue, saved);
        m_service.route("POST", "/v1/saves", ScriptedResponse::json(200, saveAnswer(true)));
        const ProgramRun result = run({"save-text", "--text", text});
        QCOMPARE_EXIT(result, 0);
        QCOMPARE(result.output, "Saved to Mavix.\n");
        const QJsonObject body = m_service.lastRequest().json().toObject();
        // Turns the row's null into Undefined, which is what value() gives for an absent key. A
        // field sent as null would therefore fail.
        QCOMPARE(body.value("url"), url.isNull() ? QJsonValue(QJsonValue::Undefined) : url);
        QCOMPARE(body.value("text"), saved.isNull() ? QJsonValue(QJsonValue::Undefined) : saved);
        QCOMPARE(body["surface"].toString(), "siri");
    }

    // With a session, blank text is no error: the program ends with 0 and says so. Signed out, the
    // same input is refused, as signedOutSendsNothing checks.
    void whiteSpaceAloneSendsNothing()
    {
        const ProgramRun result = run({"save-text", "--text", " \n\t "});
        QCOMPARE_EXIT(result, 0);
        QCOMPARE(result.output, "Nothing to save.\n");
        QCOMPARE(m_service.requestCount(), 0);
    }

    void findKeepsTheMatchTier_data()
    {
        QTest::addColumn<QJsonArray>("results");
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<bool>("keyword");
        const QJsonObject a = searchResult("a", "Alpha", "match");
        const QJsonObject b = searchResult("b", "Beta", "partial");
        const QJsonObject c = searchResult("c", "Gamma", "match");
        // Beta is only a partial match, so of three results two remain, in the service's order,
        // and the dialog counts those two and not the three received.
        QTest::newRow("two of three") << QJsonArray {a, b, c} << QStringList {} << "Found 2 items."
                                      << QStringList {"a", "c"} << false;
        // The partial result comes first here, so the filter cannot simply take the head of the
        // list; one remaining item also takes the singular.
        QTest::newRow("one, by keywords") << QJsonArray {b, a} << QStringList {"--keyword"}
                                          << "Found 1 item." << QStringList {"a"} << true;
        // The service did return a result, yet with nothing left after the filter the dialog is
        // the one for an empty search.
        QTest::newRow("partial only")
            << QJsonArray {b} << QStringList {} << "Nothing matched." << QStringList {} << false;
    }
    void findKeepsTheMatchTier()
    {
        QFETCH(QJsonArray, results);
        QFETCH(QStringList, extra);
        QFETCH(QString, dialog);
        QFETCH(QStringList, ids);
        QFETCH(bool, keyword);
        m_service.route("GET", "/api/search", ScriptedResponse::json(200, searchAnswer(results)));
        const QJsonObject json
            = runJson(QStringList {"find-items", "--query", " red  beans "} + extra);
        QCOMPARE(json["dialog"].toString(), dialog);
        QStringList got;
        for (const QJsonValue &entity : json["value"].toArray())
            got.append(entity["id"].toString());
        QCOMPARE(got, ids);
        const QUrlQuery query(QString::fromUtf8(m_service.lastRequest().query));
        // The outer spaces and the double space inside must survive the encoding, so the value is
        // decoded fully before it is compared.
        QCOMPARE(query.queryItemValue("q", QUrl::FullyDecoded), " red  beans ");
        // queryItemValue gives an empty string for an absent item, which is what a search without
        // --keyword should show.
        QCOMPARE(query.queryItemValue("mode"), keyword ? "keyword" : "");
    }

    void signedOutSendsNothing_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::newRow("save link") << QStringList {"save-link", "--url", "https://example.com"};
        // Shows the order of the checks: the session is looked at before the text, so blank text
        // gives the sign-in error here and not "Nothing to save."
        QTest::newRow("save white space") << QStringList {"save-text", "--text", "  "};
        QTest::newRow("find") << QStringList {"find-items", "--query", "beans"};
        QTest::newRow("items by id") << QStringList {"items", "--id", "a"};
        QTest::newRow("items matching") << QStringList {"items", "--matching", "be"};
    }
    void signedOutSendsNothing()
    {
        QFETCH(QStringList, words);
        // Undoes the sign-in that init made for this test.
        m_session.clear();
        const ProgramRun result = run(words);
        QCOMPARE_EXIT(result, 1);
        QCOMPARE(result.error, signedOutText);
        QVERIFY(result.output.isEmpty());
        QCOMPARE(m_service.requestCount(), 0);
    }

    // A 404 concerns one id only: b is left out without a word on it, the ids after it are still
    // asked for, and the run succeeds.
    void itemsByIdLeaveOutRefusedIds()
    {
        m_service.route("GET", "/api/items/a", ScriptedResponse::json(200, itemDetail("a", "A")));
        m_service.route("GET", "/api/items/b",
                        ScriptedResponse::json(404, QJsonObject {{"error", "Not found"}}));
        m_service.route("GET", "/api/items/c", ScriptedResponse::json(200, itemDetail("c", "C")));
        const ProgramRun result = run({"items", "--id", "a", "b", "c"});
        QCOMPARE_EXIT(result, 0);
        QCOMPARE(result.output,
                 "ID: a\nTitle: A\nLink: https://example.org/post\nSite: example.org\n\n"
                 "ID: c\nTitle: C\nLink: https://example.org/post\nSite: example.org\n");
        const QList<RecordedRequest> requests = m_service.requests();
        QCOMPARE(requests.size(), 3);
        // The requests come one per id in the order given: for i = 1, 'a' + 1 is 'b' and the
        // target is /api/items/b?view=0.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(requests[i].target, "/api/items/" + QByteArray(1, 'a' + i) + "?view=0");
    }

    // A look-up that finds nothing says so, as find-items does.
    void itemsThatMatchNothingSaySo_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<int>("requests");
        QTest::newRow("unknown id") << QStringList {"items", "--id", "nosuch"} << 1;
        // Two requests are expected because the first 404 does not end the look-up.
        QTest::newRow("unknown ids") << QStringList {"items", "--id", "nosuch", "gone"} << 2;
        QTest::newRow("no suggestions") << QStringList {"items", "--matching", "zz"} << 1;
    }
    void itemsThatMatchNothingSaySo()
    {
        QFETCH(QStringList, words);
        QFETCH(int, requests);
        m_service.route("GET", "/api/items/nosuch",
                        ScriptedResponse::json(404, QJsonObject {{"error", "Not found"}}));
        m_service.route("GET", "/api/items/gone",
                        ScriptedResponse::json(404, QJsonObject {{"error", "Not found"}}));
        m_service.route("GET", "/api/suggest",
                        ScriptedResponse::json(200, QJsonObject {{"results", QJsonArray()}}));
        const ProgramRun result = run(words);
        QCOMPARE_EXIT(result, 0);
        QCOMPARE(result.output, "Nothing matched.\n");
        QCOMPARE(result.error, "");
        // Compared before the JSON run below, which sends the same requests again and would double
        // the count.
        QCOMPARE(m_service.requestCount(), requests);
        QCOMPARE(runJson(words),
                 QJsonObject({{"dialog", "Nothing matched."}, {"value", QJsonArray()}}));
    }

    // The program's network thread lags behind the rest of it (a busy machine): on the
    // program's one processor it runs only while the other threads wait, so the program can
    // reach its end before that thread has put its last requests away. The program still ends
    // clean: no leak report, nothing on stderr. Whether the end comes first varies from run to
    // run, hence several runs.
    void anEndAheadOfTheNetworkThreadLeavesNothingBehind()
    {
        std::atomic<bool> lagging = false;
        // The answer to a request is a good moment to slow the network thread: it has just sent
        // that request, so it exists, and the program still waits for the reply.
        const auto refuseLagging = [&](const RecordedRequest &) {
            lagging = idleNetworkThreadOf(m_programId);
            return ScriptedResponse::json(404, QJsonObject {{"error", "Not found"}});
        };
        m_service.route("GET", "/api/items/nosuch", refuseLagging);
        m_service.route("GET", "/api/items/gone", refuseLagging);
        for (int attempt = 0; attempt < 8; ++attempt) {
            // Both values are set anew in every round: lagging so that an earlier round cannot
            // vouch for this one, and m_oneProcessor because run clears it.
            lagging = false;
            m_oneProcessor = true;
            const ProgramRun result = run({"items", "--id", "nosuch", "gone"});
            // Without this check the test could pass on a run in which no thread was slowed and
            // the case never arose.
            QVERIFY(lagging);
            QCOMPARE(result.error, "");
            QCOMPARE_EXIT(result, 0);
            QCOMPARE(result.output, "Nothing matched.\n");
        }
    }

    // Unlike a 404, a 401 ends the whole look-up: after a succeeds and b is refused, c is never
    // asked for, which leaves two requests. The program then removes the session from the keyring
    // and reports the same text as when signed out.
    void itemsByIdFailWithoutAnAnswerOrOnA401()
    {
        m_service.route("GET", "/api/items/a", ScriptedResponse::json(200, itemDetail("a", "A")));
        m_service.route("GET", "/api/items/b",
                        ScriptedResponse::json(401, QJsonObject {{"error", "Sign in"}}));
        ProgramRun result = run({"items", "--id", "a", "b", "c"});
        QCOMPARE_EXIT(result, 1);
        QCOMPARE(result.error, signedOutText);
        QCOMPARE(m_service.requestCount(), 2);
        QVERIFY(!m_session.load());

        // The 401 above cost the session; without a new one the next run would stop at the sign-in
        // check and never try the network.
        m_session.save(token);
        QProcessEnvironment away = environment();
        // Nothing is expected to listen on port 1 of this machine, so the connection is refused at
        // once and the run gets no answer at all.
        away.insert("MAVIX_INTENT_TEST_BASE_URL", "http://127.0.0.1:1");
        result = run({"items", "--id", "a"}, testingProgram, away);
        QCOMPARE_EXIT(result, 1);
        // Only the presence of a message is checked, not its wording.
        QVERIFY(!result.error.isEmpty());
        QVERIFY(result.output.isEmpty());
    }

    void itemsMatchingAndSuggested()
    {
        m_service.route("GET", "/api/suggest",
                        ScriptedResponse::json(
                            200,
                            QJsonObject {{"results",
                                          QJsonArray {QJsonObject {
                                              {"id", "s1"}, {"canonical_url", "not a url"}}}}}));
        // The suggestion has no title, so its address stands in for one; as that text is no real
        // address, the Link and Site lines are left out.
        QCOMPARE(run({"items", "--matching", "be"}).output, "ID: s1\nTitle: not a url\n");
        // Suggested items come from the widgets' file alone; without one there are none.
        const ProgramRun suggested = run({"items"});
        QCOMPARE_EXIT(suggested, 0);
        // Plain items without a look-up prints nothing at all, whereas a look-up by id or by text
        // that finds nothing prints "Nothing matched."
        QCOMPARE(suggested.output, "");
        // The one request is that of the --matching run; the suggested items asked the service for
        // nothing.
        QCOMPARE(m_service.requestCount(), 1);
    }

    void titlesCannotDriveTheTerminal()
    {
        // The title carries three characters that a terminal would obey: escape (0x1B), bell
        // (0x07) and the single-character control sequence opener U+009B.
        m_service.route(
            "GET", "/api/search",
            ScriptedResponse::json(
                200, searchAnswer({searchResult("a", "Bad\x1b]0;owned\x07\u009b2J", "match")})));
        const ProgramRun result = run({"find-items", "--query", "x"});
        QCOMPARE_EXIT(result, 0);
        // Each control character becomes one U+FFFD and the harmless rest stays, so the remains of
        // the sequences show as plain text.
        QVERIFY(result.output.contains("Title: Bad\uFFFD]0;owned\uFFFD\uFFFD2J\n"));
        for (const QChar c : result.output) {
            const char16_t code = c.unicode();
            // Allows the line break and otherwise only characters outside the control ranges 0x00
            // to 0x1F, 0x7F, and 0x80 to 0x9F. U+009B, for instance, lies in the last range and
            // would fail.
            QVERIFY(code == u'\n'
                    || (code >= 0x20 && code != 0x7F && (code < 0x80 || code > 0x9F)));
        }
    }

    void listAndHelpDescribeEveryIntent()
    {
        const ProgramRun list = run({"--list"});
        QCOMPARE_EXIT(list, 0);
        for (const char *text :
             {"save-link", "Save Link to Mavix", "save-text", "Save Text to Mavix", "find-items",
              "Find Items in Mavix", "open-item", "Open Item in Mavix", "search", "Search Mavix",
              "save-clipboard", "Save Clipboard to Mavix", "items", "\"Search Mavix\"",
              "\"Find something in Mavix\"", "\"Save clipboard to Mavix\"",
              "\"Save this to Mavix\"", "\"Open <Item> in Mavix\"", "\"Find items in Mavix\""})
            QVERIFY2(list.output.contains(text), text);

        const QJsonObject json = runJson({"--list"});
        // The counts and the index 2 below pin the list and its order, so adding or moving an
        // intent means changing this test too.
        QCOMPARE(json["intents"].toArray().size(), 7);
        QCOMPARE(json["shortcuts"].toArray().size(), 4);
        const QJsonObject find = json["intents"].toArray().at(2).toObject();
        QCOMPARE(find["summary"].toString(), "Find <Search for> in Mavix");
        // Compares the whole object, so a key that is added, dropped or renamed fails as well as a
        // changed text.
        QCOMPARE(find["parameters"].toArray().at(1).toObject(),
                 QJsonObject({{"name", "keyword"},
                              {"title", "Keywords only"},
                              {"description", "Match every word instead of the meaning."},
                              {"type", "flag"},
                              {"required", false},
                              {"default", "false"}}));

        const ProgramRun help = run({"save-link", "--help"});
        QCOMPARE_EXIT(help, 0);
        QVERIFY(help.output.contains("Note. Why you are saving it; helps you find it later."));
        QVERIFY(help.output.contains("Save <Link> to Mavix"));
        // Wrong usage ends with 2, apart from the 1 of an intent that ran and failed. A link
        // without its scheme is wrong usage here, although save-text accepts the same kind of
        // address.
        QCOMPARE(run({"save-link"}).exitCode, 2);
        QCOMPARE(run({"save-link", "--url", "example.com"}).exitCode, 2);
        QCOMPARE(m_service.requestCount(), 0);
    }

    void helpPrintsTheUsage()
    {
        // Help goes to the output stream with status 0, since it was asked for and is no error.
        const ProgramRun help = run({"--help"});
        QCOMPARE_EXIT(help, 0);
        QVERIFY2(help.output.startsWith("usage: mavix intent NAME"), qPrintable(help.output));
        QVERIFY(help.output.contains("save-clipboard  Save Clipboard to Mavix\n"));
        QCOMPARE(help.error, "");
        QCOMPARE(m_service.requestCount(), 0);
    }

    // The person gave a query: the refusal speaks of the query, and no link leaves.
    void tooLongAQueryIsRefused()
    {
        // A running instance is needed so that a link that did leave would be seen and counted.
        SingleInstance instance(m_service.baseURL());
        int links = 0;
        connect(&instance, &SingleInstance::linkReceived, this, [&links] { ++links; });
        QCOMPARE(instance.start(std::nullopt), SingleInstance::Role::primary);
        // The query alone already fills the limit, one byte for each q, so the link that wraps it
        // is certain to pass it.
        const QString query(SingleInstance::maxMessageBytes, QLatin1Char('q'));
        const ProgramRun result = run({"search", "--query", query});
        QCOMPARE_EXIT(result, 1);
        QCOMPARE(result.error,
                 "The query is too long: the search link it makes passes the 16 KiB that Mavix "
                 "takes.\n");
        QCOMPARE(result.output, "");
        // A query that fits still arrives.
        QCOMPARE(run({"search", "--query", query.left(1000)}).exitCode, 0);
        // Taken once the sender's confirmation arrives, which may be after the program ended.
        QTRY_COMPARE(links, 1);
    }

    void openIntentsReachTheRunningInstance_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("link"); // the link's text
        // The target holds a space, a slash and a question mark, which would split or end the
        // address if the link did not escape them.
        QTest::newRow("item") << QStringList {"open-item", "--target", "a b/c?"}
                              << DeepLink(DeepLink::Item {"a b/c?"}).urlText();
        QTest::newRow("search keeps outer spaces")
            << QStringList {"search", "--query", "  red beans "}
            << DeepLink(DeepLink::Search {"  red beans ", std::nullopt, false}).urlText();
        // A search without a query still sends a link, one with empty text, and does not count as
        // wrong usage.
        QTest::newRow("search without query")
            << QStringList {"search"}
            << DeepLink(DeepLink::Search {"", std::nullopt, false}).urlText();
        QTest::newRow("save clipboard") << QStringList {"save-clipboard"}
                                        << DeepLink(DeepLink::Save {std::nullopt, true}).urlText();
    }
    void openIntentsReachTheRunningInstance()
    {
        QFETCH(QStringList, words);
        QFETCH(QString, link);
        SingleInstance instance(m_service.baseURL());
        QList<DeepLink> links;
        connect(&instance, &SingleInstance::linkReceived, this,
                [&links](const DeepLink &received) { links.append(received); });
        // The test needs the first-instance role: with any other, links would go elsewhere and the
        // list would stay empty.
        QCOMPARE(instance.start(std::nullopt), SingleInstance::Role::primary);
        m_session.clear(); // open intents check no session
        const ProgramRun result = run(words);
        QCOMPARE_EXIT(result, 0);
        QCOMPARE(result.output, "");
        QTRY_COMPARE(links.size(), 1);
        // The same link, spaces and escapes included.
        QCOMPARE(links.first().urlText(), link);
        // The program hands the link over and leaves the rest to the instance, so the service
        // hears nothing from it.
        QCOMPARE(m_service.requestCount(), 0);
    }

    // With no instance running, the open intents start the application and succeed only once
    // it has taken the link: without a display it cannot start, and they say so.
    void withoutInstanceTheStartedAppMustTakeTheLink_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<bool>("display");
        QTest::newRow("save clipboard, no display")
            << shippedProgram << QStringList {"save-clipboard"} << false;
        QTest::newRow("search, no display")
            << shippedProgram << QStringList {"search", "--query", "beans"} << false;
        QTest::newRow("open item, offscreen")
            << testingProgram << QStringList {"open-item", "--target", "a b"} << true;
    }
    void withoutInstanceTheStartedAppMustTakeTheLink()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, words);
        QFETCH(bool, display);
        // Checked for every row, as the last one also needs this program as the application to be
        // started.
        if (!QFileInfo(shippedProgram).isExecutable())
            QSKIP("mavix is not part of this build");
        m_session.clear(); // the started application stays signed out
        const QString runtime = m_home->filePath("runtime");
        QVERIFY(QDir().mkpath(runtime));
        // A runtime folder must belong to the user and be closed to everyone else; Qt warns about
        // other permissions, and the last row expects an empty error stream.
        QVERIFY(
            QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QProcessEnvironment environment = this->environment();
        // Every folder the application might use moves under the test's home, so it neither meets
        // an instance the user has running nor touches the user's settings.
        environment.insert("HOME", m_home->path());
        environment.insert("XDG_RUNTIME_DIR", runtime);
        environment.insert("XDG_CONFIG_HOME", m_home->filePath("config"));
        environment.insert("XDG_DATA_HOME", m_home->filePath("data"));
        environment.insert("MAVIX_INTENT_TEST_APP", shippedProgram);
        // These are inherited from the environment of the test run; if one stayed, the application
        // could find a display and the rows without one would not fail as expected.
        for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            environment.remove(name);
        if (display)
            environment.insert("QT_QPA_PLATFORM", "offscreen");
        // The instance lock beside the cache; its first line is the holder's process id.
        const QString lockPath = m_home->path() + "/" + MavixConfig::appGroup() + "/instance.lock";

        const ProgramRun result = run(words, program, environment);
        if (!display) {
            QCOMPARE_EXIT(result, 1);
            QCOMPARE(result.error,
                     "Mavix is not running, and it quit as it started (is there a "
                     "display?).\n");
            // The application that quit must leave no lock file behind.
            QVERIFY(!QFile::exists(lockPath));
            return;
        }
        QCOMPARE_EXIT(result, 0);
        QCOMPARE(result.output, "");
        QCOMPARE(result.error, "");
        // The application it started runs as the instance: end it.
        QFile lock(lockPath);
        QVERIFY(lock.open(QIODevice::ReadOnly));
        const qint64 pid = lock.readLine().trimmed().toLongLong();
        // Guards the kill below: unreadable text converts to 0, and kill with 0 would signal this
        // test's own process group.
        QVERIFY(pid > 0);
        QCOMPARE(::kill(pid_t(pid), SIGTERM), 0);
        // The lock file disappears when the application has ended. Waiting for that keeps it from
        // running on while the next test replaces the home folder.
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(lockPath), 60000);
    }

    void shippedProgramHasNoServiceOverride()
    {
        if (!QFileInfo(shippedProgram).isExecutable())
            QSKIP("mavix is not part of this build");
        // The route is there so that a request, if one came, would be answered and the run would
        // succeed; the failure below then shows that the program went elsewhere.
        m_service.route("GET", "/api/search", ScriptedResponse::json(200, searchAnswer({})));
        const ProgramRun result = run({"find-items", "--query", "x"}, shippedProgram);
        QCOMPARE_EXIT(result, 1);
        QCOMPARE(m_service.requestCount(), 0);
        // The same words reach the stand-in through the test build.
        QCOMPARE(run({"find-items", "--query", "x"}).output, "Nothing matched.\n");
        // The counterpart to the run above: with the same words and environment the test build
        // makes exactly one request, so the 0 was not due to a faulty set-up.
        QCOMPARE(m_service.requestCount(), 1);
    }
};

// A core application without a GUI is enough for the event loops in run, so the test itself needs
// no display.
QTEST_GUILESS_MAIN(TestIntentsProcess)
#include "tst_intentsprocess.moc"
