// The share program's model without widgets: the command line, the reading of what was shared,
// and the save at the stand-in service, with memory stores and a manual clock.

#include "share/sharedinput.h"
#include "share/sharemodel.h"
#include "share/sharereader.h"

#include "awaittask.h"
#include "clientfixture.h"
#include "gatedsessionstore.h"
#include "manualclock.h"

#include "client/keyringtimeout.h"
#include "core/deadline.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace mavix;
using namespace mavix::test;
using namespace std::chrono_literals;
using Phase = ShareModel::Phase;

// Feeds arguments and piped bytes through ShareCommandLine::parse into ShareModel::load, then
// calls save and finish and checks the phases, texts and requests that follow. ShareFixture joins
// a client for a scripted service, a manual clock and the model, and records each call of the
// finish handler; StandardInput supplies a real descriptor to read from. Time limits are met by
// advancing the clock, after a wait until something is sleeping on it or has started. The tests
// share a folder of sample files that initTestCase fills; the fixtures are made anew in each test
// or data row.
Q_DECLARE_METATYPE(mavix::SharedInput)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(mavix::test::ScriptedResponse)

namespace {

// Bytes waiting on a descriptor as standard input: a pipe that is closed after them, or one
// left open; large inputs come from a file, as "mavix-share < file" gives them.
class StandardInput
{
public:
    // Small inputs are written to the pipe in one go before anybody reads, so they must fit in its
    // buffer or the write would block; larger ones go to a file instead. In the file case closed
    // has no effect, since a regular file has its own end.
    explicit StandardInput(const QByteArray &bytes, bool closed = true)
    {
        // Exactly 16384 bytes still go through the pipe; 16385 take the file.
        if (bytes.size() > 16 * 1024) {
            m_file.open();
            m_file.write(bytes);
            m_file.flush();
            // The file is opened a second time because m_file's own position stands at the end
            // after the write, while a new descriptor starts at the first byte. The flush before
            // it is needed, as QTemporaryFile buffers what is written.
            m_read = ::open(QFile::encodeName(m_file.fileName()).constData(), O_RDONLY);
            return;
        }
        int ends[2];
        if (::pipe(ends) != 0)
            qFatal("no pipe");
        m_read = ends[0];
        m_write = ends[1];
        // With no bytes and the writing end closed, the reader meets the end of file at once.
        if (!bytes.isEmpty() && ::write(m_write, bytes.constData(), bytes.size()) != bytes.size())
            qFatal("the pipe took less");
        if (closed)
            closeWriting();
    }
    // Closes the reading end too, so the object must outlive any load that was given its
    // descriptor.
    ~StandardInput()
    {
        closeWriting();
        ::close(m_read);
    }
    int descriptor() const { return m_read; }
    // The exchange leaves -1 behind, so the call from the destructor after an earlier one does
    // nothing. A second close of the same number could hit a descriptor opened since.
    void closeWriting()
    {
        if (m_write >= 0)
            ::close(std::exchange(m_write, -1));
    }

private:
    QTemporaryFile m_file;
    int m_read = -1;
    // Stays -1 when the input comes from a file, which has no writing end to close.
    int m_write = -1;
};

// With "new" true the model reports savedNewText; the same answer with false leads to
// savedAgainText.
const QByteArray savedAnswer = "{\"item_id\":\"i1\",\"new\":true}";

// The order of the members matters: the model is built from client and clock, so both are declared
// before it and are destroyed after it.
struct ShareFixture
{
    // The model wants a shared pointer, but the client is a member of this fixture, hence the
    // deleter that does nothing; a normal one would delete memory it does not own. A null token
    // makes a fixture that is signed out.
    explicit ShareFixture(std::optional<QString> token = QStringLiteral("tok"))
        : client(std::move(token))
        , model(std::shared_ptr<APIClient>(&client.client, [](APIClient *) {}), clock)
    {
        // Each call adds an entry, so a test can tell both how often the work ended and whether it
        // was cancelled: {false} is one normal end, {true} one cancel.
        model.setFinishHandler([this](bool cancelled) { finished.append(cancelled); });
    }

    // A negative descriptor counts as a terminal for the parser. With 0 or above and no items
    // among the arguments, the parser adds standard input as the item to read. Returns once the
    // load has ended.
    void load(const QStringList &arguments, int standardInput = -1)
    {
        const ShareCommandLine line = ShareCommandLine::parse(arguments, standardInput < 0);
        await(model.load(line.input, standardInput));
    }

    ClientFixture client;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    ShareModel model;
    QList<bool> finished;
};

} // namespace

class TestShareModel : public QObject
{
    Q_OBJECT

private:
    // Filled once in initTestCase, which Qt Test runs ahead of the test functions and their data
    // functions.
    QTemporaryDir m_files;

    QString path(const QString &name) const { return m_files.filePath(name); }
    // "{dir}" in an argument stands for the folder of the test's files.
    QStringList withFolder(QStringList arguments) const
    {
        for (QString &argument : arguments)
            argument.replace(QLatin1String("{dir}"), m_files.path());
        return arguments;
    }
    // Loads the arguments, with piped on standard input unless it is null (a terminal).
    void loadWithInput(ShareFixture &f, const QStringList &arguments, const QByteArray &piped)
    {
        // Declared outside the condition so that the descriptor stays open until f.load has waited
        // for the reading to end. The test is for null, not for empty: QByteArray("") still makes
        // a pipe, one that ends at once.
        std::optional<StandardInput> input;
        if (!piped.isNull())
            input.emplace(piped);
        f.load(withFolder(arguments), input ? input->descriptor() : -1);
    }
    // A failed QVERIFY marks the test as failed but returns from this helper alone, not from its
    // caller. The bytes reach the disk when the QFile is destroyed at the end.
    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        writeFile("note.txt", "Some notes\nsecond line\n");
        writeFile("link.txt", "example.com/page\n");
        // The three bytes EF BB BF are the UTF-8 byte-order mark; the reading rows expect the text
        // without them.
        writeFile("bom.txt", "\xEF\xBB\xBFwith a mark");
        // The length is given because the array would otherwise end at the zero byte and hold
        // "ab", which is valid text.
        writeFile("binary.bin", QByteArray("ab\0cd", 5));
        // E9 opens a sequence of three bytes in UTF-8 and nothing follows it, so the bytes do not
        // decode.
        writeFile("latin1.txt", "caf\xE9");
        // This file and the next one mark the limit from both sides: one byte over must be
        // refused, exactly the limit must be read whole.
        writeFile("big.txt", QByteArray(ShareReading::inputLimit + 1, 'a'));
        writeFile("full.txt", QByteArray(ShareReading::inputLimit, 'a'));
        writeFile("blank.txt", " \n\t\n");
        // Opening a named pipe to read blocks until a writer comes, and none does, so a reader has
        // to look at the kind of file first.
        QVERIFY(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600) == 0);
    }

    void commandLine_data()
    {
        // The terminal column is what the parser is told about standard input. It makes a
        // difference when there are no items: false then yields a standard input item and true
        // yields nothing.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("terminal");
        QTest::addColumn<SharedInput>("expected");
        using K = SharedItem::Kind;
        QTest::newRow("link") << QStringList {"https://example.com/a?b=c"} << true
                              << SharedInput {{}, {{K::link, "https://example.com/a?b=c"}}};
        QTest::newRow("link in capitals") << QStringList {"HTTP://EXAMPLE.COM"} << true
                                          << SharedInput {{}, {{K::link, "HTTP://EXAMPLE.COM"}}};
        QTest::newRow("link with white space is a text")
            << QStringList {"https://a b"} << true << SharedInput {{}, {{K::text, "https://a b"}}};
        QTest::newRow("other schemes are texts")
            << QStringList {"ftp://example.com"} << true
            << SharedInput {{}, {{K::text, "ftp://example.com"}}};
        // The address becomes a local path with its escapes decoded, so %20 turns into a space.
        // The file need not exist, unlike a plain path, which counts as a file when it is there
        // and as text when it is not.
        QTest::newRow("file address") << QStringList {"file:///tmp/x%20y.txt"} << true
                                      << SharedInput {{}, {{K::file, "/tmp/x y.txt"}}};
        QTest::newRow("existing path")
            << QStringList {"/"} << true << SharedInput {{}, {{K::file, "/"}}};
        QTest::newRow("missing path is a text") << QStringList {"/no/such/file"} << true
                                                << SharedInput {{}, {{K::text, "/no/such/file"}}};
        // Both spellings are accepted and the first title holds. "Two" is still taken as the value
        // of the second option, so it does not end up among the words.
        QTest::newRow("title forms") << QStringList {"--title=One", "--title", "Two", "hi"} << true
                                     << SharedInput {"One", {{K::text, "hi"}}};
        QTest::newRow("dash is standard input")
            << QStringList {"a", "-"} << true
            << SharedInput {{}, {{K::text, "a"}, {K::standardInput, {}}}};
        // The double dash ends the options, so "--title", "x" and "--help" are plain words here
        // and join into one text.
        QTest::newRow("after -- everything is an item")
            << QStringList {"--", "--title", "x", "--help"} << true
            << SharedInput {{}, {{K::text, "--title x --help"}}};
        QTest::newRow("words make one text")
            << QStringList {"remember", "to", "buy", "oat", "milk"} << true
            << SharedInput {{}, {{K::text, "remember to buy oat milk"}}};
        // "look" and "at this" are joined although a link stands between them, and the text takes
        // the place of "look": second, after standard input and before the link.
        QTest::newRow("words join where the first stands")
            << QStringList {"-", "look", "https://x.example", "at this"} << true
            << SharedInput {{},
                            {{K::standardInput, {}},
                             {K::text, "look at this"},
                             {K::link, "https://x.example"}}};
        // An empty or blank title is passed over, so the later "Real" can still become the title.
        QTest::newRow("an empty title is no title")
            << QStringList {"--title=", "--title", " ", "--title=Real", "hi"} << true
            << SharedInput {"Real", {{K::text, "hi"}}};
        QTest::newRow("no items, piped input")
            << QStringList {"--title", "T"} << false << SharedInput {"T", {{K::standardInput, {}}}};
        QTest::newRow("no items, terminal") << QStringList {} << true << SharedInput {};
        QTest::newRow("items, piped input unread")
            << QStringList {"x"} << false << SharedInput {{}, {{K::text, "x"}}};
    }
    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, terminal);
        QFETCH(SharedInput, expected);
        const ShareCommandLine line = ShareCommandLine::parse(arguments, terminal);
        QVERIFY(!line.error);
        QCOMPARE(line.input, expected);
    }

    void titleWithoutTextIsRefused()
    {
        // The option is the last argument, so there is no value for it to take.
        QVERIFY(ShareCommandLine::parse({"x", "--title"}, true).error);
    }

    void helpIsAnOption()
    {
        // The same word is an option before "--" and a text after it, so sharing the text "--help"
        // remains possible.
        QVERIFY(ShareCommandLine::parse({"x", "--help"}, true).help);
        const ShareCommandLine shared = ShareCommandLine::parse({"--", "--help"}, true);
        QVERIFY(!shared.help);
        QCOMPARE(shared.input.items, (QList<SharedItem> {{SharedItem::Kind::text, "--help"}}));
    }

    void reading_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("piped"); // null: standard input is a terminal
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<std::optional<QString>>("title");
        QTest::addColumn<std::optional<QString>>("url");
        QTest::addColumn<std::optional<QString>>("text");
        // What a failure says; ready rows have none.
        QTest::addColumn<QString>("message");
        using T = std::optional<QString>;
        // A null optional stands for a field the model leaves unset, which differs from a blank
        // one such as T(" ").
        const T none;
        const QByteArray terminal;
        const QString nothing = ShareModel::nothingToSaveText;
        // These are the ends of the failure messages; the rows put "Could not read", the name of
        // the file or "standard input", and a colon in front.
        const QString notText = "it is not UTF-8 text, the only kind that can be shared.";
        const QString tooLarge = "it holds more than 1 MiB, the most that can be shared.";

        QTest::newRow("link") << QStringList {"https://example.com/a"} << terminal << Phase::ready
                              << none << T("https://example.com/a") << none << QString();
        QTest::newRow("link as written")
            << QStringList {"HTTPS://Example.com/A"} << terminal << Phase::ready << none
            << T("HTTPS://Example.com/A") << none << QString();
        QTest::newRow("bare link text becomes the url")
            << QStringList {"  example.com/page\n"} << terminal << Phase::ready << none
            << T("https://example.com/page") << none << QString();
        // Without arguments the piped bytes are the item. A scheme that is present stays as typed,
        // capitals included.
        QTest::newRow("link-like text keeps its capital scheme")
            << QStringList {} << QByteArray("HTTP://Example.com/A\n") << Phase::ready << none
            << T("HTTP://Example.com/A") << none << QString();
        QTest::newRow("link-like text with a space stays text")
            << QStringList {"https://example.com x"} << terminal << Phase::ready << none << none
            << T("https://example.com x") << QString();
        QTest::newRow("two words stay text")
            << QStringList {"two words"} << terminal << Phase::ready << none << none
            << T("two words") << QString();
        QTest::newRow("text goes as read")
            << QStringList {"  padded \n"} << terminal << Phase::ready << none << none
            << T("  padded \n") << QString();
        QTest::newRow("first link wins")
            << QStringList {"https://one.example", "https://two.example"} << terminal
            << Phase::ready << none << T("https://one.example") << none << QString();
        // The link becomes the url although the words come first, and the words are still kept as
        // the text. Both are filled in, but a save with a url does not send the text.
        QTest::newRow("link and text")
            << QStringList {"words", "https://x.example"} << terminal << Phase::ready << none
            << T("https://x.example") << T("words") << QString();
        QTest::newRow("title with a link")
            << QStringList {"--title", "Page", "https://x.example"} << terminal << Phase::ready
            << T("Page") << T("https://x.example") << none << QString();
        QTest::newRow("text file") << QStringList {"{dir}/note.txt"} << terminal << Phase::ready
                                   << none << none << T("Some notes\nsecond line\n") << QString();
        QTest::newRow("file address")
            << QStringList {"file://{dir}/note.txt"} << terminal << Phase::ready << none << none
            << T("Some notes\nsecond line\n") << QString();
        QTest::newRow("file holding a link")
            << QStringList {"{dir}/link.txt"} << terminal << Phase::ready << none
            << T("https://example.com/page") << none << QString();
        QTest::newRow("byte-order mark dropped")
            << QStringList {"{dir}/bom.txt"} << terminal << Phase::ready << none << none
            << T("with a mark") << QString();
        QTest::newRow("file of the largest size")
            << QStringList {"{dir}/full.txt"} << terminal << Phase::ready << none << none
            << T(QString(ShareReading::inputLimit, 'a')) << QString();
        // A file is a source of text like the words are, so the first text that is not blank
        // settles it and the note goes unused.
        QTest::newRow("first text wins over a later file")
            << QStringList {"hello", "{dir}/note.txt"} << terminal << Phase::ready << none << none
            << T("hello") << QString();
        // One failure does not fail the load while something usable follows; the phase is ready
        // and the message stays empty.
        QTest::newRow("a failed file lets a later text through")
            << QStringList {"{dir}/binary.bin", "later"} << terminal << Phase::ready << none << none
            << T("later") << QString();
        QTest::newRow("standard input")
            << QStringList {} << QByteArray("piped text") << Phase::ready << none << none
            << T("piped text") << QString();
        QTest::newRow("dash reads standard input")
            << QStringList {"-"} << QByteArray("piped") << Phase::ready << none << none
            << T("piped") << QString();
        QTest::newRow("standard input after a text is not read")
            << QStringList {"first", "-"} << QByteArray("second") << Phase::ready << none << none
            << T("first") << QString();
        QTest::newRow("a blank text gives way to a later file")
            << QStringList {"  ", "{dir}/note.txt"} << terminal << Phase::ready << none << none
            << T("Some notes\nsecond line\n") << QString();
        // One space is put between the words and their own is kept, so "to" and " buy" end up two
        // spaces apart.
        QTest::newRow("words join with spaces")
            << QStringList {"remember", "to", " buy"} << terminal << Phase::ready << none << none
            << T("remember to  buy") << QString();
        QTest::newRow("a blank text gives way to standard input")
            << QStringList {" \n", "-"} << QByteArray("piped") << Phase::ready << none << none
            << T("piped") << QString();
        QTest::newRow("blank standard input gives way to a later file")
            << QStringList {"-", "{dir}/note.txt"} << QByteArray(" \n") << Phase::ready << none
            << none << T("Some notes\nsecond line\n") << QString();
        // At this size StandardInput uses a file, so the row covers the limit for a redirected
        // file rather than for a pipe.
        QTest::newRow("large standard input")
            << QStringList {} << QByteArray(ShareReading::inputLimit, 'b') << Phase::ready << none
            << none << T(QString(ShareReading::inputLimit, 'b')) << QString();

        // Nothing usable: a read that failed says why.
        QTest::newRow("binary file")
            << QStringList {"{dir}/binary.bin"} << terminal << Phase::failed << none << none << none
            << "Could not read binary.bin: " + notText;
        QTest::newRow("file not in UTF-8")
            << QStringList {"{dir}/latin1.txt"} << terminal << Phase::failed << none << none << none
            << "Could not read latin1.txt: " + notText;
        QTest::newRow("file over the limit")
            << QStringList {"{dir}/big.txt"} << terminal << Phase::failed << none << none << none
            << "Could not read big.txt: " + tooLarge;
        // A file address that cannot be read is reported as a file; it does not become the url.
        // The name in the message is the last part of the path, which happens to be "file".
        QTest::newRow("a file is never the link")
            << QStringList {"file:///no/such/file"} << terminal << Phase::failed << none << none
            << none << "Could not read file: there is no such file.";
        // The path ends in a slash, yet the message must carry the folder's own name and not an
        // empty one.
        QTest::newRow("folder") << QStringList {"{dir}/"} << terminal << Phase::failed << none
                                << none << none
                                << "Could not read " + QFileInfo(m_files.path()).fileName()
                + ": it is a folder, not a file.";
        QTest::newRow("named pipe is not read")
            << QStringList {"{dir}/fifo"} << terminal << Phase::failed << none << none << none
            << "Could not read fifo: it is not a regular file.";
        // The device yields bytes without end, so it must be refused by its kind and not by
        // reading up to the limit.
        QTest::newRow("device is not read")
            << QStringList {"/dev/zero"} << terminal << Phase::failed << none << none << none
            << "Could not read zero: it is not a regular file.";
        QTest::newRow("standard input over the limit")
            << QStringList {} << QByteArray(ShareReading::inputLimit + 1, 'b') << Phase::failed
            << none << none << none << "Could not read standard input: " + tooLarge;
        QTest::newRow("standard input not in UTF-8")
            << QStringList {} << QByteArray("caf\xE9") << Phase::failed << none << none << none
            << "Could not read standard input: " + notText;
        // Both files fail, but the message is that of the earlier one. The blank text between them
        // cannot be saved, so the phase is failed, yet it stays in the text field.
        QTest::newRow("the first failure is told")
            << QStringList {"{dir}/big.txt", " ", "{dir}/fifo"} << terminal << Phase::failed << none
            << none << T(" ") << "Could not read big.txt: " + tooLarge;
        QTest::newRow("blank text") << QStringList {" \n\t "} << terminal << Phase::failed << none
                                    << none << T(" \n\t ") << nothing;
        QTest::newRow("of two blank texts the first stays")
            << QStringList {" ", "{dir}/blank.txt"} << terminal << Phase::failed << none << none
            << T(" ") << nothing;
        QTest::newRow("blank file") << QStringList {"{dir}/blank.txt"} << terminal << Phase::failed
                                    << none << none << T(" \n\t\n") << nothing;
        // An empty array that is not null is a pipe without bytes. It was read, so the text is set
        // and empty, where a terminal leaves it unset.
        QTest::newRow("empty standard input") << QStringList {} << QByteArray("") << Phase::failed
                                              << none << none << T("") << nothing;
        // A title is kept for display but is not something to save by itself.
        QTest::newRow("title alone") << QStringList {"--title", "Only"} << terminal << Phase::failed
                                     << T("Only") << none << none << nothing;
        QTest::newRow("nothing") << QStringList {} << terminal << Phase::failed << none << none
                                 << none << nothing;
    }
    void reading()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, piped);
        QFETCH(Phase, phase);
        QFETCH(std::optional<QString>, title);
        QFETCH(std::optional<QString>, url);
        QFETCH(std::optional<QString>, text);
        QFETCH(QString, message);

        ShareFixture f;
        loadWithInput(f, arguments, piped);
        QCOMPARE(f.model.phase(), phase);
        QCOMPARE(f.model.message(), message);
        QCOMPARE(f.model.title(), title);
        QCOMPARE(f.model.url(), url);
        QCOMPARE(f.model.text(), text);
        // Loading sends nothing to the service, whatever the row; a request belongs to the save.
        QCOMPARE(f.client.service.requestCount(), 0);
    }

    // The first link wins, else the text; everything else shared is named, so nothing goes
    // silently.
    void whatTheSaveLeavesOutIsTold_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("piped"); // null: standard input is a terminal
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<QString>("leftOut");
        const QByteArray terminal;
        // The first file gives the text to save, so the other two are counted: three less one is
        // 2.
        QTest::newRow("three files")
            << QStringList {"{dir}/note.txt", "{dir}/bom.txt", "{dir}/link.txt"} << terminal
            << Phase::ready << "2 more files are not saved.";
        QTest::newRow("a link and a file")
            << QStringList {"https://example.org/x", "{dir}/note.txt"} << terminal << Phase::ready
            << "1 more file is not saved.";
        // The content of link.txt would pass as a link too, but a link given as such goes ahead of
        // it even from a later place. That is why a file, and not a link, is counted.
        QTest::newRow("a file holding a link, then a link")
            << QStringList {"{dir}/link.txt", "https://b.example"} << terminal << Phase::ready
            << "1 more file is not saved.";
        // The two words were joined by the parser, so they count as one text.
        QTest::newRow("a link and words")
            << QStringList {"https://x.example", "remember", "this"} << terminal << Phase::ready
            << "1 more text is not saved.";
        // Of the four items the first link is saved. The rest are counted by kind, in the order
        // file, link, text, whatever their order among the arguments.
        QTest::newRow("of each kind")
            << QStringList {"https://a.example", "{dir}/note.txt", "https://b.example", "hi"}
            << terminal << Phase::ready
            << "1 more file, 1 more link and 1 more text are not saved.";
        QTest::newRow("a file that could not be read")
            << QStringList {"{dir}/binary.bin", "later"} << terminal << Phase::ready
            << "1 more file is not saved.";
        // The bytes behind the dash are not read, yet they were shared, so they count as a text.
        QTest::newRow("standard input after a text")
            << QStringList {"first", "-"} << QByteArray("second") << Phase::ready
            << "1 more text is not saved.";
        QTest::newRow("blank words are nothing to lose")
            << QStringList {" ", "{dir}/note.txt"} << terminal << Phase::ready << "";
        QTest::newRow("one file") << QStringList {"{dir}/note.txt"} << terminal << Phase::ready
                                  << "";
        // When nothing can be saved there is nothing to leave out either; the failure message
        // speaks for the unread files.
        QTest::newRow("nothing to save") << QStringList {"{dir}/binary.bin", "{dir}/latin1.txt"}
                                         << terminal << Phase::failed << "";
    }
    void whatTheSaveLeavesOutIsTold()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, piped);
        QFETCH(Phase, phase);
        QFETCH(QString, leftOut);
        ShareFixture f;
        loadWithInput(f, arguments, piped);
        QCOMPARE(f.model.phase(), phase);
        QCOMPARE(f.model.leftOut(), leftOut);
    }

    void signedOutReadsAndSendsNothing()
    {
        // A fixture without a token: the load ends in signedOut before it takes over the link,
        // which is why the url is still unset below, and save does not leave that phase.
        ShareFixture f(std::nullopt);
        StandardInput input("never read", false);
        f.load({"https://example.com"}, input.descriptor());
        QCOMPARE(f.model.phase(), Phase::signedOut);
        QVERIFY(!f.model.url());
        f.model.save();
        QCOMPARE(f.model.phase(), Phase::signedOut);
        QCOMPARE(f.client.service.requestCount(), 0);
    }

    void keyringThatDoesNotAnswerFails()
    {
        GatedKeyringFixture keyring;
        ShareModel model(std::shared_ptr<APIClient>(&keyring.client, [](APIClient *) {}),
                         keyring.clock);
        auto loading = model.load(SharedInput {{}, {{SharedItem::Kind::link, "https://a.b"}}}, -1);
        // Time may move on once the load has asked the store for the session. Advanced earlier,
        // the clock could pass the limit before the wait for the keyring began.
        QTRY_COMPARE(keyring.store->callsStarted(), 1);
        keyring.clock->advance(GatedKeyringFixture::keyringLimit);
        await(std::move(loading));
        QCOMPARE(model.phase(), Phase::failed);
        QCOMPARE(model.message(), KeyringTimeout::message);
        // What was handed over is read for the preview all the same.
        QCOMPARE(model.url(), std::optional<QString>("https://a.b"));
        // A save from the failed phase does nothing, so no request goes out without a session.
        model.save();
        QCOMPARE(model.phase(), Phase::failed);
        QCOMPARE(keyring.service.requestCount(), 0);
    }

    void readingThatRunsOutOfTimeFails()
    {
        ShareFixture f;
        StandardInput input("part of it", false); // never closed
        // The dash asks for standard input by name, so it is read although the parser is told of a
        // terminal.
        const ShareCommandLine line = ShareCommandLine::parse({"--title", "T", "-"}, true);
        auto loading = f.model.load(line.input, input.descriptor());
        // Waits until the limit is set on the clock. The steps below then meet it exactly: after
        // 14999 ms the model is still loading, and 1 ms more makes the 15 s.
        QTRY_COMPARE(f.clock->sleeping(), 1);
        f.clock->advance(14999ms);
        QCOMPARE(f.model.phase(), Phase::loading);
        f.clock->advance(1ms);
        await(std::move(loading));
        QCOMPARE(f.model.phase(), Phase::failed);
        QCOMPARE(f.model.message(), ShareModel::readFailedText);
        // What was collected is dropped as a whole: neither the title from the command line nor
        // the bytes that did arrive are shown.
        QVERIFY(!f.model.title());
        QVERIFY(!f.model.text());
    }

    void saveCarriesWhatWasShared_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QJsonObject>("sent");
        // Sent with each save in these rows. The test compares the whole body, so a field too many
        // fails it just as a missing one does.
        const QJsonObject common {{"source", "app"},
                                  {"context", "share"},
                                  {"surface", "share-sheet"},
                                  {"client", "mac"},
                                  {"client_version", "1.4 (7)"}};
        // Lays the row's fields over a copy of the common ones; common itself is not changed.
        const auto with = [&common](const QJsonObject &fields) {
            QJsonObject body = common;
            for (auto it = fields.begin(); it != fields.end(); ++it)
                body.insert(it.key(), it.value());
            return body;
        };
        // The title stays on the computer: the expected body has the url and the note but no
        // title.
        QTest::newRow("link with note")
            << QStringList {"--title", "Never sent", "https://example.com/a"} << "because"
            << with({{"url", "https://example.com/a"}, {"note", "because"}});
        // An empty note leaves the field out of the body, while the single space in the last row
        // is sent as it is.
        QTest::newRow("link, text left out") << QStringList {"words", "https://x.example"} << ""
                                             << with({{"url", "https://x.example"}});
        QTest::newRow("text as read")
            << QStringList {"  two words\n"} << "" << with({{"text", "  two words\n"}});
        QTest::newRow("bare link as url")
            << QStringList {"example.com/p"} << " "
            << with({{"url", "https://example.com/p"}, {"note", " "}});
    }
    void saveCarriesWhatWasShared()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, note);
        QFETCH(QJsonObject, sent);
        ShareFixture f;
        f.client.service.route("POST", "/v1/saves", ScriptedResponse::json(200, savedAnswer));
        f.load(arguments);
        f.model.setNote(note);
        f.model.save();
        // The phase changes within the call to save, before the event loop runs again; the answer
        // arrives later and needs the wait.
        QCOMPARE(f.model.phase(), Phase::saving);
        QTRY_COMPARE(f.model.phase(), Phase::done);
        const RecordedRequest request = f.client.service.lastRequest();
        QCOMPARE(request.target, QByteArray("/v1/saves"));
        // The token is the one ShareFixture puts in the session by default.
        QCOMPARE(request.header("Cookie"), QByteArray("mavix_session=tok"));
        QCOMPARE(request.json().toObject(), sent);
    }

    void savesShowTheirTextAndCompleteOnce_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("new") << savedAnswer << ShareModel::savedNewText;
        QTest::newRow("again") << QByteArray("{\"item_id\":\"i1\",\"new\":false}")
                               << ShareModel::savedAgainText;
    }
    void savesShowTheirTextAndCompleteOnce()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        ShareFixture f;
        f.client.service.route("POST", "/v1/saves", ScriptedResponse::json(200, answer));
        f.load({"https://example.com"});
        f.model.save();
        QTRY_COMPARE(f.model.phase(), Phase::done);
        QCOMPARE(f.model.message(), message);
        // The sleep that starts after the save keeps its result on show. It lasts 900 ms: after
        // 899 ms the handler has not been called, and 1 ms later it is, with false for not
        // cancelled.
        QTRY_COMPARE(f.clock->sleeping(), 1);
        f.clock->advance(899ms);
        QVERIFY(f.finished.isEmpty());
        f.clock->advance(1ms);
        QCOMPARE(f.finished, QList<bool> {false});
        // Done is final: nothing more is sent and the work ends only once.
        f.model.save();
        // The work has already ended, so this cancel must not add a second entry to the list.
        f.model.finish(true);
        QCOMPARE(f.finished, QList<bool> {false});
        QCOMPARE(f.model.phase(), Phase::done);
        QCOMPARE(f.client.service.requestCount(), 1);
    }

    void aSecondSaveOrFinishDoesNothing()
    {
        ShareFixture f;
        // The delay keeps the first save under way while the second save, the later note and both
        // calls of finish come in.
        f.client.service.route("POST", "/v1/saves",
                               ScriptedResponse::json(200, savedAnswer).withDelay(200ms));
        f.load({"https://example.com"});
        f.model.setNote("first");
        f.model.save();
        f.model.save();
        // What is typed once the save has started is not sent.
        f.model.setNote("typed later");
        f.model.finish(true);
        f.model.finish(false);
        // The first finish counts and the second is dropped. The cancel does not stop the save,
        // which still runs on to done.
        QCOMPARE(f.finished, QList<bool> {true});
        QTRY_COMPARE(f.model.phase(), Phase::done);
        QCOMPARE(f.client.service.requestCount(), 1);
        // The note was taken when save was called, so the later text is not in the body.
        QCOMPARE(f.client.service.lastRequest().json()["note"].toString(), QString("first"));
        // The completion after a cancel is ignored.
        QTRY_COMPARE(f.clock->sleeping(), 1);
        // The 900 ms pause runs out as after any save, but its own finish finds the work ended and
        // adds no false to the list.
        f.clock->advance(900ms);
        QCOMPARE(f.finished, QList<bool> {true});
    }

    void unauthorisedSaveSignsOut()
    {
        ShareFixture f;
        // The cache is filled first, so that finding it empty afterwards shows that the sign-out
        // cleared it.
        f.client.fillCache();
        f.client.service.route("POST", "/v1/saves",
                               ScriptedResponse::json(401, QByteArray("{\"error\":\"nope\"}")));
        f.load({"https://example.com"});
        f.model.save();
        QTRY_COMPARE(f.model.phase(), Phase::signedOut);
        QCOMPARE(f.model.message(), QString());
        // A 401 ends the session on this computer as well: the stored session goes along with the
        // cache, and the finish handler is not called.
        QVERIFY(!f.client.store->load());
        QVERIFY(f.client.cacheIsEmpty());
        QVERIFY(f.finished.isEmpty());
    }

    void failedSavesShowTheirText_data()
    {
        QTest::addColumn<ScriptedResponse>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("service message")
            << ScriptedResponse::json(500, QByteArray("{\"error\":\"Library is full\"}"))
            << "Library is full";
        // The status is 200, but the body has no item id and "new" is a number, so it does not
        // count as saved. An empty message column means that the test asks for some text without
        // fixing its words.
        QTest::newRow("not a save result")
            << ScriptedResponse::json(200, QByteArray("{\"new\":1}")) << "";
    }
    void failedSavesShowTheirText()
    {
        QFETCH(ScriptedResponse, answer);
        QFETCH(QString, message);
        ShareFixture f;
        f.client.service.route("POST", "/v1/saves", answer);
        f.load({"https://example.com"});
        f.model.save();
        QTRY_COMPARE(f.model.phase(), Phase::failed);
        if (!message.isEmpty())
            QCOMPARE(f.model.message(), message);
        QVERIFY(!f.model.message().isEmpty());
        // Failed is final for the save: another call sends nothing, so the service still counts
        // one request.
        f.model.save();
        QCOMPARE(f.model.phase(), Phase::failed);
        QCOMPARE(f.client.service.requestCount(), 1);
        QVERIFY(f.finished.isEmpty());
    }

    void saveWithoutServiceFails()
    {
        ShareFixture f;
        const QUrl gone = closedServiceURL();
        // This model has a client of its own for the other address; the fixture lends it the
        // session, the device store and the clock. The load can still succeed, as it needs the
        // session but not the service.
        ShareModel model(
            std::make_shared<APIClient>(gone, f.client.store, std::nullopt, f.client.deviceStore),
            f.clock);
        await(model.load(SharedInput {{}, {{SharedItem::Kind::text, "words"}}}, -1));
        model.save();
        QTRY_COMPARE(model.phase(), Phase::failed);
        QVERIFY(!model.message().isEmpty());
    }

    void saveThatRunsOutOfTimeFails()
    {
        ShareFixture f;
        // The answer is held back for longer than the test waits, so the save can end through the
        // clock alone.
        f.client.service.route("POST", "/v1/saves",
                               ScriptedResponse::json(200, savedAnswer).withDelay(30s));
        f.load({"https://example.com"});
        f.model.save();
        // The request must have arrived and the limit must be set before the clock moves, so that
        // the 15 s pass during the save itself.
        QVERIFY(f.client.service.waitForRequests(1));
        QTRY_COMPARE(f.clock->sleeping(), 1);
        f.clock->advance(15s);
        QTRY_COMPARE(f.model.phase(), Phase::failed);
        QCOMPARE(f.model.message(), DeadlineExceeded::message());
    }

    // The window redraws its note field and phase from these signals: an unchanged note is no
    // change, and a load moves the phase once.
    void theNoteAndPhaseNotifyOnlyChanges()
    {
        ShareFixture f;
        QSignalSpy notes(&f.model, &ShareModel::noteChanged);
        QSignalSpy phases(&f.model, &ShareModel::phaseChanged);
        f.model.setNote("a");
        f.model.setNote("a");
        // The two calls carry the same note, so the second gives no signal.
        QCOMPARE(notes.size(), 1);
        f.load({"x"});
        // The load goes to ready in one signal, without a separate one for its start.
        QCOMPARE(phases.size(), 1);
    }
};

// The model needs an event loop but no widgets, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestShareModel)
#include "tst_sharemodel.moc"
