#pragma once

#include "core/activationtoken.h"
#include "records/deeplink.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace mavix {

// Keeps one running instance of the application per user and service. The first start takes a
// lock file beside the socket for its whole life and listens on a local socket that only its
// user can reach; a later start hands its message (a link, or nothing to bring the window
// forward) to it, waits for the acknowledgement and exits. The lock tells a running instance
// that does not answer (stopped, or busy) from one that has ended: only the second is
// replaced.
//
// A message is one frame: a 32-bit big-endian length and that many bytes of UTF-8, at most
// maxMessageBytes. The running instance reads a message only as a link of this application
// (DeepLink::fromURL against the service's origin) or as the fixed tray-window request; any
// other text is dropped. No message names a file or runs anything.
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
    static constexpr char acknowledgement = '\x06';

    // The socket in a folder only this user can enter (InstanceSocket::privateFolder), named
    // after the app group, so builds for another service never meet. Empty when there is no
    // such folder: start() then refuses.
    static QString defaultSocketPath();

    // Sends nothing. `origin` is the service's origin that web links are read against.
    explicit SingleInstance(QUrl origin, QString socketPath = defaultSocketPath(),
                            QObject *parent = nullptr);
    ~SingleInstance() override;

    // Becomes the running instance or forwards the message to it. Connect the signals first:
    // as the running instance, the message of this start is received like a forwarded one.
    // Runs a local event loop while it waits for another instance (at most `timeout`).
    // Refuses, rather than run a second instance on the same files, when the message is too
    // long to hand on, a live process holds the lock but does not acknowledge within `timeout`
    // (a running instance that is stopped or busy, or another start), there is no private
    // socket folder, or the listener on the socket belongs to another user.
    // A forwarded message carries `token`, by default the one this process was started with,
    // so that the running instance may raise its window for this start.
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
    Role refuse(const QString &why);
    Role becomePrimary(std::unique_ptr<QLockFile> lock, const QString &message);
    bool listen();
    void accept();
    void readFrom(QLocalSocket *socket);
    void receive(const QString &message, const ActivationToken &token = {});

    const QUrl m_origin;
    const QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock; // held for the life of the running instance
    QLocalServer *m_server = nullptr;
    QString m_errorText;
};

} // namespace mavix
