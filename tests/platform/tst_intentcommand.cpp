// Intents from the command line: reading the words after "intent" against the descriptions,
// the result as plain text and JSON, and the exit status of a run.

#include "awaittask.h"

#include "intents/intentcommand.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <stdexcept>

using namespace mavix;

namespace {

// Returns what it was given, with several values joined by "|", so a test can read from the result
// how the words were understood.
QCoro::Task<IntentResult> echoArguments(IntentArguments arguments)
{
    IntentEntity entity;
    for (const QString name : {"url", "note", "keyword", "id"})
        entity.fields.append({name, name, arguments.list(name).join(QLatin1Char('|'))});
    co_return IntentResult::one(QStringLiteral("Echo."), entity);
}

QCoro::Task<IntentResult> failing(IntentArguments)
{
    // The co_return below is never reached, but it makes this a coroutine. Without it the
    // exception would leave the call itself instead of coming out when the task is awaited.
    throw std::runtime_error("The service is away");
    co_return IntentResult::empty();
}

// One intent has a parameter of each type the tests read, with just the link required and a
// default on the flag; the other intent fails when run. A parameter lists its name, title,
// description, type, whether it is required and its default.
IntentCatalog testCatalog()
{
    IntentCatalog catalog;
    catalog.appName = QStringLiteral("Mavix");
    catalog.intents = {
        {{"save-link",
          "Save Link to Mavix",
          "Save {url} to Mavix",
          {{"url", "Link", std::nullopt, IntentValueType::link, true, std::nullopt},
           {"note", "Note", QStringLiteral("Why you are saving it."), IntentValueType::text, false,
            std::nullopt},
           {"keyword", "Keywords only", QStringLiteral("Match every word."), IntentValueType::flag,
            false, QStringLiteral("false")},
           {"id", "Item", std::nullopt, IntentValueType::items, false, std::nullopt}}},
         echoArguments},
        {{"fail", "Fail", {}, {}, true}, failing},
    };
    // "{app}" is filled in with appName, so the phrase is shown as "Fail Mavix".
    catalog.shortcuts = {{"fail", {"Fail {app}"}, "Fail", "xmark"}};
    return catalog;
}

// Runs one command to its end and returns the exit status with both outputs. The catalogue is a
// temporary that lives until the full expression ends, and because the wait is part of that
// expression, it is still there while the coroutine runs.
IntentRun run(const QStringList &words)
{
    return mavix::test::await(runIntentCommand(words, testCatalog(), [](std::exception_ptr e) {
        try {
            // An exception_ptr can't be looked into directly; throwing it again is the way to get
            // at its text.
            std::rethrow_exception(e);
        } catch (const std::exception &error) {
            return QString::fromUtf8(error.what());
        }
    }));
}

// Output that isn't a JSON object gives an empty object, so a test then fails on the missing
// values.
QJsonObject jsonOutput(const IntentRun &run)
{
    return QJsonDocument::fromJson(run.output).object();
}

} // namespace

class TestIntentCommand : public QObject
{
    Q_OBJECT

private slots:
    void valuesAreReadByType_data()
    {
        QTest::addColumn<QStringList>("words");
        // The four values joined by " / ", with nothing between the separators for an empty one.
        // "/  / false / " therefore means no note, the flag false and no ids.
        QTest::addColumn<QString>("expected"); // url / note / keyword / id

        const QString url = QStringLiteral("https://example.com/a?b=c");
        QTest::newRow("required only, default filled in")
            << QStringList {"save-link", "--url", url} << url + " /  / false / ";
        QTest::newRow("bare flag means true")
            << QStringList {"save-link", "--url", url, "--keyword"} << url + " /  / true / ";
        // The word after a flag is taken as its value when it is one, so "false" here is not a
        // stray word.
        QTest::newRow("flag with its value")
            << QStringList {"save-link", "--keyword", "false", "--url", url}
            << url + " /  / false / ";
        // The option ends at the first "="; later ones belong to the value, both in the note "a=b"
        // and in the link's own "b=c".
        QTest::newRow("inline value")
            << QStringList {"save-link", "--url=" + url, "--note=a=b"} << url + " / a=b / false / ";
        // A text option takes the next word whatever it looks like. "--keyword" becomes the note,
        // and the flag keeps its default of false.
        QTest::newRow("value that looks like an option")
            << QStringList {"save-link", "--url", url, "--note", "--keyword"}
            << url + " / --keyword / false / ";
        // An items option takes words up to the next option, and giving it again adds to the list:
        // a and b, then c.
        QTest::newRow("several ids, twice")
            << QStringList {"save-link", "--url", url, "--id", "a", "b", "--id", "c"}
            << url + " /  / false / a|b|c";
        QTest::newRow("outer spaces kept")
            << QStringList {"save-link", "--url", url, "--note", "  two  "}
            << url + " /   two   / false / ";
    }
    void valuesAreReadByType()
    {
        QFETCH(QStringList, words);
        QFETCH(QString, expected);
        // Added last, this also tests where values end: after "--id c" it must not be read as an
        // id, nor after a bare "--keyword" as the flag's value.
        const IntentRun result = run(words << "--json");
        QCOMPARE(result.exitCode, 0);
        const QJsonObject value = jsonOutput(result).value("value").toObject();
        const QStringList got {value["url"].toString(), value["note"].toString(),
                               value["keyword"].toString(), value["id"].toString()};
        QCOMPARE(got.join(" / "), expected);
    }

    void usageErrorsExitWithTwo_data()
    {
        // The second column is a part of the message, not the whole of it, as the check looks for
        // it within the error output.
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("message");

        QTest::newRow("nothing") << QStringList {} << "Name an intent";
        QTest::newRow("unknown intent") << QStringList {"fly"} << "There is no intent \"fly\"";
        QTest::newRow("missing required") << QStringList {"save-link"} << "--url is required.";
        QTest::newRow("relative link")
            << QStringList {"save-link", "--url", "example.com/a"} << "absolute URL";
        // The space isn't trimmed away, so the link counts as malformed.
        QTest::newRow("link with spaces around")
            << QStringList {"save-link", "--url", " https://example.com"} << "absolute URL";
        QTest::newRow("unknown option")
            << QStringList {"save-link", "--colour", "red"} << "has no option \"--colour\"";
        QTest::newRow("stray word")
            << QStringList {"save-link", "https://example.com"} << "Unexpected";
        // The word in the message comes from the parameter's type: a link here, an item id further
        // down.
        QTest::newRow("option without value")
            << QStringList {"save-link", "--url"} << "--url needs a link.";
        QTest::newRow("flag with another word")
            << QStringList {"save-link", "--url=https://a.b", "--keyword=maybe"}
            << "--keyword is true or false.";
        QTest::newRow("empty item id")
            << QStringList {"save-link", "--url=https://a.b", "--id", ""} << "needs an item id";
        // The line break in the expected text makes sure that the message ends there.
        QTest::newRow("ids option without an id")
            << QStringList {"save-link", "--url=https://a.b", "--id"}
            << "--id needs at least one item id.\n";
    }
    void usageErrorsExitWithTwo()
    {
        QFETCH(QStringList, words);
        QFETCH(QString, message);
        const IntentRun result = run(words);
        QCOMPARE(result.exitCode, 2);
        // A usage error leaves the normal output empty, so a script that reads it doesn't take a
        // message for a result.
        QVERIFY(result.output.isEmpty());
        QVERIFY2(result.error.contains(message.toUtf8()), result.error.constData());
    }

    void failureExitsWithOneAndItsText()
    {
        const IntentRun result = run({"fail"});
        // Status 1 is for an intent that ran and failed, 2 for words that couldn't be understood.
        // The text is the one the handler in run() returned, with a line break added.
        QCOMPARE(result.exitCode, 1);
        QVERIFY(result.output.isEmpty());
        QCOMPARE(result.error, QByteArray("The service is away\n"));
    }

    void listAndHelpDescribeEveryParameter()
    {
        const IntentRun list = run({"--list"});
        QCOMPARE(list.exitCode, 0);
        QVERIFY(list.output.contains("save-link"));
        QVERIFY(list.output.contains("Save Link to Mavix"));
        QVERIFY(list.output.contains("\"Fail Mavix\""));

        const QJsonObject listJson = jsonOutput(run({"--list", "--json"}));
        QCOMPARE(listJson["intents"].toArray().size(), 2);
        const QJsonObject first = listJson["intents"].toArray().first().toObject();
        // In a summary a parameter's name in braces is replaced by its title in angle brackets:
        // "{url}" becomes "<Link>".
        QCOMPARE(first["summary"].toString(), "Save <Link> to Mavix");
        // Parameters keep the catalogue's order, so the third is the flag.
        const QJsonObject keyword = first["parameters"].toArray().at(2).toObject();
        // Compared as a whole object, so an added or renamed key fails here too.
        QCOMPARE(keyword,
                 QJsonObject({{"name", "keyword"},
                              {"title", "Keywords only"},
                              {"description", "Match every word."},
                              {"type", "flag"},
                              {"required", false},
                              {"default", "false"}}));
        QCOMPARE(listJson["shortcuts"].toArray().first()["phrases"].toArray().first().toString(),
                 "Fail Mavix");

        const IntentRun help = run({"save-link", "--help"});
        QCOMPARE(help.exitCode, 0);
        // In the usage line a required option stands bare and an optional one in square brackets.
        // The description follows the title, and then comes "Required." or the default.
        for (const char *text :
             {"mavix intent save-link --url URL [--note TEXT]", "Link. Required.",
              "Note. Why you are saving it.", "Keywords only. Match every word. Default: false."})
            QVERIFY2(help.output.contains(text), text);
        QCOMPARE(jsonOutput(run({"save-link", "--help", "--json"}))["title"].toString(),
                 "Save Link to Mavix");
    }

    void helpExitsWithZero_data()
    {
        QTest::addColumn<QStringList>("words");
        // Pieces that must appear somewhere in the output; the rest of the text is free to change.
        QTest::addColumn<QStringList>("printed");
        const QStringList usage {"usage: mavix intent NAME [--OPTION VALUE]... [--json]\n",
                                 "mavix intent NAME --help",
                                 "mavix intent --list",
                                 "save-link",
                                 "Save Link to Mavix",
                                 "\"Fail Mavix\""};
        QTest::newRow("help") << QStringList {"--help"} << usage;
        // With "--json" the help without a name turns into the catalogue as compact JSON, with no
        // space after the colon.
        QTest::newRow("help, then json")
            << QStringList {"--help", "--json"} << QStringList {"{\"intents\":["};
        // Help wins in either position: the name after it picks the intent to describe and doesn't
        // run it, so the missing "--url" is no error.
        QTest::newRow("help before a name")
            << QStringList {"--help", "save-link"}
            << QStringList {"mavix intent save-link --url URL [--note TEXT]"};
        QTest::newRow("help after a name")
            << QStringList {"save-link", "--help"}
            << QStringList {"mavix intent save-link --url URL [--note TEXT]"};
    }
    void helpExitsWithZero()
    {
        QFETCH(QStringList, words);
        QFETCH(QStringList, printed);
        const IntentRun result = run(words);
        QCOMPARE(result.exitCode, 0);
        QVERIFY(result.error.isEmpty());
        for (const QString &text : printed)
            QVERIFY2(result.output.contains(text.toUtf8()), qPrintable(text));
    }

    void plainTextCannotDriveTheTerminal()
    {
        // Escape, bell, the one-character form of the escape sequence (U+009B) and carriage return
        // each become one replacement character, while the tab stays. The rest of a sequence, such
        // as "[31m", is left as harmless text. The field without a value gets no line.
        IntentEntity entity {{{"title", "Title", QString("Red\x1b[31m\x07 \u009b2J\tend\r")},
                              {"site", "Site", std::nullopt}}};
        const QString text = IntentResult::one(QStringLiteral("Found 1 item."), entity).plainText();
        QCOMPARE(text,
                 QString("Found 1 item.\n\nTitle: Red\uFFFD[31m\uFFFD \uFFFD2J\tend\uFFFD\n"));
    }

    void jsonShowsDialogAndValue()
    {
        // A null value means the intent returns none, while an empty array means a list in which
        // nothing was found, so a script can tell the two apart.
        QCOMPARE(IntentResult::said("Nothing to save.").toJson(),
                 QJsonObject({{"dialog", "Nothing to save."}, {"value", QJsonValue()}}));
        QCOMPARE(IntentResult::list(std::nullopt, {}).toJson(),
                 QJsonObject({{"dialog", QJsonValue()}, {"value", QJsonArray()}}));
        QVERIFY(IntentResult::empty().plainText().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestIntentCommand)
#include "tst_intentcommand.moc"
