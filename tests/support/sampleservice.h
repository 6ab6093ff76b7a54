#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

namespace mavix::test {

// The built sample service (tools/sample-service) for one end-to-end test: a process on a free
// loopback port with a fresh data folder of its own, seeded on start and removed afterwards.
// It reads what the service prints: its port and the sign-in codes it "mails". The service ends
// with the process that started it, also when that process crashes or is killed.
class SampleService
{
public:
    struct Options
    {
        // How long the service takes to read a save; 0 reads it at the next request.
        std::chrono::milliseconds readingTime {0};
        // How many items the library is seeded with; none: the fixtures as they are.
        std::optional<qsizetype> items;
        // A named plan to start with ("founder", "payment-failed", ...; see
        // docs/sample-service.md); empty keeps the seeded one. A restart applies it again.
        QString plan;
        // What the insights answer ("pending", "changed", "refreshing", "capped", "failing";
        // see docs/sample-service.md); empty: normal.
        QString insights;
    };

    SampleService();
    explicit SampleService(const Options &options);
    ~SampleService();
    SampleService(const SampleService &) = delete;
    SampleService &operator=(const SampleService &) = delete;

    // False when the service could not start; failure() says why.
    bool isRunning() const;
    QString failure() const { return m_failure; }

    // The service's process id; 0 when it is not running.
    qint64 processId() const;

    // "http://127.0.0.1:<port>".
    QUrl baseURL() const;
    QString dataDir() const { return m_data.path(); }

    // The newest code the service printed for the address, waiting up to timeout for it.
    std::optional<QString> codeFor(const QString &email,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(5));

    // What the insights answer from now on (PUT /sample/insights; the states of --insights);
    // true when the service took it.
    bool switchInsights(const QString &state);

    // Stops the service and starts it again on the same data and port, as after a reboot.
    bool restart();
    // Stops the service; true when it ended cleanly (exit status 0, no sanitizer report).
    bool stop();

private:
    bool start(int port);
    void readOutput();

    Options m_options;
    QTemporaryDir m_data;
    std::unique_ptr<QProcess> m_process;
    QString m_output;
    QString m_failure;
    int m_port = 0;
};

} // namespace mavix::test
