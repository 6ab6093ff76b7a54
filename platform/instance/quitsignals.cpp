/*
 * Turns SIGTERM and SIGINT into a normal exit of the event loop. The constructor makes a socket
 * pair, watches one end and only then installs the handler, which sends the signal number as one
 * byte for readSignal() to pick up. The pair is global because a signal handler gets no object
 * pointer.
 */
#include "quitsignals.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace mavix {

namespace {

Q_LOGGING_CATEGORY(lcQuitSignals, "codes.brenz.mavix.signals")

constexpr std::array quitSignalNumbers {SIGTERM, SIGINT};

// The socket pair: the handler writes to [0], the event loop reads [1].
int quitSignalPipe[2] = {-1, -1};

extern "C" void writeQuitSignal(int signalNumber)
{
    // write() may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    const char byte = static_cast<char>(signalNumber);
    (void)!::write(quitSignalPipe[0], &byte, 1);
    errno = savedErrno;
}

void setHandler(int signalNumber, void (*handler)(int))
{
    struct sigaction action
    {
    };
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signalNumber, &action, nullptr);
}

} // namespace

QuitSignals::QuitSignals(QObject *parent)
    : QObject(parent)
{
    // A second object stays inactive: its m_notifier remains null, so its destructor leaves the
    // first one's handlers alone.
    if (quitSignalPipe[0] >= 0) {
        qCWarning(lcQuitSignals) << "the quit signals are already handled";
        return;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, quitSignalPipe) != 0) {
        qCWarning(lcQuitSignals) << "cannot make the signal socket pair:" << qt_error_string(errno);
        quitSignalPipe[0] = quitSignalPipe[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(quitSignalPipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readSignal);
    for (const int signalNumber : quitSignalNumbers)
        setHandler(signalNumber, writeQuitSignal);
}

QuitSignals::~QuitSignals()
{
    if (!m_notifier)
        return;
    // The default actions return before the descriptors close, so a later signal does not write to
    // a closed one.
    for (const int signalNumber : quitSignalNumbers)
        setHandler(signalNumber, SIG_DFL);
    delete m_notifier;
    ::close(quitSignalPipe[0]);
    ::close(quitSignalPipe[1]);
    quitSignalPipe[0] = quitSignalPipe[1] = -1;
}

void QuitSignals::readSignal()
{
    char byte = 0;
    int signalNumber = 0;
    // Reads until the non-blocking socket is empty, so the last signal counts: SIGTERM then
    // SIGINT, bytes 15 and 2, gives 2.
    while (::read(quitSignalPipe[1], &byte, 1) == 1)
        signalNumber = byte;
    if (signalNumber == 0)
        return;
    qCInfo(lcQuitSignals) << "quitting on signal" << signalNumber;
    emit received(signalNumber);
    // exit() rather than quit(): a window that keeps the app in the tray on close must not
    // turn the request down.
    QCoreApplication::exit(0);
}

} // namespace mavix
