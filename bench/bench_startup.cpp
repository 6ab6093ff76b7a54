// Cold start to the first mapped window: `mavix` signed out in a fresh home against a bare Qt
// Widgets window with a small form (barewindow.cpp), each started afresh as a new process, in
// turn, under one private X server and one private session bus whose one service is a Secret
// Service with an empty keyring, as a desktop has (so the keyring read that a desktop adds before
// the first window counts). A start ends when the X server maps a top-level window of that
// process. Prints the medians and their ratio (the goal is at most 1.2), and the hand-over: how
// long a second start takes to pass its request to the running application and leave (the goal
// is under 200 ms).
//
// A returning user's start, beside the same form window on a desk of its own: the session in
// the keyring (signed in at the sample service on the programs' own origin, which must be on
// loopback) and an offline copy of Everything in the cache folder, from the start to the first
// frame whose list shows rows (read from the X server's copy of the window). The copy holds every
// row of the library, then only the first page the list keeps (50 rows of the same library).
//
// MAVIX_BENCH_STARTS sets how many starts of each are measured (7 by default);
// MAVIX_BENCH_STARTUP_ROWS the library's rows (10,000). Figures from a sanitizer build say
// nothing: measure a release build on an otherwise idle machine.

#include "client/apiclient.h"
#include "client/cache.h"
#include "client/cacheowner.h"
#include "client/deviceinfo.h"
#include "client/keychainstore.h"
#include "core/mavixconfig.h"
#include "pagedservice.h"
#include "records/browseresponse.h"
#include "records/viewid.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <QCoroTask>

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

using namespace mavix;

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

    // Waits until a window of the process maps; none when the process ends or the limit passes.
    std::optional<xcb_window_t> waitForWindowOf(QProcess &process, const QElapsedTimer &clock)
    {
        const auto pid = uint32_t(process.processId());
        while (clock.elapsed() < startLimitMs && !process.waitForFinished(0)) {
            pollfd heard {xcb_get_file_descriptor(m_connection), POLLIN, 0};
            ::poll(&heard, 1, 50);
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                const auto *mapped = reinterpret_cast<xcb_map_notify_event_t *>(event);
                const std::optional<xcb_window_t> mine
                    = (event->response_type & 0x7f) == XCB_MAP_NOTIFY && isTopLevelOf(*mapped, pid)
                    ? std::optional(mapped->window)
                    : std::nullopt;
                std::free(event);
                if (mine)
                    return mine;
            }
        }
        return std::nullopt;
    }

    // Reads the window's list column from the server every 2 ms until it shows rows; false when
    // the process ends or the limit passes. The pause between reads leaves the server to the
    // program's drawing.
    bool waitForRows(xcb_window_t window, QProcess &process, const QElapsedTimer &clock)
    {
        while (clock.elapsed() < startLimitMs && !process.waitForFinished(0)) {
            if (textLinesInListColumn(window) >= rowLinesAtLeast)
                return true;
            pollfd heard {xcb_get_file_descriptor(m_connection), POLLIN, 0};
            ::poll(&heard, 1, 2);
            forget();
        }
        return false;
    }

private:
    // The list column of the main window at its default size (1180 × 760): right of the
    // sidebar, left of the item preview, below the toolbar.
    static constexpr xcb_rectangle_t listColumn {300, 120, 260, 560};
    // A filled list draws one line of text a row, about fifteen rows in the column; an empty,
    // waiting or signed-out face draws a few lines there at most.
    static constexpr int rowLinesAtLeast = 10;

    // How many separate runs of lines in the list column hold a pixel that is not the column's
    // background (its most common colour); 0 when the window cannot be read.
    int textLinesInListColumn(xcb_window_t window)
    {
        const xcb_rectangle_t area = listColumn;
        const auto cookie = xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, area.x,
                                          area.y, area.width, area.height, ~0u);
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
            xcb_get_image_reply(m_connection, cookie, nullptr), &std::free);
        if (!image || xcb_get_image_data_length(image.get()) < area.width * area.height * 4)
            return 0;
        const auto *pixels = reinterpret_cast<const uint32_t *>(xcb_get_image_data(image.get()));
        const auto colour = [pixels, &area](int x, int y) {
            return pixels[y * area.width + x] & 0xffffff;
        };
        QHash<uint32_t, int> counts;
        for (int y = 0; y < area.height; y += 4)
            for (int x = 0; x < area.width; x += 4)
                ++counts[colour(x, y)];
        const auto mostCommon = std::max_element(counts.cbegin(), counts.cend());
        const uint32_t background = mostCommon == counts.cend() ? 0 : mostCommon.key();
        int runs = 0;
        bool inRun = false;
        for (int y = 0; y < area.height; ++y) {
            bool inked = false;
            for (int x = 0; x < area.width && !inked; ++x)
                inked = colour(x, y) != background;
            runs += inked && !inRun;
            inRun = inked;
        }
        return runs;
    }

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
    // The folder the program's cache lies in, as the program names it.
    QString cacheBase() const
    {
        return m_environment.value(QStringLiteral("XDG_CACHE_HOME")) + QLatin1Char('/')
            + MavixConfig::appGroup();
    }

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

// One start of a program in a fresh home. `prepare` fills the home first (false: the start is
// not made); `then` runs once its window maps, while it still runs, with the same home, and
// gives the milliseconds it measured since the start (none: it saw nothing).
struct Start
{
    QString program;
    QStringList arguments = {};
    std::function<bool(const FreshHome &)> prepare = {};
    std::function<std::optional<double>(const FreshHome &, xcb_window_t, QProcess &,
                                        const QElapsedTimer &)>
        then = {};
};

struct Timed
{
    double windowMs = 0;
    std::optional<double> thenMs;
};

// Milliseconds from the start to its first mapped window, and what `then` measured; none when it
// mapped no window.
std::optional<Timed> startToWindow(Display &display, const QString &bus, const Start &start)
{
    const FreshHome home(display, bus);
    if (start.prepare && !start.prepare(home))
        return std::nullopt;
    display.forget();
    QProcess process;
    process.setProcessEnvironment(home.environment());
    process.setProgram(start.program);
    process.setArguments(start.arguments);
    QElapsedTimer clock;
    clock.start();
    process.start();
    const std::optional<xcb_window_t> window = display.waitForWindowOf(process, clock);
    Timed timed {double(clock.nsecsElapsed()) / 1e6, std::nullopt};
    if (window && start.then)
        timed.thenMs = start.then(home, *window, process, clock);
    stop(process);
    if (!window)
        std::fprintf(stderr, "%s mapped no window:\n%s\n", qPrintable(start.program),
                     process.readAllStandardError().constData());
    return window ? std::optional(timed) : std::nullopt;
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

// The desk the starts share: one X server, one session bus and the keyring on it.
class Desk
{
public:
    Desk()
        : m_xServer(QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                     QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                     QStringLiteral("1600x1000x24")})
        , m_bus(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                 QStringLiteral("--config-file=") + busConfiguration(m_busFolder.path())})
    {
        if (m_xServer.address().isEmpty() || m_bus.address().isEmpty())
            m_problem = QStringLiteral("needs Xvfb and dbus-daemon");
        else if (!startKeyring(m_bus.address(), m_keyringFolder.path()))
            m_problem = QStringLiteral("needs gnome-keyring-daemon (the Secret Service)");
        else if (!m_display.emplace(m_xServer.address()).isOpen())
            m_problem = QStringLiteral("could not open the X display");
    }

    // Empty when the desk is ready.
    const QString &problem() const { return m_problem; }
    Display &display() { return *m_display; }
    const QString &bus() const { return m_bus.address(); }

private:
    QTemporaryDir m_busFolder;
    QTemporaryDir m_keyringFolder;
    ServerProcess m_xServer;
    ServerProcess m_bus;
    std::optional<Display> m_display;
    QString m_problem;
};

int startsWanted()
{
    const int wanted = qEnvironmentVariableIntValue("MAVIX_BENCH_STARTS");
    return wanted > 0 ? wanted : defaultStarts;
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
    const int starts = startsWanted();
    Desk desk;
    if (!desk.problem().isEmpty()) {
        state.SkipWithError(qPrintable(desk.problem()));
        return;
    }
    const Start form {QStringLiteral(MAVIX_BARE_WINDOW)};
    QList<double> handOvers;
    const Start app {
        QStringLiteral(MAVIX_APP_BINARY),
        {},
        {},
        [&handOvers](const FreshHome &home, xcb_window_t, QProcess &, const QElapsedTimer &) {
            const std::optional<double> ms = handOver(home);
            if (ms)
                handOvers << *ms;
            return ms;
        }};

    for (auto _ : state) {
        QList<double> appTimes, formTimes;
        for (int start = 0; start < starts; ++start) {
            const std::optional<Timed> formStart = startToWindow(desk.display(), desk.bus(), form);
            const std::optional<Timed> appStart = startToWindow(desk.display(), desk.bus(), app);
            if (!formStart || !appStart) {
                state.SkipWithError("a start mapped no window");
                return;
            }
            formTimes << formStart->windowMs;
            appTimes << appStart->windowMs;
        }
        const Figures figures {median(appTimes), median(formTimes),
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

// The sample service on the programs' own origin, with a data folder of its own. It prints
// "Listening on ..." once it answers, then each sign-in code it "mails".
class SampleService
{
public:
    explicit SampleService(const QUrl &origin)
    {
        m_process.setProgram(QStringLiteral(MAVIX_SAMPLE_SERVICE));
        m_process.setArguments({QStringLiteral("--port"), QString::number(origin.port()),
                                QStringLiteral("--data"), m_data.path()});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (m_process.program().isEmpty())
            return;
        m_process.start();
        m_running = printed(QRegularExpression(QStringLiteral("^Listening on ()"))).has_value();
    }
    ~SampleService() { stop(m_process); }
    SampleService(const SampleService &) = delete;
    SampleService &operator=(const SampleService &) = delete;

    bool isRunning() const { return m_running; }

    // The first capture of the next line printed that matches; none when the service ends or
    // stays silent past the limit.
    std::optional<QString> printed(const QRegularExpression &pattern)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < startLimitMs) {
            while (m_process.canReadLine()) {
                const QRegularExpressionMatch match
                    = pattern.match(QString::fromUtf8(m_process.readLine()).trimmed());
                if (match.hasMatch())
                    return match.captured(1);
            }
            if (!m_process.waitForReadyRead(startLimitMs))
                break;
        }
        return std::nullopt;
    }

private:
    QTemporaryDir m_data;
    QProcess m_process;
    bool m_running = false;
};

const QString returningUser = QStringLiteral("returning@example.com");

// Signs the keyring on the bus in at the service as the sign-in screen does, so that every start
// on that bus finds the session; false when no session was stored.
bool signIn(SampleService &service, const QUrl &origin, const QString &bus)
{
    // The keyring library in this process meets the bus once, at its first call.
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.toUtf8());
    const std::optional<QString> group = KeychainSessionStore::defaultGroup();
    const auto sessions = std::make_shared<KeychainSessionStore>(group);
    APIClient client(origin, sessions, std::nullopt,
                     std::make_shared<KeychainDeviceIDStore>(group));
    try {
        QCoro::waitFor(client.requestCode(returningUser));
        const std::optional<QString> code = service.printed(
            QRegularExpression(QStringLiteral("^Sign-in code for %1: (\\d+)")
                                   .arg(QRegularExpression::escape(returningUser))));
        if (!code)
            return false;
        QCoro::waitFor(
            client.verify(returningUser, *code, DeviceInfo::current(), MavixClient::mac));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "signing in at the sample service failed: %s\n", error.what());
        return false;
    }
    return sessions->load().has_value();
}

// Everything's first page as the list keeps it offline: its first `rows` rows of a library of
// `total`.
QJsonObject offlineEverything(qsizetype rows, qsizetype total)
{
    BrowseResponse page;
    page.items = bench::sampleRows(rows);
    page.total = total;
    page.limit = rows;
    return page.toJson();
}

// The offline copy the returning user's last run left: the account's own, with Everything.
bool writeOfflineCopy(const FreshHome &home, const QUrl &origin, const QJsonObject &everything)
{
    const Cache cache(home.cacheBase());
    CacheOwner::of(origin, returningUser).claim(cache);
    const QString key = Cache::viewKey(ViewID::everything().raw());
    cache.write(everything, key);
    return cache.read(key).has_value();
}

struct ReturningFigures
{
    double rowsMs = 0;
    double windowMs = 0;
    double formMs = 0;
    qsizetype rows = 0;
    qsizetype library = 0;
    bool atService = false; // else without a network
};
QList<ReturningFigures> measuredReturning;

// The library's size; the offline copy holds the first page of it.
constexpr qsizetype defaultLibraryRows = 10'000;
// The first page the list keeps offline when the service pages by 50, as the sample service does.
constexpr qsizetype servicePageRows = 50;

bool isLoopback(const QUrl &origin)
{
    return origin.scheme() == QLatin1String("http") && origin.host() == QLatin1String("127.0.0.1")
        && origin.port() > 0;
}

// `unshare --net`, which runs a program in a network namespace of its own with nothing in it (its
// process id stays the program's); none where this user may not make one.
std::optional<QString> networkless()
{
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty())
        return std::nullopt;
    QProcess probe;
    probe.start(unshare, {QStringLiteral("--net"), QStringLiteral("true")});
    const bool works = probe.waitForFinished(startLimitMs)
        && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
    return works ? std::optional(unshare) : std::nullopt;
}

// Stores a session no service has seen: a program without a network can neither use nor refuse
// it, so it stays signed in.
bool storeUncheckedSession(const QString &bus)
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.toUtf8());
    KeychainSessionStore sessions(KeychainSessionStore::defaultGroup());
    return sessions.save(QStringLiteral("returning-user-session")) == StoreOutcome::stored;
}

// The returning user's desk, signed in: one for every run of the measure, since the keyring
// library in this process keeps the first bus it meets.
class SignedInDesk
{
public:
    explicit SignedInDesk(const QUrl &origin)
        : m_atService(isLoopback(origin))
        , m_unshare(m_atService ? std::nullopt : networkless())
    {
        if (!m_atService && !m_unshare)
            m_problem = QStringLiteral(
                "the programs' origin is not the sample service on loopback "
                "(-DMAVIX_BASE_URL=http://127.0.0.1:<a free port>), and unshare --net cannot keep "
                "the program off the network");
        else if (!m_desk.problem().isEmpty())
            m_problem = m_desk.problem();
        else if (m_atService && !m_service.emplace(origin).isRunning())
            m_problem = QStringLiteral("the sample service did not start on ") + origin.toString();
        else if (m_atService ? !signIn(*m_service, origin, m_desk.bus())
                             : !storeUncheckedSession(m_desk.bus()))
            m_problem = QStringLiteral("no session could be stored in the keyring");
    }

    // Empty when the desk is ready.
    const QString &problem() const { return m_problem; }
    Desk &desk() { return m_desk; }
    bool atService() const { return m_atService; }
    // The program as it starts here: on its own, or without a network.
    Start program() const
    {
        if (!m_unshare)
            return {QStringLiteral(MAVIX_APP_BINARY)};
        return {*m_unshare, {QStringLiteral("--net"), QStringLiteral(MAVIX_APP_BINARY)}};
    }

private:
    bool m_atService;
    std::optional<QString> m_unshare;
    Desk m_desk;
    std::optional<SampleService> m_service;
    QString m_problem;
};
std::unique_ptr<SignedInDesk> signedInDesk;

void BM_ReturningUserStartToRows(benchmark::State &state)
{
    // The signed-in program talks to its compiled-in origin at once: it signs in at the sample
    // service when that origin is the service on loopback, and runs without a network otherwise.
    const QUrl origin = MavixConfig::baseURL();
    if (!signedInDesk)
        signedInDesk = std::make_unique<SignedInDesk>(origin);
    if (!signedInDesk->problem().isEmpty()) {
        state.SkipWithError(qPrintable(signedInDesk->problem()));
        return;
    }
    Desk &desk = signedInDesk->desk();
    const bool atService = signedInDesk->atService();
    const int starts = startsWanted();
    const int libraryWanted = qEnvironmentVariableIntValue("MAVIX_BENCH_STARTUP_ROWS");
    const qsizetype library = libraryWanted > 0 ? libraryWanted : defaultLibraryRows;
    const qsizetype rows = std::min<qsizetype>(state.range(0), library);
    const QJsonObject everything = offlineEverything(rows, library);
    const Start form {QStringLiteral(MAVIX_BARE_WINDOW)};
    Start app = signedInDesk->program();
    app.prepare = [&origin, &everything](const FreshHome &home) {
        return writeOfflineCopy(home, origin, everything);
    };
    app.then = [&desk](const FreshHome &, xcb_window_t window, QProcess &process,
                       const QElapsedTimer &clock) {
        return desk.display().waitForRows(window, process, clock)
            ? std::optional(double(clock.nsecsElapsed()) / 1e6)
            : std::nullopt;
    };

    for (auto _ : state) {
        QList<double> rowTimes, windowTimes, formTimes;
        for (int start = 0; start < starts; ++start) {
            const std::optional<Timed> formStart = startToWindow(desk.display(), desk.bus(), form);
            const std::optional<Timed> appStart = startToWindow(desk.display(), desk.bus(), app);
            if (!formStart || !appStart || !appStart->thenMs) {
                state.SkipWithError("a start mapped no window, or the signed-in one showed no "
                                    "rows");
                return;
            }
            formTimes << formStart->windowMs;
            windowTimes << appStart->windowMs;
            rowTimes << *appStart->thenMs;
        }
        const ReturningFigures figures {
            median(rowTimes), median(windowTimes), median(formTimes), rows, library, atService};
        state.SetIterationTime(figures.rowsMs / 1000);
        state.counters["rows_ms"] = figures.rowsMs;
        state.counters["window_ms"] = figures.windowMs;
        state.counters["form_ms"] = figures.formMs;
        state.counters["ratio"] = figures.rowsMs / figures.formMs;
        measuredReturning << figures;
    }
}
BENCHMARK(BM_ReturningUserStartToRows)
    ->ArgName("offline_rows")
    ->Arg(defaultLibraryRows)
    ->Arg(servicePageRows)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    signedInDesk.reset();
    if (measured)
        std::printf("start to first window: mavix %.1f ms, a bare window with a form %.1f ms: "
                    "%.2f (goal: at most 1.2); hand-over of a second start: %.0f ms (goal: under "
                    "200 ms)\n",
                    measured->appMs, measured->formMs, measured->appMs / measured->formMs,
                    measured->handOverMs);
    for (const ReturningFigures &returning : std::as_const(measuredReturning))
        std::printf("a returning user's start to the first frame with rows (%lld of %lld rows "
                    "offline, %s): mavix %.1f ms (its window mapped at %.1f ms), a bare window "
                    "with a form %.1f ms: %.2f\n",
                    static_cast<long long>(returning.rows),
                    static_cast<long long>(returning.library),
                    returning.atService ? "at the sample service" : "no network", returning.rowsMs,
                    returning.windowMs, returning.formMs, returning.rowsMs / returning.formMs);
    return 0;
}
