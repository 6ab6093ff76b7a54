// Two instance objects on one socket in a temporary folder: the later start hands its link to
// the running one, whose inbox gets it.

#include "instance/singleinstance.h"

#include "core/deeplinkinbox.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace mavix;

namespace {

const QUrl origin(QStringLiteral("https://mavix.example"));

// A running instance whose links go to the process's inbox.
struct Running
{
    explicit Running(const QString &path)
        : instance(origin, path)
    {
        QObject::connect(&instance, &SingleInstance::linkReceived,
                         [](const DeepLink &link) { DeepLinkInbox::shared().deliver(link); });
    }
    SingleInstance instance;
    QSignalSpy activations {&instance, &SingleInstance::activationRequested};
    QSignalSpy trayWindows {&instance, &SingleInstance::trayWindowRequested};
};

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void laterStartForwardsItsLink();
    void textThatIsNoLinkChangesNothing_data();
    void textThatIsNoLinkChangesNothing();
    void emptyMessageAsksForTheWindow();
    void trayWindowRequestOpensTheTrayWindow();
    void socketIsForItsOwnerOnly();
    void staleSocketIsReplaced();
    void oversizedMessageIsDropped();

private:
    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath(QStringLiteral("mavix.instance")); }
};

void TestSingleInstance::init()
{
    DeepLinkInbox::shared().takeParked();
}

void TestSingleInstance::laterStartForwardsItsLink()
{
    Running first(path());
    QCOMPARE(first.instance.start(std::nullopt), SingleInstance::Role::primary);
    QCOMPARE(first.activations.size(), 1);

    const DeepLink link(DeepLink::Item {QStringLiteral("it em/1")});
    SingleInstance second(origin, path());
    QCOMPARE(second.start(link.urlText()), SingleInstance::Role::forwarded);
    QCOMPARE(DeepLinkInbox::shared().parked(), std::optional(link));
    QVERIFY(!second.isListening());

    // The service's own web links count too.
    SingleInstance third(origin, path());
    QCOMPARE(third.start(QStringLiteral("https://mavix.example/item/abc")),
             SingleInstance::Role::forwarded);
    QCOMPARE(DeepLinkInbox::shared().parked(),
             std::optional(DeepLink(DeepLink::Item {QStringLiteral("abc")})));
}

void TestSingleInstance::textThatIsNoLinkChangesNothing_data()
{
    QTest::addColumn<QString>("message");
    QTest::newRow("plain text") << QStringLiteral("hello there");
    QTest::newRow("another site") << QStringLiteral("https://evil.example/item/abc");
    QTest::newRow("a file") << QStringLiteral("file:///etc/passwd");
    QTest::newRow("a command") << QStringLiteral("--help");
    QTest::newRow("a link to no place") << QStringLiteral("mavix://nowhere/at/all");
}

void TestSingleInstance::textThatIsNoLinkChangesNothing()
{
    QFETCH(QString, message);
    Running first(path());
    QCOMPARE(first.instance.start(std::nullopt), SingleInstance::Role::primary);

    SingleInstance second(origin, path());
    QCOMPARE(second.start(message), SingleInstance::Role::forwarded);
    QCOMPARE(DeepLinkInbox::shared().parked(), std::nullopt);
    QCOMPARE(first.activations.size(), 1);
    QCOMPARE(first.trayWindows.size(), 0);
}

void TestSingleInstance::emptyMessageAsksForTheWindow()
{
    Running first(path());
    QCOMPARE(first.instance.start(std::nullopt), SingleInstance::Role::primary);
    SingleInstance second(origin, path());
    QCOMPARE(second.start(std::nullopt), SingleInstance::Role::forwarded);
    QCOMPARE(first.activations.size(), 2);
}

// Only the exact request counts: a look-alike is dropped like any text.
void TestSingleInstance::trayWindowRequestOpensTheTrayWindow()
{
    Running first(path());
    QCOMPARE(first.instance.start(std::nullopt), SingleInstance::Role::primary);
    SingleInstance second(origin, path());
    QCOMPARE(second.start(SingleInstance::trayWindowRequest), SingleInstance::Role::forwarded);
    QCOMPARE(first.trayWindows.size(), 1);
    SingleInstance third(origin, path());
    QCOMPARE(third.start(SingleInstance::trayWindowRequest + QStringLiteral("?x")),
             SingleInstance::Role::forwarded);
    QCOMPARE(first.trayWindows.size(), 1);
    QCOMPARE(first.activations.size(), 1);
    QCOMPARE(DeepLinkInbox::shared().parked(), std::nullopt);
}

void TestSingleInstance::socketIsForItsOwnerOnly()
{
    Running first(path());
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
    Running first(path());
    QCOMPARE(first.instance.start(QStringLiteral("mavix://item/x")), SingleInstance::Role::primary);
    QVERIFY(first.instance.isListening());
    // Its own link goes the same way as a forwarded one.
    QCOMPARE(DeepLinkInbox::shared().parked(),
             std::optional(DeepLink(DeepLink::Item {QStringLiteral("x")})));
}

void TestSingleInstance::oversizedMessageIsDropped()
{
    Running first(path());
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

    // Too long to send at all.
    SingleInstance second(origin, path());
    QCOMPARE(second.start(QStringLiteral("mavix://item/")
                          + QString(SingleInstance::maxMessageBytes, QLatin1Char('a'))),
             SingleInstance::Role::failed);
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
