// Cold start to the first mapped window: `mavix` signed out in a fresh home against a bare Qt
// Widgets window with a small form (barewindow.cpp), each started afresh as a new process, in
// turn, under one private X server and one private session bus whose one service is a Secret
// Service with an empty keyring, as a desktop has (so the keyring read that a desktop adds before
// the first window counts). A start ends when the X server maps a top-level window of that
// process. Prints the medians and their ratio (the goal is at most 1.2), and the hand-over: how
// long a second start takes to pass its request to the running application and leave (the goal
// is under 200 ms).
//
// MAVIX_BENCH_STARTS sets how many starts of each are measured (7 by default). Figures from a
// sanitizer build say nothing: measure a release build on an otherwise idle machine.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

namespace {

constexpr int defaultStarts = 7;
constexpr int startLimitMs = 30'000;

// A server process that prints the address it serves on its first line.
class ServerProcess
{
public:
    ServerProcess(const QString &program, const QStringList &arguments)
    {
        m_process.setProgram(QStandardPaths::findExecutable(program));
        m_process.setArguments(arguments);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        if (m_process.program().isEmpty())
            return;
        m_process.start();
        while (!m_process.canReadLine() && m_process.waitForReadyRead(10'000)) { }
        m_address = QString::fromUtf8(m_process.readLine()).trimmed();
    }
    ~ServerProcess()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }
    ServerProcess(const ServerProcess &) = delete;
    ServerProcess &operator=(const ServerProcess &) = delete;

    const QString &address() const { return m_address; }

private:
    QProcess m_process;
    QString m_address;
};

// The session bus: the configuration of a session bus without the services it could start, so
// that nothing but the keyring below and the program under test answers on it.
QString busConfiguration(const QString &folder)
{
    const QString path = folder + QStringLiteral("/bus.conf");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig><type>session</type><listen>unix:dir="
        + folder.toUtf8()
        + "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
          "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
          "<allow own=\"*\"/></policy></busconfig>\n");
    return path;
}

// The desktop's Secret Service on the private bus: gnome-keyring-daemon with a login keyring of
// its own, unlocked with an empty password (one empty line on its stdin). Its first process
// leaves once the daemon it forks owns the service's name; the daemon ends with the bus.
bool startKeyring(const QString &bus, const QString &folder)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    if (program.isEmpty())
        return false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
    environment.insert(QStringLiteral("HOME"), folder);
    for (const char *name :
         {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString path = folder + QLatin1Char('/') + QString::fromLatin1(name).toLower();
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QString::fromLatin1(name), path);
    }
    QProcess keyring;
    keyring.setProcessEnvironment(environment);
    keyring.start(program, {QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    keyring.write("\n");
    keyring.closeWriteChannel();
    return keyring.waitForFinished(10'000) && keyring.exitStatus() == QProcess::NormalExit
        && keyring.exitCode() == 0;
}

// One X server and a connection that hears every top-level window it maps.
class Display
{
public:
    explicit Display(const QString &number)
        : m_name(QStringLiteral(":") + number)
    {
        m_connection = xcb_connect(qPrintable(m_name), nullptr);
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        m_pidAtom = atom("_NET_WM_PID");
        xcb_flush(m_connection);
    }
    ~Display() { xcb_disconnect(m_connection); }
    Display(const Display &) = delete;
    Display &operator=(const Display &) = delete;

    bool isOpen() const { return !xcb_connection_has_error(m_connection) && m_root != 0; }
    const QString &name() const { return m_name; }

    // Drops what was heard so far.
    void forget()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
            std::free(event);
    }

    // Waits until a window of the process maps; false when the process ends or the limit passes.
    bool waitForWindowOf(QProcess &process, const QElapsedTimer &clock)
    {
        const auto pid = uint32_t(process.processId());
        while (clock.elapsed() < startLimitMs && !process.waitForFinished(0)) {
            pollfd heard {xcb_get_file_descriptor(m_connection), POLLIN, 0};
            ::poll(&heard, 1, 50);
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                const bool mine = (event->response_type & 0x7f) == XCB_MAP_NOTIFY
                    && isTopLevelOf(*reinterpret_cast<xcb_map_notify_event_t *>(event), pid);
                std::free(event);
                if (mine)
                    return true;
            }
        }
        return false;
    }

private:
    xcb_atom_t atom(const char *name)
    {
        const auto cookie = xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name);
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(m_connection, cookie, nullptr), &std::free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    bool isTopLevelOf(const xcb_map_notify_event_t &mapped, uint32_t pid)
    {
        if (mapped.override_redirect)
            return false; // menus, tooltips and popups
        const auto cookie
            = xcb_get_property(m_connection, 0, mapped.window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(m_connection, cookie, nullptr), &std::free);
        return reply && xcb_get_property_value_length(reply.get()) == 4
            && *static_cast<const uint32_t *>(xcb_get_property_value(reply.get())) == pid;
    }

    QString m_name;
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pidAtom = XCB_ATOM_NONE;
};

// What a program meets at its first start: an empty home and empty private folders.
class FreshHome
{
public:
    FreshHome(const Display &display, const QString &bus)
    {
        m_environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "XDG_SESSION_TYPE",
                                 "QT_QPA_PLATFORMTHEME", "SESSION_MANAGER"})
            m_environment.remove(QString::fromLatin1(name));
        m_environment.insert(QStringLiteral("DISPLAY"), display.name());
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
        const QString home = m_folder.path();
        m_environment.insert(QStringLiteral("HOME"), home);
        m_environment.insert(QStringLiteral("TMPDIR"), home);
        const std::pair<const char *, const char *> folders[]
            = {{"XDG_CONFIG_HOME", "/.config"},
               {"XDG_CACHE_HOME", "/.cache"},
               {"XDG_DATA_HOME", "/.local/share"},
               {"XDG_STATE_HOME", "/.local/state"}};
        for (const auto &[name, path] : folders) {
            QDir().mkpath(home + QLatin1String(path));
            m_environment.insert(QString::fromLatin1(name), home + QLatin1String(path));
        }
        // The runtime folder lives in memory, as the desktop's /run/user/<uid> does: files
        // synced to disk there (the instance lock) cost nothing.
        const QString runtime
            = m_runtimeFolder.isValid() ? m_runtimeFolder.path() : home + QStringLiteral("/run");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    }

    const QProcessEnvironment &environment() const { return m_environment; }

private:
    QTemporaryDir m_folder;
    QTemporaryDir m_runtimeFolder {QStringLiteral("/dev/shm/mavix-bench-XXXXXX")};
    QProcessEnvironment m_environment;
};

void stop(QProcess &process)
{
    process.terminate();
    if (!process.waitForFinished(10'000))
        process.kill();
    process.waitForFinished(5000);
}

// Milliseconds from the start of `program` to its first mapped window; none when it did not map
// one. `then` runs while the program still runs, with the same fresh home.
std::optional<double> startToWindow(Display &display, const QString &bus, const QString &program,
                                    const QStringList &arguments = {},
                                    const std::function<void(const FreshHome &)> &then = {})
{
    const FreshHome home(display, bus);
    display.forget();
    QProcess process;
    process.setProcessEnvironment(home.environment());
    process.setProgram(program);
    process.setArguments(arguments);
    QElapsedTimer clock;
    clock.start();
    process.start();
    const bool mapped = display.waitForWindowOf(process, clock);
    const double elapsed = double(clock.nsecsElapsed()) / 1e6;
    if (mapped && then)
        then(home);
    stop(process);
    if (!mapped)
        std::fprintf(stderr, "%s mapped no window:\n%s\n", qPrintable(program),
                     process.readAllStandardError().constData());
    return mapped ? std::optional(elapsed) : std::nullopt;
}

// Milliseconds a second start takes to hand its request to the running one and leave.
std::optional<double> handOver(const FreshHome &home)
{
    QProcess second;
    second.setProcessEnvironment(home.environment());
    second.setProgram(QStringLiteral(MAVIX_APP_BINARY));
    QElapsedTimer clock;
    clock.start();
    second.start();
    if (!second.waitForFinished(startLimitMs) || second.exitCode() != 0) {
        stop(second);
        return std::nullopt;
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}

struct Figures
{
    double appMs = 0;
    double formMs = 0;
    double handOverMs = 0;
};
std::optional<Figures> measured;

void BM_StartToFirstWindow(benchmark::State &state)
{
    const int wanted = qEnvironmentVariableIntValue("MAVIX_BENCH_STARTS");
    const int starts = wanted > 0 ? wanted : defaultStarts;
    const QTemporaryDir busFolder;
    const QTemporaryDir keyringFolder;
    const ServerProcess xServer(QStringLiteral("Xvfb"),
                                {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                 QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                 QStringLiteral("-screen"), QStringLiteral("0"),
                                 QStringLiteral("1600x1000x24")});
    const ServerProcess bus(
        QStringLiteral("dbus-daemon"),
        {QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
         QStringLiteral("--config-file=") + busConfiguration(busFolder.path())});
    if (xServer.address().isEmpty() || bus.address().isEmpty()) {
        state.SkipWithError("needs Xvfb and dbus-daemon");
        return;
    }
    if (!startKeyring(bus.address(), keyringFolder.path())) {
        state.SkipWithError("needs gnome-keyring-daemon (the Secret Service)");
        return;
    }
    Display display(xServer.address());
    if (!display.isOpen()) {
        state.SkipWithError("could not open the X display");
        return;
    }

    for (auto _ : state) {
        QList<double> app, form, handOvers;
        for (int start = 0; start < starts; ++start) {
            const std::optional<double> formMs
                = startToWindow(display, bus.address(), QStringLiteral(MAVIX_BARE_WINDOW));
            const std::optional<double> appMs
                = startToWindow(display, bus.address(), QStringLiteral(MAVIX_APP_BINARY), {},
                                [&handOvers](const FreshHome &home) {
                                    if (const std::optional<double> ms = handOver(home))
                                        handOvers << *ms;
                                });
            if (!formMs || !appMs) {
                state.SkipWithError("a start mapped no window");
                return;
            }
            form << *formMs;
            app << *appMs;
        }
        const Figures figures {median(app), median(form),
                               handOvers.isEmpty() ? 0 : median(handOvers)};
        state.SetIterationTime(figures.appMs / 1000);
        state.counters["app_ms"] = figures.appMs;
        state.counters["form_ms"] = figures.formMs;
        state.counters["ratio"] = figures.appMs / figures.formMs;
        state.counters["handover_ms"] = figures.handOverMs;
        measured = figures;
    }
}
BENCHMARK(BM_StartToFirstWindow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (measured)
        std::printf("start to first window: mavix %.1f ms, a bare window with a form %.1f ms: "
                    "%.2f (goal: at most 1.2); hand-over of a second start: %.0f ms (goal: under "
                    "200 ms)\n",
                    measured->appMs, measured->formMs, measured->appMs / measured->formMs,
                    measured->handOverMs);
    return 0;
}
