// The desktop widgets offscreen, over a cache, settings, autostart and runtime folder in a
// temporary place: rows per size and their texts, the empty state, reloads when the cache
// changes, the links that clicks send to an instance server in this test, the shown set and
// positions across a restart, "Start with the desktop", one program per user, and renders.

#include "uitest.h"

#include "filesizelimit.h"

#include "widgets/autostartentry.h"
#include "widgets/openinapplication.h"
#include "widgets/recentrows.h"
#include "widgets/widgetparts.h"
#include "widgets/widgetscontroller.h"
#include "widgets/widgetwindow.h"

#include "client/cache.h"
#include "client/widgetrows.h"
#include "core/mavixconfig.h"
#include "core/settings.h"
#include "instance/instanceforwarder.h"
#include "instance/instanceframe.h"
#include "instance/instancelock.h"
#include "instance/singleinstance.h"
#include "records/browseresponse.h"
#include "ui/elidedtext.h"
#include "ui/textstyle.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

// A complete record whose texts all carry its number, so a test can tell which row it sees. Even
// rows have a gist and odd ones do not, so a list shows both kinds of second line.
BrowseRow row(int n)
{
    BrowseRow row;
    row.id = QStringLiteral("itm_%1").arg(n);
    row.kind = QStringLiteral("link");
    row.state = QStringLiteral("active");
    row.firstSavedAt = row.lastSavedAt = QStringLiteral("2024-03-05T14:07:09Z");
    row.contentRating = QStringLiteral("general");
    row.status = QStringLiteral("enriched");
    row.title = QStringLiteral("Saved page %1").arg(n);
    row.siteKey = QStringLiteral("site%1.example").arg(n);
    row.canonicalUrl = QStringLiteral("https://site%1.example/page").arg(n);
    if (n % 2 == 0)
        row.gist = QStringLiteral("Why page %1 matters").arg(n);
    return row;
}

// The cache's contents in the form the service gives them, with rows 1 to count in order. The
// limit stays 12 whatever the count, and 12 is also what the tests use for a full list.
QJsonObject recentFile(int count)
{
    BrowseResponse response;
    for (int n = 1; n <= count; ++n)
        response.items.append(row(n));
    response.total = count;
    response.limit = 12;
    return response.toJson();
}

// The titles of the first count rows of recentFile(), which is what a widget with room for that
// many should show.
QStringList titles(int count)
{
    QStringList list;
    for (int n = 1; n <= count; ++n)
        list.append(QStringLiteral("Saved page %1").arg(n));
    return list;
}

// In the window's coordinates, because the tests send their mouse events to the window and not to
// the part inside it.
QPoint centreIn(const QWidget *window, const QWidget *child)
{
    return child->mapTo(window, child->rect().center());
}

} // namespace

// The widgets read their rows from the cache and send links to an opener. The tests write the
// cache, the settings and the autostart folder, then look at the windows, the menu, the links that
// come out and the files left behind. The environment set in initTestCase() holds for the widgets
// program started as a separate process too, so it uses the same temporary folders.
class TestDesktopWidgets : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    // Made in initTestCase() once the environment points at the temporary home. As a plain member
    // it would be constructed before that.
    std::unique_ptr<Cache> m_cache;
    // Outlives each controller, so a second controller made over it sees what the first one saved,
    // as after a restart.
    MemorySettings m_settings;
    QList<QUrl> m_opened;

    // The default path holds a space, so the autostart entry has to quote it. The controller is
    // shown before it is returned, so its windows can be asked for at once.
    std::unique_ptr<WidgetsController>
    makeController(const QString &program = QStringLiteral("/opt/mavix tools/mavix-widgets"))
    {
        auto controller = std::make_unique<WidgetsController>(
            m_settings, *m_cache, [this](const QUrl &link) { m_opened.append(link); },
            AutostartEntry(program));
        controller->show();
        return controller;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        for (const char *name : {"cache", "config", "runtime"})
            QVERIFY(QDir(m_home.path()).mkdir(name));
        // A runtime folder is expected to be open to its owner alone, and Qt complains about one
        // with wider permissions.
        QFile::setPermissions(m_home.filePath("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_CACHE_HOME", m_home.filePath("cache").toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.filePath("config").toUtf8());
        qputenv("XDG_RUNTIME_DIR", m_home.filePath("runtime").toUtf8());
        m_cache = std::make_unique<Cache>();
        // init() clears the cache before every test, so a cache outside the temporary home must
        // stop the run here.
        QVERIFY(m_cache->dir().startsWith(m_home.path()));
    }
    void init()
    {
        m_cache->clearAll();
        // Without a stored set or stored positions, the next controller falls back to its
        // defaults, whatever an earlier test left.
        m_settings.remove(WidgetsController::shownKey);
        for (const WidgetType &type : allWidgets())
            m_settings.remove(WidgetsController::positionKeyPrefix + type.id);
        m_opened.clear();
    }

    // The small and medium sizes have room for three rows and the large one for seven. With only
    // two rows cached, each shows two.
    void eachSizeShowsItsNumberOfRows_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<int>("cached");
        QTest::addColumn<int>("shown");
        QTest::newRow("small, full") << "recent-small" << 12 << 3;
        QTest::newRow("medium, full") << "recent-medium" << 12 << 3;
        QTest::newRow("large, full") << "recent-large" << 12 << 7;
        QTest::newRow("small, short") << "recent-small" << 2 << 2;
        QTest::newRow("medium, short") << "recent-medium" << 2 << 2;
        QTest::newRow("large, short") << "recent-large" << 2 << 2;
    }
    void eachSizeShowsItsNumberOfRows()
    {
        QFETCH(QString, widget);
        QFETCH(int, cached);
        QFETCH(int, shown);
        WidgetWindow window(*widgetType(widget));
        // The lambda writes the file and then hands over the cache, so the rows come from what was
        // just written, by way of the same reading function the program uses.
        window.setRows(readWidgetRows([&] {
            m_cache->write(recentFile(cached), Cache::widgetKey);
            return *m_cache;
        }()));
        QCOMPARE(window.rowTitles(), titles(shown));
        // Rows of the bigger sizes are buttons named by their titles.
        QStringList named;
        for (WidgetLink *link : window.links()) {
            // Links to saved items have "item" as their host, which leaves out the window's other
            // links, such as the one for a new save.
            if (link->link().host() == QLatin1String("item"))
                named.append(link->accessibleName());
        }
        QCOMPARE(named, window.type().rowsAreLinks ? titles(shown) : QStringList());
    }

    // The widgets' texts are in the application's type scale: their caption is the caption of
    // every other screen.
    void textsAreInTheTypeScale_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pixelSize");
        // The expected sizes are taken from the type scale itself, so a change of the scale does
        // not break these rows, while a widget with a size of its own does.
        QTest::newRow("header, caption")
            << "recent-medium"
            << "Recently added" << textFont(TextStyle::caption).pixelSize();
        QTest::newRow("empty text, caption") << "recent-small" << QString(WidgetWindow::emptyText)
                                             << textFont(TextStyle::caption).pixelSize();
        QTest::newRow("title, headline") << "search"
                                         << "Mavix" << textFont(TextStyle::headline).pixelSize();
        QTest::newRow("find box, callout") << "search"
                                           << "Find…" << textFont(TextStyle::callout).pixelSize();
    }
    void textsAreInTheTypeScale()
    {
        QFETCH(QString, widget);
        QFETCH(QString, text);
        QFETCH(int, pixelSize);
        WidgetWindow window(*widgetType(widget));
        // No rows, so that the text for an empty list is there to be found.
        window.setRows({});
        const QList<QWidget *> parts = window.findChildren<QWidget *>();
        // A link can carry the same accessible name as the text inside it, as the find box does,
        // so links are passed over to reach the part that draws the text.
        const auto shown = std::find_if(parts.begin(), parts.end(), [&text](const QWidget *part) {
            return part->accessibleName() == text && !qobject_cast<const WidgetLink *>(part);
        });
        QVERIFY(shown != parts.end());
        QCOMPARE((*shown)->font().pixelSize(), pixelSize);
    }

    void rowTextsFallBack_data()
    {
        QTest::addColumn<std::optional<QString>>("title");
        QTest::addColumn<std::optional<QString>>("canonical");
        QTest::addColumn<std::optional<QString>>("site");
        QTest::addColumn<std::optional<QString>>("gist");
        QTest::addColumn<QStringList>("texts"); // title, second line, tile key
        // The rows show three chains. The title falls back to the address and then to "Untitled",
        // the second line to the site and then to nothing, and the tile key from the site to the
        // title and then to "?". An address standing in for the title is not used for the tile, so
        // that row expects "?".
        const std::optional<QString> none;
        QTest::newRow("everything") << std::optional<QString>("T") << std::optional<QString>("u")
                                    << std::optional<QString>("s") << std::optional<QString>("g")
                                    << QStringList {"T", "g", "s"};
        QTest::newRow("no gist: the site")
            << std::optional<QString>("T") << none << std::optional<QString>("s") << none
            << QStringList {"T", "s", "s"};
        QTest::newRow("no title: the address")
            << none << std::optional<QString>("https://a.example/x") << none << none
            << QStringList {"https://a.example/x", "", "?"};
        QTest::newRow("nothing: untitled")
            << none << none << none << none << QStringList {"Untitled", "", "?"};
        QTest::newRow("no site: tile from the title")
            << std::optional<QString>("Beans") << none << none << std::optional<QString>("g")
            << QStringList {"Beans", "g", "Beans"};
    }
    void rowTextsFallBack()
    {
        QFETCH(std::optional<QString>, title);
        QFETCH(std::optional<QString>, canonical);
        QFETCH(std::optional<QString>, site);
        QFETCH(std::optional<QString>, gist);
        QFETCH(QStringList, texts);
        // Any valid row will do, since the four fields that decide the texts are all replaced.
        BrowseRow subject = row(1);
        subject.title = title;
        subject.canonicalUrl = canonical;
        subject.siteKey = site;
        subject.gist = gist;
        const RecentRowTexts got = RecentRowTexts::of(subject);
        QCOMPARE((QStringList {got.title, got.secondLine, got.tileKey}), texts);
    }

    void rowTitlesShowAsWrittenInTips()
    {
        BrowseRow marked = row(1);
        // A tooltip shows text that looks like markup as rich text, so the title has to be escaped
        // there. The accessible name is plain text and must keep the title unchanged.
        marked.title = QStringLiteral("<b>Bold</b> <img src=x>");
        WidgetWindow window(*widgetType("recent-medium"));
        window.setRows({marked});
        WidgetLink *link = nullptr;
        for (WidgetLink *candidate : window.links()) {
            if (candidate->link().host() == QLatin1String("item"))
                link = candidate;
        }
        QVERIFY(link);
        QCOMPARE(link->accessibleName(), *marked.title);
        QVERIFY(!link->toolTip().contains(QLatin1String("<b>")));
        QVERIFY(link->toolTip().contains(QLatin1String("&lt;b&gt;Bold&lt;/b&gt;")));
    }

    void unreadableFilesShowTheEmptyText_data()
    {
        QTest::addColumn<QByteArray>("contents"); // null: no file
        // A null array stands for a missing file, which is not the same as an empty one. The next
        // three rows are JSON cut short, valid JSON with a number where the id's text belongs, and
        // valid JSON that is a list.
        QTest::newRow("no file") << QByteArray();
        QTest::newRow("damaged") << QByteArray("{\"items\": [");
        QTest::newRow("undecodable") << QByteArray("{\"items\": [{\"id\": 5}]}");
        QTest::newRow("not an object") << QByteArray("[1, 2]");
    }
    void unreadableFilesShowTheEmptyText()
    {
        QFETCH(QByteArray, contents);
        if (!contents.isNull()) {
            QFile file(*m_cache->filePath(Cache::widgetKey));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
        // Made after the file is in place, so this is what the widgets find when they start.
        const auto controller = makeController();
        WidgetWindow *window = controller->window("recent-medium");
        QVERIFY(window);
        QVERIFY(window->showsEmptyText());
        const QList<ElidedText *> texts = window->findChildren<ElidedText *>();
        // The flag alone is not enough: the text must also be in a part that is visible.
        QVERIFY(std::any_of(texts.begin(), texts.end(), [](const ElidedText *text) {
            return text->isVisible() && text->text() == WidgetWindow::emptyText;
        }));
    }

    void cacheChangesReachOpenWidgets()
    {
        const auto controller = makeController();
        WidgetWindow *window = controller->window("recent-medium");
        QVERIFY(window->showsEmptyText());
        m_cache->write(recentFile(2), Cache::widgetKey);
        // The change reaches the window through the event loop, so the check is repeated until it
        // holds or times out.
        QTRY_COMPARE(window->rowTitles(), titles(2));
        m_cache->write(recentFile(5), Cache::widgetKey);
        // Five rows are cached, but the medium widget has room for three.
        QTRY_COMPARE(window->rowTitles(), titles(3));
        m_cache->clearAll();
        QTRY_VERIFY(window->showsEmptyText());
        // Writing after the clearing makes a new file. A watch tied to the removed one would miss
        // it, and the widget would stay empty.
        m_cache->write(recentFile(1), Cache::widgetKey);
        QTRY_COMPARE(window->rowTitles(), titles(1));
    }

    void clicksSendTheWidgetsLinks()
    {
        // Plays the running application: it listens at the default socket path, which lies in the
        // temporary runtime folder.
        SingleInstance instance(QUrl("https://mavix.invalid"));
        QStringList received;
        connect(&instance, &SingleInstance::linkReceived, this,
                [&received](const DeepLink &link) { received.append(link.urlText()); });
        QCOMPARE(instance.start(std::nullopt), SingleInstance::Role::primary);
        // Stored before the controller is made, so all three windows are open from the start.
        m_settings.setStringList(WidgetsController::shownKey,
                                 {"recent-small", "recent-medium", "search"});
        m_cache->write(recentFile(3), Cache::widgetKey);
        WidgetsController controller(
            m_settings, *m_cache,
            [](const QUrl &link) {
                // Waits up to three seconds for the acknowledgement, inside the click. Each link
                // is therefore known to be delivered before the next click is sent.
                QCOMPARE(InstanceForwarder::deliver(link.toString(QUrl::FullyEncoded),
                                                    SingleInstance::defaultSocketPath(),
                                                    std::chrono::seconds(3)),
                         Delivery::acknowledged);
            },
            AutostartEntry("mavix-widgets"));
        controller.show();
        WidgetWindow *medium = controller.window("recent-medium");
        WidgetWindow *small = controller.window("recent-small");
        WidgetWindow *search = controller.window("search");
        QVERIFY(QTest::qWaitForWindowExposed(medium));

        // Finds a link by its accessible name and gives null when the window has none of that
        // name.
        const auto linkNamed = [](WidgetWindow *window, const QString &name) -> QWidget * {
            for (WidgetLink *link : window->links()) {
                if (link->accessibleName() == name)
                    return link;
            }
            return nullptr;
        };
        QTest::mouseClick(medium, Qt::LeftButton, {},
                          centreIn(medium, linkNamed(medium, "Saved page 2")));
        QTest::mouseClick(medium, Qt::LeftButton, {},
                          centreIn(medium, linkNamed(medium, "New save")));
        // A point near the top edge, in the header and away from the rows, opens the recent view.
        QTest::mouseClick(medium, Qt::LeftButton, {}, QPoint(medium->width() / 2, 8));
        // The small widget is one target as a whole, so a click in its middle opens the recent
        // view and not a single item.
        QTest::mouseClick(small, Qt::LeftButton, {},
                          QPoint(small->width() / 2, small->height() / 2));
        QTest::mouseClick(search, Qt::LeftButton, {},
                          centreIn(search, linkNamed(search, "Save clipboard")));
        // Halfway across and 60 pixels down lies the find box, which opens an empty search.
        QTest::mouseClick(search, Qt::LeftButton, {}, QPoint(search->width() / 2, 60));

        const QString item = DeepLink(DeepLink::Item {"itm_2"}).urlText();
        const QString newSave = DeepLink(DeepLink::Save {std::nullopt, false}).urlText();
        const QString recent = DeepLink(Place::view(ViewID::recent())).urlText();
        const QString clipboard = DeepLink(DeepLink::Save {std::nullopt, true}).urlText();
        const QString find = DeepLink(DeepLink::Search {"", std::nullopt, false}).urlText();
        // One link for each of the six clicks, in their order. The recent view appears twice, once
        // from the medium header and once from the small widget.
        QTRY_COMPARE(received, (QStringList {item, newSave, recent, recent, clipboard, find}));
        // The other expected texts are built by the same class that the widgets use. This one is
        // written out, so a change in the form of the links is noticed.
        QCOMPARE(recent, "mavix://view/recent");

        // The keyboard presses a link too, the search widget's find box among them.
        QWidget *third = linkNamed(medium, "Saved page 3");
        third->setFocus(Qt::TabFocusReason);
        QTest::keyClick(third, Qt::Key_Space);
        // The six links from the clicks are still in the list, so the key press makes seven. Each
        // check then removes its own link to bring the count back to six.
        QTRY_COMPARE(received.size(), 7);
        QCOMPARE(received.last(), DeepLink(DeepLink::Item {"itm_3"}).urlText());
        received.removeLast();
        QWidget *findBox = linkNamed(search, "Find…");
        QVERIFY(findBox);
        findBox->setFocus(Qt::TabFocusReason);
        QTest::keyClick(findBox, Qt::Key_Space);
        QTRY_COMPARE(received.size(), 7);
        QCOMPARE(received.last(), find);
        received.removeLast();

        // A drag moves the window and sends nothing.
        const QPoint from
            = medium->mapToGlobal(centreIn(medium, linkNamed(medium, "Saved page 1")));
        // Taken before the press, since the drag is checked by how far the window has moved from
        // here.
        const QPoint before = medium->pos();
        // The press lands on a row's link, so the test also shows that a drag begun there does not
        // end as a click on it. The positions are global, because the window itself moves under
        // the pointer.
        sendLeftButton(medium, QEvent::MouseButtonPress, from);
        sendLeftButton(medium, QEvent::MouseMove, from + QPoint(40, 30));
        sendLeftButton(medium, QEvent::MouseButtonRelease, from + QPoint(40, 30));
        QCOMPARE(received.size(), 6);
        QCOMPARE(medium->pos(), before + QPoint(40, 30));
    }

    // The program's own opener: a click returns at once and the window keeps answering while
    // an instance that takes its time (a listener here that answers when the test says so)
    // has the link.
    void clicksDoNotWaitForTheApplication()
    {
        // A socket file left behind at this path would make listen() fail.
        QLocalServer::removeServer(SingleInstance::defaultSocketPath());
        QLocalServer slowInstance;
        QVERIFY(slowInstance.listen(SingleInstance::defaultSocketPath()));
        // True only while a click is being delivered. A message that arrives in that time would
        // mean that the click waited and let events run meanwhile.
        bool clicking = false;
        QList<bool> arrivedDuringAClick;
        QList<QLocalSocket *> connections;
        QStringList received;
        connect(&slowInstance, &QLocalServer::newConnection, this, [&] {
            QLocalSocket *connection = slowInstance.nextPendingConnection();
            connections.append(connection);
            // Reads the link and keeps the connection without answering, as a busy application
            // would.
            connect(connection, &QLocalSocket::readyRead, this, [&, connection] {
                arrivedDuringAClick.append(clicking);
                const QByteArray bytes = connection->readAll();
                received.append(
                    InstanceFrame::read(bytes, SingleInstance::maxMessageBytes).message);
            });
        });
        m_cache->write(recentFile(3), Cache::widgetKey);
        // This is the opener the program itself uses, where the other tests pass one of their own.
        WidgetsController controller(m_settings, *m_cache, openInApplication,
                                     AutostartEntry("mavix-widgets"));
        controller.show();
        WidgetWindow *medium = controller.window("recent-medium");
        QVERIFY(QTest::qWaitForWindowExposed(medium));
        const auto clickRow = [&](const QString &name) {
            // The links are looked up again for every click, so no pointer from an earlier list of
            // rows is used.
            const QList<WidgetLink *> links = medium->links();
            const auto link = std::find_if(links.begin(), links.end(), [&](WidgetLink *candidate) {
                return candidate->accessibleName() == name;
            });
            QVERIFY(link != links.end());
            clicking = true;
            QTest::mouseClick(medium, Qt::LeftButton, {}, centreIn(medium, *link));
            clicking = false;
        };

        clickRow("Saved page 1");
        QTRY_COMPARE(received.size(), 1);
        // Not yet answered: the window still takes the next click.
        clickRow("Saved page 2");
        // The second link arrives while the first is still waiting for its answer, so deliveries
        // do not queue behind one another.
        QTRY_COMPARE(received.size(), 2);
        // Both links came after their click had returned, from the event loop that the test ran
        // while it waited.
        QCOMPARE(arrivedDuringAClick, (QList<bool> {false, false}));
        QCOMPARE(received,
                 (QStringList {DeepLink(DeepLink::Item {"itm_1"}).urlText(),
                               DeepLink(DeepLink::Item {"itm_2"}).urlText()}));
        // Now both are answered. An acknowledgement is a single byte.
        for (QLocalSocket *connection : connections) {
            connection->write(QByteArray(1, SingleInstance::acknowledgement));
            connection->flush();
        }
        // The sender closes its side once it has the answer. Waiting for that leaves no delivery
        // under way when the test ends.
        for (QLocalSocket *connection : connections)
            QTRY_COMPARE(connection->state(), QLocalSocket::UnconnectedState);
    }

    void shownSetAndPositionsSurviveARestart()
    {
        auto controller = makeController();
        QCOMPARE(controller->shownIds(), WidgetsController::defaultShown);
        // Widgets without a place of their own do not cover each other.
        QVERIFY(!controller->window("recent-medium")
                     ->geometry()
                     .intersects(controller->window("search")->geometry()));
        // The large widget is shown before the other two are hidden. The other way round, the
        // second hiding would meet the rule that one widget has to stay.
        controller->setShown("recent-large", true);
        controller->setShown("search", false);
        controller->setShown("recent-medium", false);
        // The last one shown stays.
        controller->setShown("recent-large", false);
        QCOMPARE(controller->shownIds(), QStringList {"recent-large"});
        WidgetWindow *large = controller->window("recent-large");
        QVERIFY(QTest::qWaitForWindowExposed(large));
        // Moved after the window is exposed, to a place that is not a default, so that finding it
        // again can only come from the settings.
        large->move(140, 90);
        // Destroying the first controller stands for quitting. It happens before the second is
        // made, so the two are never open together and the position must be stored by now.
        controller.reset();

        controller = makeController();
        QCOMPARE(controller->shownIds(), QStringList {"recent-large"});
        // A widget that is not shown has no window at all, rather than a hidden one.
        QVERIFY(!controller->window("search"));
        QCOMPARE(controller->window("recent-large")->pos(), QPoint(140, 90));
        const std::unique_ptr<QMenu> menu = controller->makeMenu();
        // The third entry is for the widget that is still shown. It is ticked but disabled, so the
        // menu cannot switch off the last one.
        QVERIFY(!menu->actions().at(2)->isEnabled());
        QVERIFY(menu->actions().at(2)->isChecked());
    }

    void startWithTheDesktopWritesTheAutostartEntry()
    {
        const auto controller = makeController();
        const QString path = m_home.filePath("config/autostart/mavix-widgets.desktop");
        QCOMPARE(controller->autostart().filePath(), path);
        // Makes a new menu for every use, so the entry's tick reflects the file as it is now. The
        // first toggle therefore switches the autostart on and the second switches it off.
        const auto action = [&] {
            const std::unique_ptr<QMenu> menu = controller->makeMenu();
            for (QAction *action : menu->actions()) {
                if (action->text() == "Start with the desktop") {
                    QVERIFY(action->isCheckable());
                    action->toggle();
                    return;
                }
            }
            QFAIL("no autostart item");
        };
        QVERIFY(!QFile::exists(path));
        action();
        QVERIFY(QFile::exists(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The path is in double quotes because of its space. The line breaks on both sides make
        // sure that this is the whole line, with nothing before or after it.
        QVERIFY(file.readAll().contains("\nExec=\"/opt/mavix tools/mavix-widgets\"\n"));
        action();
        QVERIFY(!QFile::exists(path));
    }

    // A full disk: no entry made of part of one.
    void autostartEntryThatDoesNotFitIsNotWritten()
    {
        // A file of its own, so that an entry written by another test cannot affect the result.
        const QString path = m_home.filePath("config/autostart/full-disk.desktop");
        const AutostartEntry entry("mavix-widgets", path);
        {
            // Holds for this block only. The limit is smaller than an entry, so the write fails
            // partway, and it has to be lifted again before other files are written.
            const FileSizeLimit fullDisk(64);
            QVERIFY(fullDisk.isSet());
            QVERIFY(!entry.setEnabled(true));
        }
        // Both the file and the state are checked: a cut entry left on disk would be read at the
        // next login.
        QVERIFY(!QFile::exists(path));
        QVERIFY(!entry.isEnabled());
    }

    // The entry starts the program on GLib, from folders whose names the Exec rules must quote;
    // one whose path holds "%" GLib would never find, so none is written and the menu says why.
    void autostartEntryStartsTheProgram_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("written");
        // Inside a quoted Exec argument, double quotes, dollar signs and backquotes need escaping,
        // which is why they appear here beside a plain name and one with a space.
        QTest::newRow("plain") << "tools" << true;
        QTest::newRow("space") << "my tools" << true;
        QTest::newRow("quotes") << "it's \"here\"" << true;
        QTest::newRow("dollar and backquote") << "$HOME `id`" << true;
        QTest::newRow("percent") << "100% tools" << false;
    }
    void autostartEntryStartsTheProgram()
    {
        QFETCH(QString, folder);
        QFETCH(bool, written);
        QTemporaryDir place;
        QVERIFY(QDir(place.path()).mkpath(folder));
        const QString program = place.filePath(folder + "/mavix-widgets");
        // Lies directly in the temporary folder and not in the oddly named one, so single quotes
        // are enough for it in the script.
        const QString started = place.filePath("started");
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // A program that does nothing but create an empty file, whose presence later proves that
        // it ran.
        script.write("#!/bin/sh\n: > '" + QFile::encodeName(started) + "'\n");
        // Closed before it is started, so the script's whole text is on disk by then.
        script.close();
        QVERIFY(script.setPermissions(script.permissions() | QFile::ExeOwner));

        const AutostartEntry entry(program, place.filePath("autostart/mavix-widgets.desktop"));
        QCOMPARE(entry.setEnabled(true), written);
        QCOMPARE(entry.isEnabled(), written);
        if (!written) {
            QCOMPARE(entry.problem(), AutostartEntry::percentPathText);
            // A controller for the same path must give the same reason in its menu.
            const auto controller = makeController(program);
            const std::unique_ptr<QMenu> menu = controller->makeMenu();
            const QList<QAction *> actions = menu->actions();
            const auto item = std::find_if(actions.begin(), actions.end(), [](QAction *action) {
                return action->text() == "Start with the desktop";
            });
            // The entry and the one after it must both exist before they are looked at below,
            // since the reason stands directly under the disabled item.
            QVERIFY(item != actions.end() && item + 1 != actions.end());
            QVERIFY(!(*item)->isEnabled());
            QCOMPARE((*(item + 1))->text(), AutostartEntry::percentPathText);
            return;
        }
        QVERIFY(entry.problem().isEmpty());
        const QString gio = QStandardPaths::findExecutable("gio");
        if (gio.isEmpty())
            QSKIP("gio is not installed (libglib2.0-bin)");
        QProcess launch;
        // Has GLib read the entry and start what it names, so the quoting is judged by a real
        // reader of such files and not by comparing text.
        launch.start(gio, {"launch", entry.filePath()});
        QVERIFY(launch.waitForFinished(30000));
        QVERIFY2(launch.exitCode() == 0, launch.readAllStandardError().constData());
        // The launcher may return before the program has done its work, so the file is waited for.
        QTRY_VERIFY(QFileInfo::exists(started));
    }

    void secondStartExits_data()
    {
        QTest::addColumn<bool>("running"); // whether the widgets run already
        QTest::addColumn<bool>("display"); // whether the start has a display
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("error");
        // The message and the code go together: being second is a success with 0, while having no
        // display is a failure with 1 and only matters when nothing runs yet.
        QTest::newRow("second start") << true << true << 0 << QByteArray("already running");
        QTest::newRow("second start without a display")
            << true << false << 0 << QByteArray("already running");
        QTest::newRow("only start without a display")
            << false << false << 1 << QByteArray("the widgets need a display");
    }
    // Only the start that runs the widgets needs a display.
    void secondStartExits()
    {
        QFETCH(bool, running);
        QFETCH(bool, display);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, error);
        // Carries the folders set in initTestCase(), so both processes look for the same lock
        // inside the temporary home.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        QProcess first;
        if (running) {
            first.setProcessEnvironment(environment);
            first.start(QStringLiteral(MAVIX_WIDGETS_BINARY), {});
            QVERIFY(first.waitForStarted());
            const QString lock
                = m_home.filePath("cache/") + MavixConfig::appGroup() + "/widgets.lock";
            // Held by this start (an earlier one, ended by the signal, may have left its file),
            // which records its process id on the first line.
            const auto holder = [&lock]() -> qint64 {
                InstanceLock probe({lock});
                QFile record(lock);
                // If the probe gets the lock, nobody holds it, and the id in the file belongs to a
                // start that has ended. Zero then keeps the wait below going.
                if (probe.tryLock() || !record.open(QIODevice::ReadOnly))
                    return 0;
                return record.readLine().trimmed().toLongLong();
            };
            // The second start must come after the first has the lock, or the two would race for
            // it.
            QTRY_COMPARE_WITH_TIMEOUT(holder(), first.processId(), 30000);
        }
        if (!display) {
            // Removed after the first start, which keeps its display. The platform setting goes as
            // well, since it could let the program run without either display.
            for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
                environment.remove(name);
        }
        QProcess second;
        second.setProcessEnvironment(environment);
        second.start(QStringLiteral(MAVIX_WIDGETS_BINARY), {});
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), exitCode);
        QVERIFY(second.readAllStandardError().contains(error));
        // The start without a running instance has no first process to look after.
        if (!running)
            return;
        // The second start must not have disturbed the one already running, which is then ended so
        // that its lock is free for the next row.
        QCOMPARE(first.state(), QProcess::Running);
        first.terminate();
        QVERIFY(first.waitForFinished(30000));
    }

    void aLockThatCannotBeMadeIsSaid_data()
    {
        QTest::addColumn<bool>("runtimeFolder"); // whether XDG_RUNTIME_DIR is set (to a file)
        QTest::newRow("runtime folder is a file") << true;
        QTest::newRow("no runtime folder") << false;
    }
    // Neither the cache folder (a file here, as a read-only one would be) nor the runtime folder
    // can hold the lock: no program runs, and the start says so and fails, display or not.
    void aLockThatCannotBeMadeIsSaid()
    {
        QFETCH(bool, runtimeFolder);
        const QString file = m_home.filePath("not-a-folder");
        // An empty file where a folder is needed. Nothing can be created beneath it, even by a
        // user whom read-only permissions would not stop.
        QFile made(file);
        QVERIFY(made.open(QIODevice::WriteOnly));
        made.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CACHE_HOME", file);
        if (runtimeFolder)
            environment.insert("XDG_RUNTIME_DIR", file);
        else
            environment.remove("XDG_RUNTIME_DIR");
        QProcess start;
        start.setProcessEnvironment(environment);
        start.start(QStringLiteral(MAVIX_WIDGETS_BINARY), {});
        QVERIFY(start.waitForFinished(30000));
        QCOMPARE(start.exitStatus(), QProcess::NormalExit);
        QCOMPARE(start.exitCode(), 1);
        const QByteArray error = start.readAllStandardError();
        // The path named is the one in the cache folder in both rows, whether or not a runtime
        // folder is set.
        QVERIFY2(error.startsWith("mavix-widgets: cannot make its lock: " + file.toUtf8() + "/"),
                 error.constData());
        // A lock that cannot be made must not be taken for one that another program holds.
        QVERIFY(!error.contains("already running"));
    }

    void renders()
    {
        Sheet sheet;
        for (const WidgetType &type : allWidgets()) {
            for (const bool full : {true, false}) {
                QImage light;
                // Light comes first, so that its picture is there to compare when the dark one is
                // made. Every widget gives four pictures: light and dark with rows, then light and
                // dark without.
                for (const bool dark : {false, true}) {
                    WidgetWindow window(type);
                    // The full case writes twelve rows, more than any size shows, so each widget
                    // is drawn filled. The empty case passes no rows and leaves the cache out of
                    // it.
                    window.setRows(full ? readWidgetRows([&] {
                        m_cache->write(recentFile(12), Cache::widgetKey);
                        return *m_cache;
                    }())
                                        : QList<BrowseRow>());
                    const QImage image = render(&window, dark);
                    const QString name
                        = QStringLiteral("widget-%1-%2-%3")
                              .arg(type.id, full ? "full" : "empty", dark ? "dark" : "light");
                    savePng(image, name);
                    sheet.add(image, name);
                    // Catches a picture in which nothing was drawn, while the next check catches a
                    // widget that looks the same in both schemes.
                    QVERIFY(drawnIn(image, dark));
                    if (dark)
                        QVERIFY(image != light);
                    light = image;
                }
            }
        }
        sheet.save("widgets", 4);
    }
};

// Widgets need a full QApplication, unlike the tests that run without a user interface.
QTEST_MAIN(TestDesktopWidgets)
#include "tst_desktopwidgets.moc"
