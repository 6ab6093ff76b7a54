/*
 * Runs the sample service as a child process and learns from its standard output what the tests
 * need. start() launches it and reads until the listening line gives the port; codeFor() later
 * searches the same collected text for sign-in codes. restart() reuses the port and the data
 * folder, so clients keep their address and the library stays. When a start or a stop goes wrong,
 * m_failure holds the reason.
 */
#include "sampleservice.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <httplib.h>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace mavix::test {

namespace {

// Seeding a fresh library under the sanitizers takes a few seconds, and on a loaded machine up to
// about 20 ms more per item of a larger library (--items).
constexpr std::chrono::seconds startTimeout {60};
constexpr std::chrono::milliseconds startTimePerItem {30};

QString program()
{
#ifdef MAVIX_SAMPLE_SERVICE
    return QStringLiteral(MAVIX_SAMPLE_SERVICE);
#else
    return {};
#endif
}

// Runs in the forked child before the service starts: the service gets SIGTERM when the test
// process dies, however it dies, so no service outlives a crashed test. The signal follows the
// thread that forked, which is the test's own thread. A parent that died before the request
// took hold is seen by the parent id having changed.
void endWithParent(pid_t parent)
{
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent)
        ::_exit(1);
}

} // namespace

SampleService::SampleService()
    : SampleService(Options {})
{
}

SampleService::SampleService(const Options &options)
    : m_options(options)
{
    // Port 0 asks the system for a free port; the real number comes from the listening line.
    start(0);
}

SampleService::~SampleService()
{
    stop();
}

bool SampleService::isRunning() const
{
    // A live process is not enough: the port must be known too, which start() sets once it has
    // read the listening line.
    return m_process && m_process->state() == QProcess::Running && m_port > 0;
}

qint64 SampleService::processId() const
{
    return m_process ? m_process->processId() : 0;
}

QUrl SampleService::baseURL() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

bool SampleService::switchInsights(const QString &state)
{
    // False stands for a service that is not running, a request without an answer and a status
    // other than 200 alike.
    if (!isRunning())
        return false;
    httplib::Client client("127.0.0.1", m_port);
    const QByteArray body = QJsonDocument(QJsonObject {{QStringLiteral("state"), state}}).toJson();
    const httplib::Result answer
        = client.Put("/sample/insights", body.constData(), size_t(body.size()), "application/json");
    return answer && answer->status == 200;
}

bool SampleService::start(int port)
{
    if (program().isEmpty()) {
        m_failure = QStringLiteral("this build has no sample service");
        return false;
    }
    // Text left from an earlier process would still hold its listening line and match at once,
    // before the new process is ready.
    m_output.clear();
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->setProgram(program());
    // The parent's id is taken here, before the fork; inside the modifier getpid() would give the
    // child's own.
    m_process->setChildProcessModifier([parent = ::getpid()] { endWithParent(parent); });
    QStringList arguments {
        QStringLiteral("--port"),       QString::number(port),
        QStringLiteral("--data"),       m_data.path(),
        QStringLiteral("--reading-ms"), QString::number(m_options.readingTime.count())};
    if (m_options.items)
        arguments << QStringLiteral("--items") << QString::number(*m_options.items);
    if (!m_options.plan.isEmpty())
        arguments << QStringLiteral("--plan") << m_options.plan;
    if (!m_options.insights.isEmpty())
        arguments << QStringLiteral("--insights") << m_options.insights;
    m_process->setArguments(arguments);
    m_process->start();
    if (!m_process->waitForStarted()) {
        m_failure = m_process->errorString();
        return false;
    }
    static const QRegularExpression listening(
        QStringLiteral("Listening on http://127\\.0\\.0\\.1:(\\d+)"));
    // With 1000 items the limit is 60 s + 1000 * 30 ms = 90 s; without a count it is 60 s.
    const QDeadlineTimer deadline(startTimeout + startTimePerItem * m_options.items.value_or(0));
    while (!deadline.hasExpired()) {
        readOutput();
        const QRegularExpressionMatch match = listening.match(m_output);
        if (match.hasMatch()) {
            m_port = match.captured(1).toInt();
            return true;
        }
        // A process that has ended will print no port, so its error output is reported without
        // waiting out the deadline.
        if (m_process->state() != QProcess::Running) {
            m_failure = QString::fromLocal8Bit(m_process->readAllStandardError());
            return false;
        }
        // Lets QProcess read the pipe without an event loop, and returns after 100 ms at the
        // latest to look at the state and the deadline again.
        m_process->waitForReadyRead(100);
    }
    m_failure = QStringLiteral("the sample service did not start in time");
    return false;
}

void SampleService::readOutput()
{
    // Reading takes the text out of QProcess, so it is gathered in m_output, where later searches
    // can still find it.
    if (m_process)
        m_output += QString::fromUtf8(m_process->readAllStandardOutput());
}

std::optional<QString> SampleService::codeFor(const QString &email,
                                              std::chrono::milliseconds timeout)
{
    // Escaped, so that a dot or plus in the address matches only itself.
    const QRegularExpression line(
        QStringLiteral("Sign-in code for %1: (\\d{6})").arg(QRegularExpression::escape(email)));
    const QDeadlineTimer deadline(timeout);
    // Looks at least once, even with a timeout of zero.
    do {
        readOutput();
        QString newest;
        // The last match wins: after 111111 and then 222222 the answer is 222222. Codes printed
        // before the call count too.
        for (QRegularExpressionMatchIterator it = line.globalMatch(m_output); it.hasNext();)
            newest = it.next().captured(1);
        if (!newest.isEmpty())
            return newest;
        if (m_process)
            m_process->waitForReadyRead(50);
    } while (!deadline.hasExpired());
    return std::nullopt;
}

bool SampleService::restart()
{
    const int port = m_port;
    stop();
    // Cleared so that isRunning() stays false if the new start fails.
    m_port = 0;
    return start(port);
}

bool SampleService::stop()
{
    if (!m_process)
        return true;
    if (m_process->state() == QProcess::Running) {
        m_process->terminate();
        // A service that has not ended 30 s after the polite request is killed, which counts as a
        // crash exit and makes stop() return false.
        if (!m_process->waitForFinished(30000)) {
            m_process->kill();
            m_process->waitForFinished();
        }
    }
    const bool clean
        = m_process->exitStatus() == QProcess::NormalExit && m_process->exitCode() == 0;
    // The error output has to be read before reset() destroys the process object.
    if (!clean)
        m_failure = QString::fromLocal8Bit(m_process->readAllStandardError());
    m_process.reset();
    return clean;
}

} // namespace mavix::test
