// mavix-share as people run it: the real program through QProcess, in a private keyring
// (with-keyring.sh), with its cache in a temporary folder, against the stand-in service. The
// test build reports each phase as a line of JSON and presses Save or Cancel when told to.

#include "share/sharemodel.h"

#include "client/billingerrortext.h"
#include "client/keychainstore.h"
#include "core/mavixconfig.h"
#include "standinservice.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

// The build has to define this macro as a plain string literal, since QStringLiteral does not take
// a runtime value.
const QString shareProgram = QStringLiteral(MAVIX_SHARE_TESTING_BINARY);
// init puts this in the keyring, eachWayInSaves expects it back in the Cookie header, and
// checkNoTokenIn searches the program's output for it. An unusual value keeps that search from
// matching by accident.
const QString shareToken = QStringLiteral("tok-share-5b1e");
// "new":true is what makes the program end with savedNewText, which eachWayInSaves compares.
const QByteArray shareSavedAnswer = "{\"item_id\":\"i7\",\"new\":true}";

// One run of the program; its phases as reported, its exit status.
struct ShareRun
{
    // QProcess cannot be copied or moved, so neither can a ShareRun; start therefore hands it out
    // through a unique_ptr.
    QProcess process;
    // Filled by waitForExit. Until that has returned, this and errors are empty, phases() gives an
    // empty list and lastPhase() an empty string.
    QByteArray output;
    QByteArray errors;

    // The exit status; -1 when it crashed or did not end in time.
    int waitForExit()
    {
        const bool ended = process.waitForFinished(30000);
        // Both channels are read before the status is judged, so a crashed or overdue run still
        // leaves its output for a failure message.
        output += process.readAllStandardOutput();
        errors += process.readAllStandardError();
        // After a crash exitCode() means nothing, so the kind of exit is checked before the code
        // is used.
        if (!ended || process.exitStatus() != QProcess::NormalExit)
            return -1;
        return process.exitCode();
    }
    // Parses the collected output anew on each call. Two reports with a newline after each split
    // into three pieces, and the empty last one is skipped. A line that is not JSON becomes an
    // empty object, so stray output shows up as a report without a phase.
    QList<QJsonObject> phases() const
    {
        QList<QJsonObject> reported;
        for (const QByteArray &line : output.split('\n')) {
            if (!line.isEmpty())
                reported.append(QJsonDocument::fromJson(line).object());
        }
        return reported;
    }
    // Empty when nothing was reported, which is what the row "unreadable command line" expects,
    // and also when the last line carries no phase.
    QString lastPhase() const
    {
        const QList<QJsonObject> reported = phases();
        return reported.isEmpty() ? QString() : reported.last()["phase"].toString();
    }
};

} // namespace

// Each row runs against a fresh folder, a reset service and a saved session, all prepared in init.
// The tests start the program, wait for its end and only then look at the phases it reported and
// at the requests the service recorded.
class TestShareProcess : public QObject
{
    Q_OBJECT

private:
    // Shared by all tests. Since many of them compare requestCount with 0 or 1, init has to reset
    // it before each row.
    StandInService m_service;
    // Null until the first init, so environment() must not be called from initTestCase or a _data
    // function. Replacing it deletes the previous row's folder with everything in it.
    std::unique_ptr<QTemporaryDir> m_home;
    // Writes to the keyring entry the program itself reads: the token saved here is the one that
    // comes back in the program's Cookie header.
    KeychainSessionStore m_session {KeychainSessionStore::defaultGroup()};

    QProcessEnvironment environment(const QString &action) const
    {
        // Starting from the test's own environment passes on what with-keyring.sh has set up. An
        // empty one would cut the program off from it.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("MAVIX_SHARE_TEST_BASE_URL", m_service.baseURL().toString());
        environment.insert("MAVIX_SHARE_TEST_ACTION", action);
        // The cache lies inside this row's folder, so nothing cached by one run can reach the next
        // or the user's own cache.
        environment.insert("XDG_CACHE_HOME", m_home->filePath("cache"));
        return environment;
    }
    // Starts the program; standard input is closed after `input` unless told to stay open.
    std::unique_ptr<ShareRun> start(const QStringList &arguments, const QByteArray &input = {},
                                    const QString &action = "save", bool closeInput = true,
                                    std::optional<QProcessEnvironment> custom = std::nullopt)
    {
        auto run = std::make_unique<ShareRun>();
        // A custom environment replaces the whole default, action included: `action` has no effect
        // when `custom` is given, so the caller must pass the action to environment() itself.
        run->process.setProcessEnvironment(custom.value_or(environment(action)));
        run->process.start(shareProgram, arguments);
        // QVERIFY returns without a value and so cannot be used in a function that returns one.
        // qFatal ends the whole test program instead.
        if (!run->process.waitForStarted())
            qFatal("mavix-share did not start");
        // The bytes are only queued here and go out while waitForExit waits.
        run->process.write(input);
        // The channel closes after the queued bytes are written, so none are lost. Without the
        // close the program would see no end of its standard input.
        if (closeInput)
            run->process.closeWriteChannel();
        return run;
    }
    // Call it after waitForExit, as both buffers are empty before and the check would pass on
    // nothing. A failure returns from this helper only: the test is marked as failed but runs on.
    void checkNoTokenIn(const ShareRun &run)
    {
        QVERIFY(!run.output.contains(shareToken.toUtf8()));
        QVERIFY(!run.errors.contains(shareToken.toUtf8()));
    }

private slots:
    void initTestCase()
    {
        // init overwrites the stored session and exitStatuses clears it, so in a person's real
        // keyring this would lose their sign-in. A failure here keeps all the other tests from
        // running.
        QVERIFY2(qgetenv("MAVIX_PRIVATE_KEYRING") == "1",
                 "run through with-keyring.sh: this test writes to the keyring");
        QVERIFY(QFileInfo(shareProgram).isExecutable());
    }
    void init()
    {
        m_service.reset();
        // The default answer accepts the save. refusalReadsAsASentence puts its own answer on the
        // same route afterwards.
        m_service.route("POST", "/v1/saves", ScriptedResponse::json(200, shareSavedAnswer));
        m_home = std::make_unique<QTemporaryDir>();
        // Saved again for each row, because the row "signed out" leaves the keyring without a
        // session.
        m_session.save(shareToken);
    }

    void eachWayInSaves_data()
    {
        // Qt runs a _data function before init has made the row's folder, so the rows write {file}
        // and the test puts in the real path. `sent` holds just the fields that differ from row to
        // row.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QJsonObject>("sent");
        QTest::newRow("argument") << QStringList {"https://example.com/page"} << QByteArray()
                                  << QJsonObject {{"url", "https://example.com/page"}};
        // The newline at the end is part of the expected text: piped input is sent as it came, not
        // trimmed.
        QTest::newRow("standard input") << QStringList {} << QByteArray("piped words\n")
                                        << QJsonObject {{"text", "piped words\n"}};
        QTest::newRow("text file") << QStringList {"{file}"} << QByteArray()
                                   << QJsonObject {{"text", "notes from a file"}};
        QTest::newRow("file address") << QStringList {"file://{file}"} << QByteArray()
                                      << QJsonObject {{"text", "notes from a file"}};
        // Separate arguments that are plain words become one text, joined by single spaces.
        QTest::newRow("words without quotes")
            << QStringList {"remember", "to", "buy", "oat", "milk"} << QByteArray()
            << QJsonObject {{"text", "remember to buy oat milk"}};
    }
    void eachWayInSaves()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(QJsonObject, sent);
        QFile file(m_home->filePath("notes.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("notes from a file");
        // Closing flushes the text to disk, so the program, a separate process, finds the whole
        // file.
        file.close();
        for (QString &argument : arguments)
            argument.replace("{file}", file.fileName());

        auto run = start(arguments, input);
        QCOMPARE(run->waitForExit(), 0);
        QCOMPARE(run->lastPhase(), QString("done"));
        QCOMPARE(run->phases().last()["message"].toString(), ShareModel::savedNewText);
        checkNoTokenIn(*run);
        // Exactly one request: a repeated save or any other call to the service would fail here.
        QCOMPARE(m_service.requestCount(), 1);
        const RecordedRequest request = m_service.lastRequest();
        QCOMPARE(request.header("Cookie"), "mavix_session=" + shareToken.toUtf8());
        // These fields are the same for all rows. The comparison below is of whole objects, so a
        // field the program adds, drops or renames fails the test.
        QJsonObject body {
            {"source", "app"}, {"context", "share"}, {"surface", "share-sheet"}, {"client", "mac"}};
        // The key is expected only when there is a version; without one it must be missing, not
        // empty.
        if (const std::optional<QString> version = MavixConfig::clientVersion())
            body.insert("client_version", *version);
        for (auto it = sent.begin(); it != sent.end(); ++it)
            body.insert(it.key(), it.value());
        QCOMPARE(request.json().toObject(), body);
    }

    // As a file manager starts it with several selected files: the first is saved and the
    // window says what is not.
    void severalItemsSaveTheFirstAndTellTheRest_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QJsonObject>("sent");
        QTest::addColumn<QString>("leftOut");
        // Three files with the first one saved leave two, so the sentence uses the plural.
        QTest::newRow("three files")
            << QStringList {"file://{home}/one.txt", "file://{home}/two.txt",
                            "file://{home}/three.txt"}
            << QJsonObject {{"text", "text of one.txt"}} << "2 more files are not saved.";
        // The sentence counts and names what is left out, not what is saved: here the link is sent
        // and the one file remains, hence "1 more file".
        QTest::newRow("a link and a file")
            << QStringList {"https://example.org/x", "{home}/one.txt"}
            << QJsonObject {{"url", "https://example.org/x"}} << "1 more file is not saved.";
    }
    void severalItemsSaveTheFirstAndTellTheRest()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QJsonObject, sent);
        QFETCH(QString, leftOut);
        // All three are written for both rows. Each QFile closes at the end of its pass, so the
        // texts are on disk before the program starts.
        for (const QString &name : QStringList {"one.txt", "two.txt", "three.txt"}) {
            QFile file(m_home->filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("text of " + name.toUtf8());
        }
        for (QString &argument : arguments)
            argument.replace("{home}", m_home->path());

        auto run = start(arguments);
        const int status = run->waitForExit();
        // On a failure the message shows everything the program wrote, which a bare comparison of
        // the status would not.
        QVERIFY2(status == 0, run->output + run->errors);
        // phases() builds a new list on each call, so begin and end must come from this one copy.
        const QList<QJsonObject> phases = run->phases();
        // leftOut is looked up in the "ready" report, since by the end of the run the last report
        // is "done".
        const auto ready = std::find_if(phases.begin(), phases.end(), [](const QJsonObject &p) {
            return p["phase"] == QLatin1String("ready");
        });
        QVERIFY(ready != phases.end());
        QCOMPARE((*ready)["leftOut"].toString(), leftOut);
        QCOMPARE(run->lastPhase(), QString("done"));
        QCOMPARE(m_service.requestCount(), 1);
        const QJsonObject body = m_service.lastRequest().json().toObject();
        // A missing key reads as Undefined on both sides, so this also checks absence: in the row
        // with the link, "text" must not be sent at all.
        for (const QString &key : QStringList {"url", "text"})
            QCOMPARE(body.value(key), sent.value(key));
    }

    void exitStatuses_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("phase");
        // Undefined: nothing is sent; null: a save without text; else the text saved.
        QTest::addColumn<QJsonValue>("savedText");
        // This differs from a default QJsonValue, which is null and stands for a save that was
        // sent.
        const QJsonValue nothingSent(QJsonValue::Undefined);
        // Cancelling reports no phase of its own, so "ready" stays the last one, and the status is
        // 1 as for a failure.
        QTest::newRow("cancelled") << QStringList {"https://example.com"} << "cancel" << true << 1
                                   << "ready" << nothingSent;
        // The action is still "save": pressing it must not send anything without a session.
        QTest::newRow("signed out") << QStringList {"https://example.com"} << "save" << false << 1
                                    << "signedOut" << nothingSent;
        QTest::newRow("nothing to save")
            << QStringList {"  "} << "save" << true << 1 << "failed" << nothingSent;
        // --title lacks its value here. The program stops before it reports a phase, and status 2
        // sets this apart from the failures that end with 1.
        QTest::newRow("unreadable command line")
            << QStringList {"--title"} << "save" << true << 2 << "" << nothingSent;
        QTest::newRow("closed in the pause after the save")
            << QStringList {"https://example.com"} << "save-then-close" << true << 0 << "done"
            << QJsonValue();
        // "-" stands for standard input. The blank first argument is passed over, not saved as two
        // spaces, and "real words" is read from the pipe.
        QTest::newRow("a blank first text gives way")
            << QStringList {"  ", "-"} << "save" << true << 0 << "done" << QJsonValue("real words");
    }
    void exitStatuses()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, action);
        QFETCH(bool, signedIn);
        QFETCH(int, status);
        QFETCH(QString, phase);
        QFETCH(QJsonValue, savedText);
        // init has just saved a session, so it has to be removed again before the program starts.
        if (!signedIn)
            m_session.clear();
        // Standard input holds the words the blank text gives way to.
        auto run = start(arguments, "real words", action);
        QCOMPARE(run->waitForExit(), status);
        QCOMPARE(run->lastPhase(), phase);
        // Null counts as sent: the row "closed in the pause after the save" expects one request
        // although it has no text.
        QCOMPARE(m_service.requestCount(), savedText.isUndefined() ? 0 : 1);
        // A link is saved without a "text" key, and a missing key reads as Undefined, not null.
        // The row's null is turned into Undefined for that reason.
        if (!savedText.isUndefined())
            QCOMPARE(m_service.lastRequest().json().toObject().value("text"),
                     savedText.isNull() ? QJsonValue(QJsonValue::Undefined) : savedText);
    }

    // The service's refusal reads as the sentence the other surfaces show.
    void refusalReadsAsASentence_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        // The expected sentence is taken from knownErrorText, so a change of wording there needs
        // no change here. Both codes must be known to it, because the result is dereferenced
        // unchecked.
        QTest::newRow("free limit") << 402 << QByteArray(R"({"error":"free_limit"})")
                                    << *knownErrorText(QStringLiteral("free_limit"));
        QTest::newRow("too many requests") << 429 << QByteArray(R"({"error":"rate_limited"})")
                                           << *knownErrorText(QStringLiteral("rate_limited"));
        // This error is a sentence, not a code, and is passed on word for word.
        QTest::newRow("the service's own sentence")
            << 400 << QByteArray(R"({"error":"Paste a link or type some text"})")
            << "Paste a link or type some text";
    }
    void refusalReadsAsASentence()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        // Takes the place of the accepting answer from init, so it must be set before the program
        // starts and sends.
        m_service.route("POST", "/v1/saves", ScriptedResponse::json(status, answer));
        auto run = start({"https://example.com/page"});
        QCOMPARE(run->waitForExit(), 1);
        QCOMPARE(run->lastPhase(), QString("failed"));
        QCOMPARE(run->phases().last()["message"].toString(), message);
    }

    // What could not be read is named, with why, and nothing is sent.
    void unreadableInputSaysWhy_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("standardInput"); // a file, or "" for 2 MB through a pipe
        QTest::addColumn<QString>("message");
        // 1 MiB is 1,048,576 bytes, so the 2,000,000 bytes written below are well over it.
        const QString tooLarge = "it holds more than 1 MiB, the most that can be shared.";
        QTest::newRow("2 MB on standard input") << QStringList {} << ""
                                                << "Could not read standard input: " + tooLarge;
        // This input has no end. The row passes only if the program stops reading at the limit and
        // does not wait for the end.
        QTest::newRow("standard input from /dev/zero")
            << QStringList {} << "/dev/zero"
            << "Could not read standard input: " + tooLarge;
        // The same device given as a path is refused for its kind, not its size. The message names
        // just the last part of the path, "zero". Standard input is /dev/null, which ends at once.
        QTest::newRow("/dev/zero") << QStringList {"/dev/zero"} << "/dev/null"
                                   << "Could not read zero: it is not a regular file.";
        QTest::newRow("folder") << QStringList {"{home}/folder"} << "/dev/null"
                                << "Could not read folder: it is a folder, not a file.";
        QTest::newRow("file not in UTF-8")
            << QStringList {"{home}/latin1.txt"} << "/dev/null"
            << "Could not read latin1.txt: it is not UTF-8 text, the only kind that can be "
               "shared.";
    }
    void unreadableInputSaysWhy()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, standardInput);
        QFETCH(QString, message);
        QVERIFY(QDir(m_home->path()).mkdir("folder"));
        QFile latin1(m_home->filePath("latin1.txt"));
        QVERIFY(latin1.open(QIODevice::WriteOnly));
        // The single byte E9 would open a three-byte sequence in UTF-8, but nothing follows it, so
        // the file cannot be decoded.
        latin1.write("caf\xE9");
        latin1.close();
        for (QString &argument : arguments)
            argument.replace("{home}", m_home->path());

        // start() is not used here because standard input has to be redirected before the process
        // starts, and start() writes to a pipe.
        ShareRun run;
        run.process.setProcessEnvironment(environment("save"));
        if (!standardInput.isEmpty())
            run.process.setStandardInputFile(standardInput);
        run.process.start(shareProgram, arguments);
        QVERIFY(run.process.waitForStarted());
        if (standardInput.isEmpty()) {
            run.process.write(QByteArray(2 * 1000 * 1000, 'x'));
            run.process.closeWriteChannel();
        }
        QCOMPARE(run.waitForExit(), 1);
        QCOMPARE(run.lastPhase(), QString("failed"));
        QCOMPARE(run.phases().last()["message"].toString(), message);
        // Input that fails must not be sent in part, such as the first 1 MiB of the 2 MB.
        QCOMPARE(m_service.requestCount(), 0);
    }

    void helpPrintsTheUsage()
    {
        // --help counts even after an ordinary word, and the word is then not shared.
        auto run = start({"remember", "--help"});
        QCOMPARE(run->waitForExit(), 0);
        // The usage is plain text, not JSON, so the output is compared directly and not through
        // phases().
        QVERIFY2(run->output.startsWith("usage: mavix-share [--title TEXT]"),
                 run->output.constData());
        QVERIFY(run->output.contains("at most 1 MiB"));
        QCOMPARE(run->errors, QByteArray());
        // After "--" it is shared like any other word.
        run = start({"--", "--help"});
        QCOMPARE(run->waitForExit(), 0);
        // The service is not reset between the two runs, so a count of 1 also shows that the first
        // run sent nothing.
        QCOMPARE(m_service.requestCount(), 1);
        QCOMPARE(m_service.lastRequest().json().toObject().value("text"), QJsonValue("--help"));
    }

    void inputThatNeverEndsFailsAndTheProgramStillExits()
    {
        QProcessEnvironment custom = environment("save");
        custom.insert("MAVIX_SHARE_TEST_READ_SECONDS", "1");
        // The pipe stays open after the words, so the program never sees the end of its input and
        // has to give up by itself. The action comes from `custom`; the "save" passed here is not
        // used.
        auto run = start({"-"}, "the start of something", "save", false, custom);
        // Had the program hung, waitForExit would have given -1 after 30 seconds, so status 1
        // shows that it ended by itself.
        QCOMPARE(run->waitForExit(), 1);
        QCOMPARE(run->lastPhase(), QString("failed"));
        QCOMPARE(run->phases().last()["message"].toString(), ShareModel::readFailedText);
        QCOMPARE(run->process.state(), QProcess::NotRunning);
        QCOMPARE(m_service.requestCount(), 0);
    }

    // Qt's X11 platform takes "--title" out of the arguments as the application starts: the
    // program reads them first.
    void titleArrivesOnARealXServer()
    {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (xvfb.isEmpty())
            QSKIP("Xvfb is not installed");
        QProcess server;
        // With -displayfd 1 the server picks a free display and writes its number to standard
        // output, so a display already in use does not clash.
        server.start(xvfb, {"-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten", "tcp"});
        QVERIFY(server.waitForStarted());
        QByteArray display;
        // The number may arrive in pieces and is complete at the newline. The loop also ends when
        // nothing comes for 20 seconds or the server quits.
        while (!display.contains('\n') && server.waitForReadyRead(20000))
            display += server.readAllStandardOutput();
        QVERIFY2(!display.trimmed().isEmpty(), "Xvfb gave no display");

        // Cancelling leaves "ready" as the last phase, and that report carries the title and
        // address compared below.
        QProcessEnvironment custom = environment("cancel");
        custom.insert("QT_QPA_PLATFORM", "xcb");
        // For the output "99\n" this gives ":99".
        custom.insert("DISPLAY", ":" + QString::fromLatin1(display.trimmed()));
        auto run
            = start({"--title", "Page title", "https://example.com/x"}, {}, "cancel", true, custom);
        // The status is kept and the server stopped before any comparison, because a failing
        // QCOMPARE leaves the function at once.
        const int status = run->waitForExit();
        server.terminate();
        server.waitForFinished();
        QCOMPARE(status, 1);
        QCOMPARE(run->lastPhase(), QString("ready"));
        QCOMPARE(run->phases().last()["title"].toString(), QString("Page title"));
        QCOMPARE(run->phases().last()["url"].toString(), QString("https://example.com/x"));
        // operator[] on an object that is not const gives null for a missing key too, so this
        // holds whether "text" is null or left out.
        QVERIFY(run->phases().last()["text"].isNull());
    }
};

// The windows belong to the program under test, so this process needs no GUI application and no
// display of its own.
QTEST_GUILESS_MAIN(TestShareProcess)
#include "tst_shareprocess.moc"
