// Screen readers through the real AT-SPI bus: the main window under Xvfb on the xcb platform, in
// a private D-Bus session whose accessibility bus (at-spi-bus-launcher, started on demand) the
// window's Qt bridge joins. Keys go through the X server (XTEST); what a screen reader sees is
// read back by atspi_probe.py (pyatspi) in a child process while this process serves it.

#include "appmodelseed.h"
#include "heldanswers.h"
#include "testsupport.h"
#include "windowstage.h"
#include "x11properties.h"
#include "xcb/realkeys.h"

#include "appcore/sidebarstate.h"
#include "item/itempage.h"
#include "library/listtopbar.h"
#include "library/sidebarpane.h"
#include "shell/traywindow.h"
#include "state/listmodel.h"
#include "ui/iconbutton.h"
#include "ui/popovermenu.h"
#include "ui/windowactivation.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QUrlQuery>

#include <X11/keysym.h>

using namespace mavix;
using namespace mavix::test;

namespace {

// One node of the application's tree as the probe prints it.
struct Node
{
    QString role;
    QString name;
    QString description;
    QStringList states;
    QStringList actions;
    QList<int> path;

    bool has(const QString &state) const { return states.contains(state); }
    bool isUnder(const Node &parent) const
    {
        return path.size() == parent.path.size() + 1
            && path.first(parent.path.size()) == parent.path;
    }
};

// A Python 3 that has pyatspi; empty when none has.
QString atspiPython()
{
    for (const QString &python : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess check;
        check.start(python, {QStringLiteral("-c"), QStringLiteral("import pyatspi")});
        if (check.waitForFinished(30000) && check.exitStatus() == QProcess::NormalExit
            && check.exitCode() == 0)
            return python;
    }
    return {};
}

class Probe
{
public:
    explicit Probe(QString python)
        : m_python(std::move(python))
    {
    }

    // Runs the probe while this process keeps serving the bus; its exit code, -1 when it did
    // not finish.
    int run(const QStringList &arguments, QByteArray *output = nullptr)
    {
        QProcess probe;
        const QString pid = QString::number(QCoreApplication::applicationPid());
        probe.start(m_python,
                    QStringList {QStringLiteral(MAVIX_ATSPI_PROBE), arguments.first(), pid}
                        + arguments.mid(1));
        if (!QTest::qWaitFor([&probe] { return probe.state() == QProcess::NotRunning; }, 60000))
            return -1;
        if (output)
            *output = probe.readAllStandardOutput();
        const QByteArray errors = probe.readAllStandardError();
        if (!errors.isEmpty())
            qWarning("probe: %s", errors.constData());
        return probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1;
    }

    // The application's tree, once the application is in the registry; with `top`, only its
    // children of that role and what they hold.
    QList<Node> tree(const QString &top = {})
    {
        QByteArray output;
        QStringList arguments {QStringLiteral("dump")};
        if (!top.isEmpty())
            arguments << top;
        const int status = runOnceRegistered(arguments, &output);
        QList<Node> nodes;
        if (status != 0)
            return nodes;
        for (const QByteArray &line : output.split('\n')) {
            const QJsonObject object = QJsonDocument::fromJson(line).object();
            if (object.isEmpty())
                continue;
            Node node;
            node.role = object.value(QStringLiteral("role")).toString();
            node.name = object.value(QStringLiteral("name")).toString();
            node.description = object.value(QStringLiteral("description")).toString();
            for (const QJsonValue &state : object.value(QStringLiteral("states")).toArray())
                node.states << state.toString();
            for (const QJsonValue &action : object.value(QStringLiteral("actions")).toArray())
                node.actions << action.toString();
            for (const QJsonValue &index : object.value(QStringLiteral("path")).toArray())
                node.path << index.toInt();
            nodes << node;
        }
        return nodes;
    }

    // Replaces the text of the editable node of the role with exactly this name.
    int setText(const QString &role, const QString &name, const QString &text)
    {
        return runOnceRegistered({QStringLiteral("settext"), role, name, text});
    }

    int act(const QString &role, const QString &name, const QString &action,
            const QString &top = {})
    {
        QStringList arguments {QStringLiteral("act"), role, name, action};
        if (!top.isEmpty())
            arguments << top;
        return runOnceRegistered(arguments);
    }

    // The bridge joins the registry on its own schedule: asks until the application is there.
    int runOnceRegistered(const QStringList &arguments, QByteArray *output = nullptr)
    {
        int status = 3;
        QDeadlineTimer deadline(60000);
        while (status == 3 && !deadline.hasExpired())
            status = run(arguments, output);
        return status;
    }

private:
    QString m_python;
};

QList<Node> withState(const QList<Node> &nodes, const QString &role, const QString &state)
{
    QList<Node> found;
    for (const Node &node : nodes)
        if (node.role == role && node.has(state))
            found << node;
    return found;
}

// The nodes under `top`, at any depth.
QList<Node> under(const QList<Node> &nodes, const Node &top)
{
    QList<Node> found;
    for (const Node &node : nodes)
        if (node.path.size() > top.path.size() && node.path.first(top.path.size()) == top.path)
            found << node;
    return found;
}

bool holds(const QList<Node> &nodes, const QString &role, const QString &name)
{
    return std::any_of(nodes.begin(), nodes.end(),
                       [&](const Node &node) { return node.role == role && node.name == name; });
}

// The list that holds a child whose name starts with `name`.
std::optional<Node> listHolding(const QList<Node> &nodes, const QString &name)
{
    for (const Node &child : nodes) {
        if (child.role != QLatin1String("list item") || !child.name.startsWith(name))
            continue;
        for (const Node &list : nodes)
            if (list.role == QLatin1String("list") && child.isUnder(list))
                return list;
    }
    return std::nullopt;
}

// The top-level nodes (children of the application) of a role.
QList<Node> topLevel(const QList<Node> &nodes, const QString &role)
{
    QList<Node> found;
    for (const Node &node : nodes)
        if (node.path.size() == 1 && node.role == role)
            found << node;
    return found;
}

// The names of the menu items right under `menu`, and of those that have the focus.
QStringList menuItemNames(const QList<Node> &nodes, const Node &menu, bool focusedOnly = false)
{
    QStringList names;
    for (const Node &node : nodes)
        if (node.isUnder(menu) && node.role == QLatin1String("menu item")
            && (!focusedOnly || node.has(QStringLiteral("focused"))))
            names << node.name;
    return names;
}

} // namespace

class TestAtspiTree : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
            QSKIP("no session bus (dbus-run-session)");
        const QStringList libexec {QStringLiteral("/usr/libexec"),
                                   QStringLiteral("/usr/lib/at-spi2-core")};
        if (QStandardPaths::findExecutable(QStringLiteral("at-spi-bus-launcher"), libexec)
                .isEmpty())
            QSKIP("at-spi2-core is not installed");
        m_python = atspiPython();
        if (m_python.isEmpty())
            QSKIP("python3-pyatspi is not installed");
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QCOMPARE(QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("us")}), 0);
    }

    // "j" moves the focus to the second row, "g" "t" the sidebar's selection to the Trash; a
    // sidebar line's Activate opens its place.
    void aScreenReaderFollowsTheKeys()
    {
        WindowStage stage;
        QVERIFY(stage.active());
        AppModel &model = *stage.model;
        stage.everything().setSelection(QStringLiteral("r0"));
        model.setPane(Pane::list);
        Probe probe(m_python);

        QVERIFY(typeChord({}, XK_j));
        QTRY_COMPARE(stage.everything().selection(), std::optional<QString>(QStringLiteral("r1")));
        QList<Node> tree = probe.tree();
        QVERIFY2(!tree.isEmpty(), "the window never joined the accessibility registry");
        const QList<Node> focused
            = withState(tree, QStringLiteral("list item"), QStringLiteral("focused"));
        QCOMPARE(focused.size(), 1);
        QVERIFY2(focused.first().name.startsWith(QStringLiteral("R1, ")),
                 qPrintable(focused.first().name));
        QCOMPARE(focused.first().path.last(), 1);
        QVERIFY(focused.first().has(QStringLiteral("selected")));

        QVERIFY(typeChord({}, XK_g));
        QVERIFY(typeChord({}, XK_t));
        QTRY_COMPARE(model.place(), std::optional(Place::view(ViewID::trash())));
        tree = probe.tree();
        const std::optional<Node> lines = listHolding(tree, QStringLiteral("Everything"));
        QVERIFY(lines);
        QStringList selectedLines;
        for (const Node &line :
             withState(tree, QStringLiteral("list item"), QStringLiteral("selected")))
            if (line.isUnder(*lines))
                selectedLines << line.name;
        QCOMPARE(selectedLines.size(), 1);
        QVERIFY2(selectedLines.first().startsWith(QStringLiteral("Trash")),
                 qPrintable(selectedLines.first()));

        QCOMPARE(probe.act(QStringLiteral("list item"), QStringLiteral("Everything"),
                           QStringLiteral("activate")),
                 0);
        QTRY_COMPARE(model.place(), std::optional(Place::everything()));
    }

    // A filter result of the sidebar reads its parent folders as its description.
    void aFilterResultSpeaksItsParents()
    {
        WindowStage stage;
        QVERIFY(stage.active());
        AppModelSeed::setFolders(*stage.model, sampleFolders());
        stage.model->sidebarState().setFilter(QStringLiteral("Drafts"));
        const QList<Node> tree = Probe(m_python).tree();
        QVERIFY2(!tree.isEmpty(), "the window never joined the accessibility registry");
        const auto drafts = std::find_if(tree.begin(), tree.end(), [](const Node &node) {
            return node.role == QLatin1String("list item")
                && node.name.startsWith(QStringLiteral("Drafts"));
        });
        QVERIFY(drafts != tree.end());
        QCOMPARE(drafts->description, QStringLiteral("Work"));
    }

    // The tray window (a popup) is a window of the application with its controls, and comes
    // forward with the activation token of the start that asked for it.
    void theTrayWindowIsInTheTree()
    {
        WindowStage stage;
        QVERIFY(stage.active());
        TrayWindow tray(*stage.model);
        setNextActivation(ActivationToken {{}, QStringLiteral("tray-1-host_TIME4321"), {}});
        tray.popUp(QRect(200, 200, 1, 1));
        QVERIFY(QTest::qWaitForWindowExposed(&tray));
        QCOMPARE(userTime(tray), quint32(4321));
        QCOMPARE(windowProperty(tray, "_NET_STARTUP_ID"), QByteArray("tray-1-host_TIME4321"));
        QVERIFY(nextActivation().isEmpty());

        const QList<Node> tree = Probe(m_python).tree();
        QVERIFY2(!tree.isEmpty(), "the window never joined the accessibility registry");
        // The application's window that holds the tray's "Open Mavix".
        std::optional<Node> window;
        for (const Node &node : tree)
            if (node.path.size() == 1
                && holds(under(tree, node), QStringLiteral("push button"),
                         QStringLiteral("Open Mavix")))
                window = node;
        QVERIFY(window);
        QCOMPARE(window->role, QStringLiteral("frame"));
        QCOMPARE(window->name, QStringLiteral("Mavix"));
        const QList<Node> controls = under(tree, *window);
        QVERIFY(holds(controls, QStringLiteral("push button"), QStringLiteral("Quit")));
        QVERIFY(std::any_of(controls.begin(), controls.end(), [](const Node &node) {
            return node.role == QLatin1String("text") && !node.name.isEmpty();
        }));
    }

    void anOpenPopoverIsAMenu_data()
    {
        QTest::addColumn<bool>("onPage");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("item page's More")
            << true
            << QStringList {"Add to folder…", "Read again", "Copy link", "Share…", "Move to trash"};
        QTest::newRow("row's actions")
            << false << QStringList {"Open",    "Visit the page", "Mark as read", "Add to folder…",
                                     "Archive", "Move to trash",  "Copy link"};
    }

    // An open popover menu is a menu of the application: its entries are menu items named by
    // their titles that a screen reader can press, the one at the cursor focused; Down moves the
    // focus, and pressing "Copy link" runs it.
    void anOpenPopoverIsAMenu()
    {
        QFETCH(bool, onPage);
        QFETCH(QStringList, items);
        WindowStage stage;
        QVERIFY(stage.active());
        AppModel &model = *stage.model;
        Probe probe(m_python);
        const std::optional<BrowseRow> row = model.row(QStringLiteral("r0"));
        QVERIFY(row);
        if (onPage) {
            model.open(QStringLiteral("r0"));
            ItemPage *page = nullptr;
            QTRY_VERIFY((page = stage.window->findChild<ItemPage *>()) != nullptr);
            QTRY_VERIFY(page->topBar()->moreButton()->isVisible());
            QCOMPARE(probe.act(QStringLiteral("push button"), QStringLiteral("More"),
                               QStringLiteral("press")),
                     0);
            QTRY_VERIFY(model.presentation().itemMenuOpen());
        } else {
            model.openItemMenu(ItemRef::fromRow(*row));
        }
        PopoverMenu *menu = nullptr;
        QTRY_VERIFY((menu = stage.window->findChild<PopoverMenu *>()) != nullptr);
        QTRY_VERIFY(menu->isVisible());
        QTRY_VERIFY(menu->hasFocus());

        const QString popupMenu = QStringLiteral("popup menu");
        QList<Node> tree = probe.tree(popupMenu);
        QList<Node> menus = topLevel(tree, popupMenu);
        QCOMPARE(menus.size(), 1);
        QCOMPARE(menuItemNames(tree, menus.first()), items);
        for (const Node &node : tree)
            if (node.isUnder(menus.first()) && node.role == QLatin1String("menu item"))
                QCOMPARE(node.actions, QStringList {QStringLiteral("Press")});
        QCOMPARE(menuItemNames(tree, menus.first(), true), QStringList {items.first()});

        QVERIFY(typeChord({}, XK_Down));
        QTRY_COMPARE(menu->cursorIndex(), std::optional(1));
        tree = probe.tree(popupMenu);
        menus = topLevel(tree, popupMenu);
        QCOMPARE(menus.size(), 1);
        QCOMPARE(menuItemNames(tree, menus.first(), true), QStringList {items.at(1)});

        QCOMPARE(probe.act(QStringLiteral("menu item"), QStringLiteral("Copy link"),
                           QStringLiteral("press"), popupMenu),
                 0);
        QTRY_COMPARE(stage.fixture.desktop.copiedLinks,
                     QList<QUrl> {QUrl(QStringLiteral("https://example.com/r0"))});
        QTRY_VERIFY(!stage.window->findChild<PopoverMenu *>());
        QVERIFY(!model.presentation().itemMenuOpen());
        QVERIFY(!model.presentation().menuFor());
    }

    // Recently added loads a first page of 15 of 1,204 rows and asks for the next; a screen
    // reader sets the filter before that page comes. The top bar stays the same widgets, its
    // Reload button showing in the tree, and the count reads the filtered total of the whole.
    void aFilterSetDuringAPageLoadKeepsTheTopBar()
    {
        WindowStage stage;
        QVERIFY(stage.active());
        AppModel &model = *stage.model;
        QStringList firstPage;
        QStringList nextPage;
        QStringList matches;
        for (int index = 0; index < 50; ++index) {
            (index < 15 ? firstPage : nextPage) << QStringLiteral("p%1").arg(index);
            if (index < 12)
                matches << QStringLiteral("m%1").arg(index);
        }
        HeldAnswers held({pageAnswer(nextPage, 1204)});
        const StandInService::Handler heldPage = held.handler();
        const ScriptedResponse first = pageAnswer(firstPage, 1204);
        const ScriptedResponse filtered = pageAnswer(matches, 12);
        stage.fixture.service.route("GET", "/api/browse", [=](const RecordedRequest &request) {
            const QUrlQuery query(QString::fromUtf8(request.query));
            if (query.hasQueryItem(QStringLiteral("q")))
                return filtered;
            if (query.queryItemValue(QStringLiteral("offset")) != QLatin1String("0"))
                return heldPage(request);
            return first;
        });
        const auto nextPageAsked = [&stage] {
            for (const RecordedRequest &request : stage.fixture.service.requests())
                if (request.path == "/api/browse" && request.query.contains("offset=15"))
                    return true;
            return false;
        };

        model.go(Place::view(ViewID::recent()));
        ListModel &recent = model.list(ViewID::recent());
        (void)model.reload();
        QTRY_COMPARE(recent.rows().size(), 15);
        if (!nextPageAsked())
            (void)recent.loadMore();
        QTRY_VERIFY(nextPageAsked());
        QPointer<ListTopBar> bar;
        for (ListTopBar *shown : stage.window->findChildren<ListTopBar *>())
            if (shown->isVisible())
                bar = shown;
        QVERIFY(bar);
        const QPointer<QLineEdit> field
            = bar->findChild<QLineEdit *>(QStringLiteral("list.filter"));
        QVERIFY(field);

        Probe probe(m_python);
        QCOMPARE(probe.setText(QStringLiteral("text"), QStringLiteral("Filter"),
                               QStringLiteral("osaka")),
                 0);
        QTRY_COMPARE(recent.filter(), QStringLiteral("osaka"));
        // The typing pause before a filter loads.
        stage.fixture.clock->advance(std::chrono::seconds(1));
        QTRY_VERIFY(!recent.loading() && recent.rows().size() == 12);
        const qsizetype answered = stage.fixture.service.answerCount();
        held.releaseAll();
        QVERIFY(stage.fixture.service.waitForAnswers(answered + 1));
        // The late page has reached the client, and what it changed has been drawn.
        stage.fixture.roundTrip();
        QVERIFY(queuedCallsRan(bar));

        QVERIFY(bar && field && bar->isVisible());
        QCOMPARE(field->text(), QStringLiteral("osaka"));
        QCOMPARE(bar->countText(), QStringLiteral("12 of 1,204"));
        const QList<Node> tree = probe.tree();
        QVERIFY2(!tree.isEmpty(), "the window never joined the accessibility registry");
        const QList<Node> reload
            = withState(tree, QStringLiteral("push button"), QStringLiteral("showing"));
        QVERIFY(holds(reload, QStringLiteral("push button"), QStringLiteral("Reload")));
        QVERIFY(std::any_of(tree.begin(), tree.end(), [](const Node &node) {
            return node.role == QLatin1String("text") && node.name == QLatin1String("Filter")
                && node.has(QStringLiteral("showing")) && !node.has(QStringLiteral("defunct"));
        }));
    }

private:
    QString m_python;
};

QTEST_MAIN(TestAtspiTree)
#include "tst_atspitree.moc"
