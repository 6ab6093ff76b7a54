/*
 * Runs the conversation as a loop on the event loop: readInput() feeds the reader, answerNext()
 * takes one message, the answer() coroutine obtains a reply from the handler, and deliver() writes
 * it and returns to answerNext(). The input notifier is off while a message is being answered and
 * comes back on only when the reader has no whole message left. Whichever step meets the end of
 * input or an error calls finish(), after which answerNext() does nothing.
 */
#include "web/nativemessaginghost.h"

#include "web/webextensionreply.h"

#include "client/apiclient.h"

#include <QMetaObject>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace mavix {

namespace {

// A message of the full 4 MiB plus its 4-byte header needs at least 65 reads of this size, so
// messages can span many readInput() calls.
constexpr qsizetype readChunkSize = 64 * 1024;

// Writes all of bytes, resuming after signals and partial writes.
bool writeAll(int descriptor, const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t result
            = ::write(descriptor, bytes.constData() + written, size_t(bytes.size() - written));
        if (result < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too, since retrying a write that makes no progress could loop
        // forever.
        if (result <= 0)
            return false;
        written += result;
    }
    return true;
}

} // namespace

NativeMessagingHost::NativeMessagingHost(int input, int output, WebExtensionHandler handler,
                                         ClientFactory makeClient, QObject *parent)
    : QObject(parent)
    , m_output(output)
    , m_handler(std::move(handler))
    , m_makeClient(std::move(makeClient))
    , m_inputNotifier(input, QSocketNotifier::Read)
{
    connect(&m_inputNotifier, &QSocketNotifier::activated, this, &NativeMessagingHost::readInput);
}

NativeMessagingHost::~NativeMessagingHost() = default;

void NativeMessagingHost::readInput()
{
    QByteArray chunk(readChunkSize, Qt::Uninitialized);
    ssize_t count = 0;
    do {
        count = ::read(int(m_inputNotifier.socket()), chunk.data(), size_t(chunk.size()));
    } while (count < 0 && errno == EINTR);
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return;
    if (count <= 0) {
        // End of input, or input that can no longer be read: both end the conversation.
        m_inputEnded = true;
        m_inputNotifier.setEnabled(false);
    } else {
        m_reader.append(QByteArrayView(chunk.constData(), count));
    }
    // Also needed at the end of input: the needMore case there is what turns m_inputEnded into an
    // exit code.
    answerNext();
}

void NativeMessagingHost::answerNext()
{
    if (m_answering || m_finished)
        return;
    NativeMessageReader::Result next = m_reader.next();
    switch (next.status) {
    case NativeMessageReader::Status::message:
        // Reading waits while a message is answered, so input queues up in the pipe, not here.
        m_answering = true;
        m_inputNotifier.setEnabled(false);
        answer(std::move(next.message));
        return;
    case NativeMessageReader::Status::oversized:
        m_inputNotifier.setEnabled(false);
        if (!writeAll(m_output,
                      encodeNativeMessage(WebExtensionReply::encode(
                          WebExtensionReply::error(WebExtensionReply::messageTooLargeText)))))
            return finish(1, "the browser stopped reading");
        return finish(1, "a message was larger than the host takes");
    case NativeMessageReader::Status::needMore:
        if (!m_inputEnded)
            m_inputNotifier.setEnabled(true);
        else if (m_reader.hasPartialMessage())
            finish(1, "the input ended inside a message");
        else
            finish(0);
        return;
    }
}

QCoro::Task<> NativeMessagingHost::answer(QByteArray frame)
{
    // The member holds a reference beside the one passed to the handler, so the client outlives
    // the coroutine's work until deliver() releases it.
    m_client = m_makeClient();
    QJsonObject reply;
    try {
        reply = co_await m_handler.handle(WebExtensionHandler::findMessage(frame), m_client);
    } catch (...) {
        // Without a reply deliver() would not run, m_answering would stay set with the notifier
        // off, and the host would stall.
        reply = WebExtensionReply::error(QStringLiteral("Couldn't save this page."));
    }
    // This may run inside the client's own network callbacks: drop the client and go on from the
    // event loop instead.
    QMetaObject::invokeMethod(
        this, [this, reply] { deliver(reply); }, Qt::QueuedConnection);
}

void NativeMessagingHost::deliver(const QJsonObject &reply)
{
    m_client.reset();
    m_answering = false;
    if (!writeAll(m_output, encodeNativeMessage(WebExtensionReply::encode(reply))))
        return finish(1, "the browser stopped reading");
    // One read may have brought several messages. The notifier does not announce bytes already
    // taken from the pipe, so the next buffered message has to be started here.
    answerNext();
}

void NativeMessagingHost::finish(int exitCode, const char *problem)
{
    if (m_finished)
        return;
    // Set before the signal, so a slot that runs directly already finds the host finished.
    m_finished = true;
    m_inputNotifier.setEnabled(false);
    if (problem)
        std::fprintf(stderr, "mavix-web-host: %s\n", problem);
    Q_EMIT finished(exitCode);
}

} // namespace mavix
