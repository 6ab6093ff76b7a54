#pragma once

#include "records/deeplink.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace mavix {

// Keeps one running instance of the application per user and service. The first start listens
// on a local socket that only its user can reach; a later start hands its message (a link, or
// nothing to bring the window forward) to it, waits for the acknowledgement and exits.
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
    // long to hand on, another start holds the lock past `timeout`, there is no private socket
    // folder, or the listener on the socket belongs to another user.
    Role start(const std::optional<QString> &message,
               std::chrono::milliseconds timeout = std::chrono::seconds(3));
    // Why start() refused, for the user.
    QString errorText() const { return m_errorText; }

    QString socketPath() const { return m_socketPath; }
    bool isListening() const;

signals:
    // A message that reads as a link of this application.
    void linkReceived(const mavix::DeepLink &link);
    // An empty message: bring the main window forward.
    void activationRequested();
    // trayWindowRequest: open the tray window.
    void trayWindowRequested();

private:
    Role refuse(const QString &why);
    bool listen();
    void accept();
    void readFrom(QLocalSocket *socket);
    void receive(const QString &message);

    const QUrl m_origin;
    const QString m_socketPath;
    QLocalServer *m_server = nullptr;
    QString m_errorText;
};

} // namespace mavix
