// Two instance objects on one socket in a temporary folder: the later start hands its link to
// the running one, whose inbox gets it.

#include "scopedenvironment.h"

#include "instance/instanceforwarder.h"
#include "instance/instancehandover.h"
#include "instance/singleinstance.h"

#include "appcore/deeplinkinbox.h"
#include "client/cache.h"
#include "core/mavixconfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace mavix;
using mavix::test::ScopedEnvironment;

namespace {

const QUrl origin(QStringLiteral("https://mavix.example"));

// The link parked in the process's inbox is this one. Compared without an optional of it:
// GCC's -O1 warns of an uninitialised member when a temporary link is wrapped in one.
bool parkedIs(const DeepLink &link)
{
    const std::optional<DeepLink> parked = DeepLinkInbox::shared().parked();
    return parked && *parked == link;
}

// A running instance whose links go to the process's inbox.
struct Running
{
    Running(const QString &path, const QStringList &lockPaths)
        : instance(origin, path, lockPaths)
    {
        QObject::connect(&instance, &SingleInstance::linkReceived,
                         [](const DeepLink &link) { DeepLinkInbox::shared().deliver(link); });
    }
    SingleInstance instance;
    QSignalSpy activations {&instance, &SingleInstance::activationRequested};
    QSignalSpy trayWindows {&instance, &SingleInstance::trayWindowRequested};
};

constexpr uid_t nobody = 65534;

// A listener of another user on `path`: a child process that drops to `nobody`, listens,
// answers one connection with an acknowledgement and reports how many bytes it was sent.
// Only async-signal-safe calls after the fork.
class ForeignListener
{
public:
    explicit ForeignListener(const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        int ready[2];
        int report[2];
        if (::pipe(ready) != 0 || ::pipe(report) != 0)
            return;
        m_child = ::fork();
        if (m_child == 0) {
            if (::setgid(nobody) != 0 || ::setuid(nobody) != 0)
                ::_exit(2);
            const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path, name.constData(),
                        std::min<size_t>(name.size(), sizeof address.sun_path - 1));
            if (::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
                || ::listen(server, 1) != 0)
                ::_exit(3);
            (void)!::write(ready[1], "r", 1);
            const int connection = ::accept(server, nullptr, nullptr);
            (void)!::send(connection, "\x06", 1, MSG_NOSIGNAL);
            int received = 0;
            char buffer[256];
            for (ssize_t n; (n = ::read(connection, buffer, sizeof buffer)) > 0;)
                received += int(n);
            (void)!::write(report[1], &received, sizeof received);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(report[1]);
        char byte = 0;
        m_listening = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        m_report = report[0];
    }
    ~ForeignListener()
    {
        if (m_child > 0) {
            ::kill(m_child, SIGKILL);
            ::waitpid(m_child, nullptr, 0);
        }
        if (m_report >= 0)
            ::close(m_report);
    }
    bool listening() const { return m_listening; }
    // The bytes the listener was sent before the connection closed.
    int bytesReceived()
    {
        int received = -1;
        if (::read(m_report, &received, sizeof received) != sizeof received)
            return -1;
        return received;
    }

private:
    pid_t m_child = -1;
    int m_report = -1;
    bool m_listening = false;
};

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void laterStartForwardsItsLink();
    void textThatIsNoLinkIsRefused_data();
    void textThatIsNoLinkIsRefused();
    void theRunningInstanceRefusesWhatIsNoLink();
    void aFrameLeftUnconfirmedIsWithdrawn();
    void aLockHolderWithAnotherSocketFolderTakesTheLink();
    void emptyMessageAsksForTheWindow();
    void trayWindowRequestOpensTheTrayWindow();
    void socketIsForItsOwnerOnly();
    void staleSocketIsReplaced();
    void oversizedMessageIsDropped();
    void aLockHeldPastTheTimeoutRefuses();
    void aLockPlaceThatCannotBeMadeIsPassedOver();
    void theLockLiesBesideTheCache();
    void noPlaceForTheLockIsNoRunningInstance();
    void everySenderFindsTheInstanceByItsLock();
    void socketFolderIsPrivate_data();
    void socketFolderIsPrivate();
    void anotherUsersListenerGetsNothing();
    void aForwardedStartCarriesItsToken_data();
    void aForwardedStartCarriesItsToken();
    void theTokenComesFromTheStartsEnvironment();
    void tokenFieldsAtTheSocket();

private:
    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(QStringLiteral("mavix.instance")); }
    QStringList lockPaths() const { return {m_dir.filePath(QStringLiteral("instance.lock"))}; }
    // A frame written by hand to the running instance; its one-byte answer.
    QByteArray answerTo(QLocalSocket &socket, const QByteArray &payload) const;
};

void TestSingleInstance::init()
{
    DeepLinkInbox::shared().takeParked();
}

// The first place of the lock is the cache's own folder, so every start of the user meets it
// whatever runtime folder its environment names.
void TestSingleInstance::theLockLiesBesideTheCache()
{
    QTemporaryDir home;
    const ScopedEnvironment caches("XDG_CACHE_HOME", QFile::encodeName(home.path()));
    const Cache cache;
    QVERIFY(cache.dir().startsWith(home.path() + QLatin1Char('/')));
    QCOMPARE(InstanceLock::defaultPaths().value(0),
             QFileInfo(cache.dir()).path() + QStringLiteral("/instance.lock"));
}

void TestSingleInstance::laterStartForwardsItsLink()
{
    Running first(path(), lockPaths());
    QCOMPARE(first.instance.start(std::nullopt), SingleInstance::Role::primary);
    QCOMPARE(first.activations.size(), 1);

    const DeepLink link(DeepLink::Item {QStringLiteral("it em/1")});
    SingleInstance second(origin, path(), lockPaths());
    QCOMPARE(second.start(link.urlText()), SingleInstance::Role::forwarded);
    QTRY_VERIFY(parkedIs(link));
    QVERIFY(!second.isListening());

    // The service's own web links count too.
    SingleInstance third(origin, path(), lockPaths());
    QCOMPARE(third.start(QStringLiteral("https://mavix.example/item/abc")),
             SingleInstance::Role::forwarded);
    QTRY_VERIFY(parkedIs(DeepLink(DeepLink::Item {QStringLiteral("abc")})));
}

QByteArray TestSingleInstance::answerTo(QLocalSocket &socket, const QByteArray &payload) const
{
    QByteArray header(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(payload.size()), header.data());
    socket.connectToServer(path());
    if (!socket.waitForConnected(2000))
        return {};
    socket.write(header + payload);
    if (!QTest::qWaitFor([&] { return socket.bytesAvailable() > 0; }))
        return {};
    return socket.read(1);
}

void TestSingleInstance::textThatIsNoLinkIsRefused_data()
{
    QTest::addColumn<QString>("message");
    QTest::newRow("plain text") << QStringLiteral("hello there");
    QTest::newRow("another site") << QStringLiteral("https://evil.example/item/abc");
    QTest::newRow("a file") << QStringLiteral("file:///etc/passwd");
    QTest::newRow("a path") << QStringLiteral("/etc/passwd");
    QTest::newRow("a command") << QStringLiteral("--help");
    QTest::newRow("a link to no place") << QStringLiteral("mavix://nowhere/at/all");
    QTest::newRow("a broken escape") << QStringLiteral("mavix://item/%zz");
    QTest::newRow("a dot for an item") << QStringLiteral("mavix://item/..");
}

// The later start says so and does not run on; the running instance gets nothing.
void TestSingleInstance::textThatIsNoLinkIsRefused()
{
    QFETCH(QString, message);
    Running first(path(), lockPaths());
    QCOMPARE(first.instance.start(std::nullopt), SingleInstance::Role::primary);

    SingleInstance second(origin, path(), lockPaths());
    QCOMPARE(second.start(message), SingleInstance::Role::refused);
    QCOMPARE(second.errorText(), SingleInstance::notARequestText(origin));
    QVERIFY(!second.isListening());
    QCOMPARE(DeepLinkInbox::shared().parked(), std::nullopt);
    QCOMPARE(first.activations.size(), 1);
    QCOMPARE(first.trayWindows.size(), 0);
}

// Another sender (an intent, a widget) whose text is no link gets a refusal, not an
// acknowledgement, and nothing happens.
void TestSingleInstance::theRunningInstanceRefusesWhatIsNoLink()
{
    Running first(path(), lockPaths());
    QCOMPARE(first.instance.start(std::nullopt), SingleInstance::Role::primary);
    QLocalSocket socket;
    QCOMPARE(answerTo(socket, "mavix://bogus/thing"), QByteArray(1, SingleInstance::refusal));
    QTRY_COMPARE(socket.state(), QLocalSocket::UnconnectedState);
    QCOMPARE(InstanceForwarder::deliver(QStringLiteral("not a link at all"), path(),
                                        std::chrono::seconds(3)),
             Delivery::refused);
    QCOMPARE(DeepLinkInbox::shared().parked(), std::nullopt);
    QCOMPARE(first.activations.size(), 1);
}

// A sender whose wait ended before the acknowledgement came never confirms: the running
// instance drops the frame it acknowledged.
void TestSingleInstance::aFrameLeftUnconfirmedIsWithdrawn()
{
    Running first(path(), lockPaths());
    QCOMPARE(first.instance.start(std::nullopt), SingleInstance::Role::primary);
    {
        QLocalSocket socket;
        QCOMPARE(answerTo(socket, "mavix://item/withdrawn"),
                 QByteArray(1, SingleInstance::acknowledgement));
        socket.abort();
    }
    // A later start, taken after the withdrawn one.
    SingleInstance second(origin, path(), lockPaths());
    QCOMPARE(second.start(std::nullopt), SingleInstance::Role::forwarded);
    QTRY_COMPARE(first.activations.size(), 2);
    QCOMPARE(DeepLinkInbox::shared().parked(), std::nullopt);
}

// The lock's holder listens in another folder (a start with another runtime folder): a later
// start finds its socket in the lock and hands the link there instead of running beside it.
void TestSingleInstance::aLockHolderWithAnotherSocketFolderTakesTheLink()
{
    const QTemporaryDir otherFolder;
    Running first(otherFolder.filePath(QStringLiteral("mavix.instance")), lockPaths());
    QCOMPARE(first.instance.start(std::nullopt), SingleInstance::Role::primary);

    SingleInstance second(origin, path(), lockPaths());
    QCOMPARE(second.start(QStringLiteral("mavix://item/abc")), SingleInstance::Role::forwarded);
    QTRY_VERIFY(parkedIs(DeepLink(DeepLink::Item {QStringLiteral("abc")})));
    QVERIFY(!second.isListening());
    QVERIFY(!QFileInfo::exists(path()));
}

void TestSingleInstance::emptyMessageAsksForTheWindow()
{
    Running first(path(), lockPaths());
    QCOMPARE(first.instance.start(std::nullopt), SingleInstance::Role::primary);
    SingleInstance second(origin, path(), lockPaths());
    QCOMPARE(second.start(std::nullopt), SingleInstance::Role::forwarded);
    QTRY_COMPARE(first.activations.size(), 2);
}

// Only the exact request counts: a look-alike is refused like any text.
void TestSingleInstance::trayWindowRequestOpensTheTrayWindow()
{
    Running first(path(), lockPaths());
    QCOMPARE(first.instance.start(std::nullopt), SingleInstance::Role::primary);
    SingleInstance second(origin, path(), lockPaths());
    QCOMPARE(second.start(SingleInstance::trayWindowRequest), SingleInstance::Role::forwarded);
    QTRY_COMPARE(first.trayWindows.size(), 1);
    SingleInstance third(origin, path(), lockPaths());
    QCOMPARE(third.start(SingleInstance::trayWindowRequest + QStringLiteral("?x")),
             SingleInstance::Role::refused);
    QCOMPARE(first.trayWindows.size(), 1);
    QCOMPARE(first.activations.size(), 1);
    QCOMPARE(DeepLinkInbox::shared().parked(), std::nullopt);
}

void TestSingleInstance::socketIsForItsOwnerOnly()
{
    Running first(path(), lockPaths());
    QCOMPARE(first.instance.start(std::nullopt), SingleInstance::Role::primary);
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
        | QFileDevice::ExeOther;
    QVERIFY(QFileInfo::exists(path()));
    QCOMPARE(QFileInfo(path()).permissions() & others, QFileDevice::Permissions());
}

void TestSingleInstance::staleSocketIsReplaced()
{
    {
        QFile leftover(path());
        QVERIFY(leftover.open(QIODevice::WriteOnly));
    }
    Running first(path(), lockPaths());
    QCOMPARE(first.instance.start(QStringLiteral("mavix://item/x")), SingleInstance::Role::primary);
    QVERIFY(first.instance.isListening());
    // Its own link goes the same way as a forwarded one.
    QVERIFY(parkedIs(DeepLink(DeepLink::Item {QStringLiteral("x")})));
}

void TestSingleInstance::oversizedMessageIsDropped()
{
    Running first(path(), lockPaths());
    QCOMPARE(first.instance.start(std::nullopt), SingleInstance::Role::primary);

    QLocalSocket socket;
    socket.connectToServer(path());
    QVERIFY(socket.waitForConnected(2000));
    QByteArray header(4, Qt::Uninitialized);
    qToBigEndian<quint32>(SingleInstance::maxMessageBytes + 1, header.data());
    socket.write(header + QByteArray(64, 'a'));
    socket.flush();
    QTRY_COMPARE(socket.state(), QLocalSocket::UnconnectedState);
    QCOMPARE(DeepLinkInbox::shared().parked(), std::nullopt);

    // Too long to send at all: this start says so and does not run on as a second instance.
    SingleInstance second(origin, path(), lockPaths());
    QCOMPARE(second.start(QStringLiteral("mavix://item/")
                          + QString(SingleInstance::maxMessageBytes, QLatin1Char('a'))),
             SingleInstance::Role::refused);
    QVERIFY(second.errorText().contains(QStringLiteral("16 KiB")));
    QVERIFY(!second.isListening());
}

void TestSingleInstance::aLockHeldPastTheTimeoutRefuses()
{
    InstanceLock otherStart(lockPaths());
    QVERIFY(otherStart.tryLock());
    SingleInstance instance(origin, path(), lockPaths());
    QCOMPARE(instance.start(std::nullopt, std::chrono::milliseconds(50)),
             SingleInstance::Role::refused);
    QVERIFY(!instance.errorText().isEmpty());
    QVERIFY(!instance.isListening());
}

// The cache folder is a file here (as one that cannot be written would be): the lock goes to the
// next place, where a later start meets it.
void TestSingleInstance::aLockPlaceThatCannotBeMadeIsPassedOver()
{
    const QString file = m_dir.filePath(QStringLiteral("a-file"));
    QVERIFY(QFile(file).open(QIODevice::WriteOnly));
    const QStringList places {file + QStringLiteral("/instance.lock"),
                              m_dir.filePath(QStringLiteral("runtime.lock"))};
    Running first(path(), places);
    QCOMPARE(first.instance.start(std::nullopt), SingleInstance::Role::primary);
    QCOMPARE(InstanceLock::holderSocket(places), path());

    SingleInstance second(origin, path(), places);
    QCOMPARE(second.start(QStringLiteral("mavix://item/abc"), std::chrono::milliseconds(50)),
             SingleInstance::Role::forwarded);
    QTRY_VERIFY(parkedIs(DeepLink(DeepLink::Item {QStringLiteral("abc")})));
}

// A lock file that no place can hold is said as it is, at once: nothing runs.
void TestSingleInstance::noPlaceForTheLockIsNoRunningInstance()
{
    const QString file = m_dir.filePath(QStringLiteral("a-file"));
    QVERIFY(QFile(file).open(QIODevice::WriteOnly));
    const QString place = file + QStringLiteral("/instance.lock");
    SingleInstance instance(origin, path(), {place});
    QCOMPARE(instance.start(std::nullopt, std::chrono::minutes(1)), SingleInstance::Role::refused);
    QVERIFY2(
        instance.errorText().startsWith(
            QStringLiteral("Mavix cannot make its instance lock: %1 cannot be made").arg(place)),
        qPrintable(instance.errorText()));
    QVERIFY(!instance.errorText().contains(QStringLiteral("running")));
    QVERIFY(!instance.isListening());
}

// The running instance listens in another folder than the default (a start with another
// runtime folder, or without one): the hand-over of the intents and widgets finds it by its
// lock, as a later start does, and sends nothing to the default path.
void TestSingleInstance::everySenderFindsTheInstanceByItsLock()
{
    const QTemporaryDir otherFolder;
    Running first(otherFolder.filePath(QStringLiteral("mavix.instance")), lockPaths());
    QCOMPARE(first.instance.start(std::nullopt), SingleInstance::Role::primary);
    QLocalServer defaultPath;
    QVERIFY(defaultPath.listen(path()));

    // No program to start: only the running instance can take the link.
    const InstanceHandover::Outcome outcome = InstanceHandover::handOver(
        QStringLiteral("mavix://item/abc"), QString(), InstanceAddress {lockPaths(), path()});
    QCOMPARE(outcome, InstanceHandover::Outcome::handedOver);
    QTRY_VERIFY(parkedIs(DeepLink(DeepLink::Item {QStringLiteral("abc")})));
    QVERIFY(!defaultPath.hasPendingConnections());
}

void TestSingleInstance::socketFolderIsPrivate_data()
{
    QTest::addColumn<QString>("runtime"); // "unset", "private" or "shared"
    QTest::addColumn<QString>("leftover"); // what someone put at "mavix-<uid>" in the temp folder
    QTest::addColumn<bool>("inRuntime"); // whether the socket goes to the runtime folder

    QTest::newRow("private runtime folder") << "private"
                                            << "" << true;
    QTest::newRow("no runtime folder") << "unset"
                                       << "" << false;
    QTest::newRow("runtime folder open to others") << "shared"
                                                   << "" << false;
    QTest::newRow("a guessable folder open to others") << "unset"
                                                       << "shared" << false;
    QTest::newRow("a guessable folder that is a link") << "unset"
                                                       << "link" << false;
    QTest::newRow("a guessable folder of another user") << "unset"
                                                        << "foreign" << false;
}

// Without a private runtime folder the socket goes to a folder the running instance makes with
// a random name, for itself alone, and records in the lock, where a later start finds it: a
// folder that someone made in advance at a name they could guess changes nothing.
void TestSingleInstance::socketFolderIsPrivate()
{
    QFETCH(QString, runtime);
    QFETCH(QString, leftover);
    QFETCH(bool, inRuntime);
    if (leftover == QLatin1String("foreign") && ::geteuid() != 0)
        QSKIP("making a folder of another user needs root");

    const QTemporaryDir dir;
    const QString runtimeFolder = dir.filePath(QStringLiteral("runtime"));
    const QString tempFolder = dir.filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(runtimeFolder) && QDir().mkpath(tempFolder));
    QVERIFY(::chmod(QFile::encodeName(runtimeFolder), runtime == "shared" ? 0755 : 0700) == 0);
    const QString guessable = tempFolder + QStringLiteral("/mavix-") + QString::number(::geteuid());
    const QByteArray guessableName = QFile::encodeName(guessable);
    if (leftover == QLatin1String("link")) {
        QVERIFY(QFile::link(runtimeFolder, guessable));
    } else if (!leftover.isEmpty()) {
        QVERIFY(::mkdir(guessableName, 0700) == 0);
        QVERIFY(::chmod(guessableName, leftover == "shared" ? 0777 : 0700) == 0);
        if (leftover == QLatin1String("foreign"))
            QVERIFY(::chown(guessableName, nobody, nobody) == 0);
    }

    const ScopedEnvironment runtimeVariable(
        "XDG_RUNTIME_DIR",
        runtime == "unset" ? std::nullopt : std::optional(QFile::encodeName(runtimeFolder)));
    const ScopedEnvironment tempVariable("TMPDIR", QFile::encodeName(tempFolder));
    const QStringList lockPaths {dir.filePath(QStringLiteral("instance.lock"))};

    const QString name = QLatin1Char('/') + MavixConfig::appGroup() + QStringLiteral(".instance");
    QCOMPARE(SingleInstance::defaultSocketPath(), inRuntime ? runtimeFolder + name : QString());
    QString made;
    {
        Running first(SingleInstance::defaultSocketPath(), lockPaths);
        QCOMPARE(first.instance.start(std::nullopt), SingleInstance::Role::primary);
        const QString socket = first.instance.socketPath();
        QCOMPARE(InstanceLock::holderSocket(lockPaths), socket);
        made = QFileInfo(socket).path();
        if (inRuntime) {
            QCOMPARE(made, runtimeFolder);
        } else {
            QCOMPARE(QFileInfo(made).path(), tempFolder);
            QVERIFY(QFileInfo(made).fileName().startsWith(QFileInfo(guessable).fileName() + '-'));
        }
        struct stat status
        {
        };
        QVERIFY(::lstat(QFile::encodeName(made), &status) == 0);
        QVERIFY(S_ISDIR(status.st_mode));
        QCOMPARE(status.st_uid, ::geteuid());
        QCOMPARE(status.st_mode & 0777, 0700u);

        SingleInstance second(origin, SingleInstance::defaultSocketPath(), lockPaths);
        QCOMPARE(second.start(QStringLiteral("mavix://item/abc")), SingleInstance::Role::forwarded);
        QTRY_VERIFY(parkedIs(DeepLink(DeepLink::Item {QStringLiteral("abc")})));
    }
    // The folder it made goes with it.
    QCOMPARE(QFileInfo::exists(made), inRuntime);
}

// Someone else listening on the socket's path (root makes one here) is given no link and
// cannot make this start exit as if it had been handed on.
void TestSingleInstance::anotherUsersListenerGetsNothing()
{
    if (::geteuid() != 0)
        QSKIP("a listener of another user needs root");
    const QTemporaryDir dir;
    QVERIFY(::chmod(QFile::encodeName(dir.path()), 0777) == 0);
    const QString socket = dir.filePath(QStringLiteral("mavix.instance"));
    ForeignListener foreign(socket);
    QVERIFY(foreign.listening());

    SingleInstance instance(origin, socket, {dir.filePath(QStringLiteral("instance.lock"))});
    QCOMPARE(instance.start(QStringLiteral("mavix://item/secret")), SingleInstance::Role::refused);
    QVERIFY(instance.errorText().contains(QStringLiteral("another user")));
    QCOMPARE(foreign.bytesReceived(), 0);
}

void TestSingleInstance::aForwardedStartCarriesItsToken_data()
{
    QTest::addColumn<std::optional<QString>>("message");
    QTest::addColumn<ActivationToken>("token");
    QTest::addColumn<QString>("then");
    const QString link = QStringLiteral("mavix://item/abc");
    QTest::newRow("Wayland token with a link")
        << std::optional(link) << ActivationToken {QStringLiteral("kwin-42_TIME1"), {}, {}}
        << QStringLiteral("link");
    QTest::newRow("X11 startup id, window forward")
        << std::optional<QString>()
        << ActivationToken {{}, QStringLiteral("mavix-1-host_TIME99"), {}}
        << QStringLiteral("activation");
    QTest::newRow("both, tray window")
        << std::optional(SingleInstance::trayWindowRequest)
        << ActivationToken {QStringLiteral("t"), QStringLiteral("s"), {}} << QStringLiteral("tray");
    QTest::newRow("none") << std::optional(link) << ActivationToken {} << QStringLiteral("link");
}

void TestSingleInstance::aForwardedStartCarriesItsToken()
{
    QFETCH(std::optional<QString>, message);
    QFETCH(ActivationToken, token);
    QFETCH(QString, then);
    Running first(path(), lockPaths());
    QCOMPARE(first.instance.start(std::nullopt), SingleInstance::Role::primary);
    // The token arrives before the request that raises a window.
    QStringList order;
    QObject::connect(&first.instance, &SingleInstance::activationTokenReceived,
                     [&](const ActivationToken &received) {
                         QCOMPARE(received, token);
                         order << QStringLiteral("token");
                     });
    QObject::connect(&first.instance, &SingleInstance::linkReceived,
                     [&] { order << QStringLiteral("link"); });
    QObject::connect(&first.instance, &SingleInstance::activationRequested,
                     [&] { order << QStringLiteral("activation"); });
    QObject::connect(&first.instance, &SingleInstance::trayWindowRequested,
                     [&] { order << QStringLiteral("tray"); });

    SingleInstance second(origin, path(), lockPaths());
    QCOMPARE(second.start(message, std::chrono::seconds(3), token),
             SingleInstance::Role::forwarded);
    const QStringList expected
        = token.isEmpty() ? QStringList {then} : QStringList {QStringLiteral("token"), then};
    QTRY_COMPARE(order, expected);
}

void TestSingleInstance::theTokenComesFromTheStartsEnvironment()
{
    Running first(path(), lockPaths());
    QCOMPARE(first.instance.start(std::nullopt), SingleInstance::Role::primary);
    QSignalSpy tokens(&first.instance, &SingleInstance::activationTokenReceived);
    const ScopedEnvironment wayland("XDG_ACTIVATION_TOKEN", QByteArray("from-launcher"));
    const ScopedEnvironment x11("DESKTOP_STARTUP_ID", std::nullopt);
    SingleInstance second(origin, path(), lockPaths());
    QCOMPARE(second.start(std::nullopt), SingleInstance::Role::forwarded);
    QTRY_COMPARE(tokens.size(), 1);
    QCOMPARE(tokens.first().first().value<ActivationToken>(),
             (ActivationToken {QStringLiteral("from-launcher"), {}, {}}));
}

// A frame written by hand: fields that are not printable ASCII, or unknown, are dropped; the
// link still goes through.
void TestSingleInstance::tokenFieldsAtTheSocket()
{
    Running first(path(), lockPaths());
    QCOMPARE(first.instance.start(std::nullopt), SingleInstance::Role::primary);
    QSignalSpy tokens(&first.instance, &SingleInstance::activationTokenReceived);

    const auto field = [](const char *text) {
        return QByteArray(1, '\0') + text;
    };
    const QByteArray payload = "mavix://item/x" + field("xdg-activation-token=good-token")
        + field("startup-id=bad id\n") + field("colour=blue") + field("timestamp=1234");
    QLocalSocket socket;
    QCOMPARE(answerTo(socket, payload), QByteArray(1, SingleInstance::acknowledgement));
    socket.write(QByteArray(1, SingleInstance::confirmation));

    QTRY_COMPARE(tokens.size(), 1);
    QCOMPARE(tokens.first().first().value<ActivationToken>(),
             (ActivationToken {QStringLiteral("good-token"), {}, 1234}));
    QVERIFY(parkedIs(DeepLink(DeepLink::Item {QStringLiteral("x")})));
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
