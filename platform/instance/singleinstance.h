#pragma once

#include "core/activationtoken.h"
#include "instance/instancelock.h"
#include "records/deeplink.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace mavix {

// Where a sender (a later start, the intents, the widgets) finds the running instance: one rule
// for all. The socket that the live holder of the instance lock recorded, wherever its folder
// is; else the default socket (nothing runs, or its holder has not recorded yet).
struct InstanceAddress
{
    // The instance lock's places and the default socket of this process's environment.
    static InstanceAddress current();

    QStringList lockPaths;
    QString socketPath;

    // Empty when there is neither: nobody can be listening.
    QString socket() const;
};

// Keeps one running instance of the application per user and service. The first start takes the
// instance lock (InstanceLock, beside the user's cache or else in the runtime folder) for its
// whole life, records there the local socket it listens on, which only its user can reach; a
// later start hands its message (a link, or nothing to bring the window forward) to it, waits
// for the acknowledgement and exits. The lock tells a running instance that does not answer
// (stopped, or busy) from one that has ended: only the second is replaced.
//
// A message is one frame: a 32-bit big-endian length and that many bytes of UTF-8, at most
// maxMessageBytes. The running instance reads a message only as a link of this application
// (DeepLink::fromURL against the service's origin) or as the fixed tray-window request, and
// refuses any other text. No message names a file or runs anything. A message is delivered at
// most once: the running instance answers with `acknowledgement` (it will act) or `refusal`, and
// acts only when the sender then confirms; a sender whose wait ended first closes the connection
// unconfirmed, and nothing happens later.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Role {
        primary, // this process is the running instance
        forwarded, // another instance took the message: exit
        failed, // neither: run on alone (no forwarding to this process)
        refused, // this start must not run on (errorText says why): exit with an error
    };

    static constexpr qsizetype maxMessageBytes = 16 * 1024;
    // The one message besides links: open the tray window (the desktop action's start). Its
    // scheme is no link scheme of the application, so no link reads as it.
    static inline const QString trayWindowRequest = QStringLiteral("mavix-instance:tray-window");
    // The running instance's answers to a frame, and the sender's confirmation of an
    // acknowledgement.
    static constexpr char acknowledgement = '\x06';
    static constexpr char refusal = '\x15';
    static constexpr char confirmation = '\x06';

    // Whether the running instance acts on the message: empty (the window), the tray-window
    // request, or a link of this application read against `origin`.
    static bool isRequest(const QString &message, const QUrl &origin);
    // Why a message that is no request was refused, for the user.
    static QString notARequestText(const QUrl &origin);

    // The socket in the private runtime folder (InstanceSocket::runtimeFolder), named after the
    // app group, so builds for another service never meet. Empty without one: the instance then
    // listens in a folder it makes with a random name (InstanceSocket::makePrivateFolder), which
    // later starts learn from the lock.
    static QString defaultSocketPath();

    // Sends nothing. `origin` is the service's origin that web links are read against.
    explicit SingleInstance(QUrl origin, QString socketPath = defaultSocketPath(),
                            QStringList lockPaths = InstanceLock::defaultPaths(),
                            QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the instance lock or forwards the message to the lock's holder, without listening:
    // runs before the program's window system, so a start that hands its message over needs
    // none. `primary`: this process holds the lock; serve() next. Runs a local event loop while
    // it waits for another instance (at most `timeout`); the request is acted on at most once.
    // Refuses, rather than run a second instance on the same files, when the message is no
    // request or too long to hand on, the running instance refuses it, a live process holds the
    // lock but does not acknowledge within `timeout` (a running instance that is stopped or
    // busy, or another start), no place can hold the lock file, no private socket folder can be
    // made, or the listener on the socket belongs to another user.
    // A forwarded message carries `token`, by default the one this process was started with,
    // so that the running instance may raise its window for this start.
    Role claim(const std::optional<QString> &message,
               std::chrono::milliseconds timeout = std::chrono::seconds(3),
               const ActivationToken &token = ActivationToken::fromEnvironment());
    // After claim() made this process the instance: listens for later starts and receives this
    // start's own message like a forwarded one, so connect the signals first. `primary`, or
    // `failed` when the socket could not be made (run on alone, keeping the lock).
    Role serve();
    // claim(), then serve() when this process is the instance.
    Role start(const std::optional<QString> &message,
               std::chrono::milliseconds timeout = std::chrono::seconds(3),
               const ActivationToken &token = ActivationToken::fromEnvironment());
    // Why start() refused, for the user.
    QString errorText() const { return m_errorText; }

    QString socketPath() const { return m_socketPath; }
    bool isListening() const;

signals:
    // The activation token of a later start, just before the signal for its message: use it
    // to raise the window that message brings forward.
    void activationTokenReceived(const mavix::ActivationToken &token);
    // A message that reads as a link of this application.
    void linkReceived(const mavix::DeepLink &link);
    // An empty message: bring the main window forward.
    void activationRequested();
    // trayWindowRequest: open the tray window.
    void trayWindowRequested();

private:
    struct Connection;

    Role refuse(const QString &why);
    QString targetSocket() const;
    bool makeSocketFolder();
    bool listen();
    void accept();
    void readFrom(QLocalSocket *socket, Connection &connection);
    void receive(const QString &message, const ActivationToken &token = {});

    const QUrl m_origin;
    QString m_socketPath;
    QString m_madeFolder; // the socket's folder when this instance made it
    InstanceLock m_lock; // held for the life of the running instance
    QString m_ownMessage; // this start's, received once it serves
    QLocalServer *m_server = nullptr;
    QString m_errorText;
};

} // namespace mavix
