#pragma once

#include "web/nativemessagereader.h"
#include "web/webextensionhandler.h"

#include <QJsonObject>
#include <QObject>
#include <QSocketNotifier>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace mavix {

class APIClient;

// The host's conversation with its browser: reads messages from one descriptor, answers each
// with one message on another, in order and one at a time (replies carry no id, so order is all
// that pairs them). Each message gets a client of its own, dropped after its reply.
//
// It finishes with 0 when the input ends between messages, and with 1 when the input ends inside
// a message, when a message declares more than the reader takes (after one error reply) or when
// a reply cannot be written. Nothing but whole messages is ever written to the output.
class NativeMessagingHost : public QObject
{
    Q_OBJECT

public:
    using ClientFactory = std::function<std::unique_ptr<APIClient>()>;

    NativeMessagingHost(int input, int output, WebExtensionHandler handler,
                        ClientFactory makeClient, QObject *parent = nullptr);
    ~NativeMessagingHost() override;

Q_SIGNALS:
    // Emitted once; exitCode is the process's exit status.
    void finished(int exitCode);

private:
    void readInput();
    // Starts on the next whole message unless one is being answered.
    void answerNext();
    QCoro::Task<> answer(QByteArray frame);
    void deliver(const QJsonObject &reply);
    void finish(int exitCode, const char *problem = nullptr);

    const int m_output;
    const WebExtensionHandler m_handler;
    const ClientFactory m_makeClient;
    QSocketNotifier m_inputNotifier;
    NativeMessageReader m_reader;
    std::shared_ptr<APIClient> m_client; // of the message being answered
    bool m_answering = false;
    bool m_inputEnded = false;
    bool m_finished = false;
};

} // namespace mavix
