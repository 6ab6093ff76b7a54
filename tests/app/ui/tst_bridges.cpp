/*
 * Tests the helpers that join the app's pages to the desktop: the share box, the clipboard reader,
 * the lookup of the main window and the start-up hook on a window's first exposure. Much of this
 * work is handed to the event loop, so a test triggers it, lets the loop run, then checks both
 * that the expected thing happened and that nothing else did. Clipboard contents and top-level
 * windows are shared by the whole process, so each clipboard test sets its own contents and
 * cleanup() clears the windows between tests.
 */
#include "sharing/sharingmenu.h"
#include "ui/clipboard.h"
#include "ui/palette.h"
#include "ui/sharebox.h"
#include "ui/windowutils.h"
#include "uitest.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace mavix;
using namespace std::chrono_literals;

namespace {

// Runs the event loop until a zero-delay timer started now has fired: a hand-over of zero
// started before it has run by then.
bool handOverPassed()
{
    // The timer is queued after whatever the test has already started, so a true result means
    // earlier zero-delay work had its turn. False means the wait timed out.
    bool fired = false;
    QTimer::singleShot(0ms, [&fired] { fired = true; });
    return QTest::qWaitFor([&fired] { return fired; });
}

} // namespace

class TestBridges : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function or data row, including one that a failed check ended early.
    // Tests can therefore create parentless windows with new and leave them, and window lookups by
    // name start from an empty set.
    void cleanup()
    {
        for (QWidget *window : QApplication::topLevelWidgets())
            delete window;
    }

    void shareShowsTheMenuAtTheAnchorAfterTheHandOver()
    {
        // Declared before the box so that it is destroyed after it: the anchor still exists while
        // the box goes away.
        QWidget page;
        ShareBox box;
        box.setHandOver(0ms);
        auto *anchor = new ShareAnchor(&box, &page);
        anchor->setGeometry(20, 10, 30, 20);
        // Constructing the anchor was enough to register it as the box's view.
        QCOMPARE(box.view(), anchor);
        page.resize(200, 80);
        test::render(&page, false);
        QSignalSpy shown(&box, &ShareBox::pickerShown);
        const QUrl link(QStringLiteral("https://mavix.app/item/abc"));
        box.share(link);
        QCOMPARE(shown.count(), 0); // returns at once
        QTRY_COMPARE(shown.count(), 1);
        QCOMPARE(shown.at(0).at(0).value<QWidget *>(), anchor);
        auto *menu = anchor->findChild<SharingMenu *>();
        QVERIFY(menu);
        QCOMPARE(menu->url(), link);
        // The same open menu is drawn in both palettes.
        for (bool dark : {false, true}) {
            menu->setPalette(qtPalette(dark));
            test::savePng(menu->grab().toImage(),
                          QStringLiteral("share-menu-%1").arg(dark ? "dark" : "light"));
        }
        menu->close();
    }

    // The page closes within the hand-over: its anchor is gone and nothing is shown.
    void anchorGoneBeforeTheHandOver()
    {
        ShareBox box;
        // With a delay of zero the hand-over still needs a turn of the event loop, and no turn
        // happens between share() and the deletion of the page.
        box.setHandOver(0ms);
        int presented = 0;
        // The presenter takes the place of the menu, so a wrong presentation is counted rather
        // than shown.
        box.setPresenter([&](QWidget *, const QUrl &) { ++presented; });
        auto *page = new QWidget;
        new ShareAnchor(&box, page);
        box.share(QUrl(QStringLiteral("https://mavix.app/item/abc")));
        delete page;
        QVERIFY(box.view() == nullptr);
        QVERIFY(handOverPassed());
        QCOMPARE(presented, 0);
    }

    // Absence can only be checked after the hand-over has had its chance to run, hence the wait
    // before the count.
    void boxWithoutAnchorShowsNothing()
    {
        ShareBox box;
        box.setHandOver(0ms);
        QSignalSpy shown(&box, &ShareBox::pickerShown);
        box.share(QUrl(QStringLiteral("https://mavix.app/item/abc")));
        QVERIFY(handOverPassed());
        QCOMPARE(shown.count(), 0);
    }

    // Here the page outlives the box. A hand-over that still ran could put its menu under the
    // page, which is why the search goes through the page's children.
    void boxGoneBeforeTheHandOver()
    {
        auto *box = new ShareBox;
        box->setHandOver(0ms);
        QWidget page;
        new ShareAnchor(box, &page);
        box->share(QUrl(QStringLiteral("https://mavix.app/item/abc")));
        delete box;
        QVERIFY(handOverPassed());
        QVERIFY(page.findChild<QMenu *>() == nullptr);
    }

    // The rows fix the precedence: an address wins over text, text comes back with its spaces and
    // newline untouched, an image alone gives no value, and of two addresses only the first is
    // returned.
    void clipboard_data()
    {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("image");
        QTest::addColumn<std::optional<QString>>("expected");
        const QUrl link(QStringLiteral("https://example.com/a?b=c"));
        QTest::newRow("address and text") << QList<QUrl> {link} << QStringLiteral("some words")
                                          << false << std::optional(link.toString());
        QTest::newRow("text alone") << QList<QUrl> {} << QStringLiteral("  spaced words \n")
                                    << false << std::optional<QString>("  spaced words \n");
        QTest::newRow("image alone")
            << QList<QUrl> {} << QString() << true << std::optional<QString>();
        QTest::newRow("two addresses") << QList<QUrl> {link, QUrl("https://two.example/")}
                                       << QString() << false << std::optional(link.toString());
    }
    void clipboard()
    {
        QFETCH(QList<QUrl>, urls);
        QFETCH(QString, text);
        QFETCH(bool, image);
        QFETCH(std::optional<QString>, expected);
        auto *data = new QMimeData;
        // A format is set only when the row has it, so "image alone" really offers neither an
        // address list nor text, instead of offering empty ones.
        if (!urls.isEmpty())
            data->setUrls(urls);
        if (!text.isEmpty())
            data->setText(text);
        if (image) {
            QImage picture(4, 4, QImage::Format_ARGB32);
            picture.fill(Qt::red);
            data->setImageData(picture);
        }
        // The clipboard takes ownership of the data, so it is not deleted here.
        QApplication::clipboard()->setMimeData(data);
        QCOMPARE(clipboardText(), expected);
    }

    // The first address of the list, its comment lines skipped. (Qt hands the list out
    // re-serialised through QUrl, so a scheme written in capitals comes back in small letters.)
    void clipboardSkipsListComments()
    {
        // Raw bytes are needed because setUrls() takes only addresses and could not produce the
        // comment line. The fallback text makes the test fail visibly if the list is passed over.
        auto *data = new QMimeData;
        data->setData(QStringLiteral("text/uri-list"),
                      "# copied from a browser\r\nhttps://example.com/folder?x=1\r\n");
        data->setText(QStringLiteral("fallback"));
        QApplication::clipboard()->setMimeData(data);
        QCOMPARE(clipboardText(), std::optional<QString>("https://example.com/folder?x=1"));
        QApplication::clipboard()->clear();
        QCOMPARE(clipboardText(), std::optional<QString>());
    }

    void mainWindowIsFoundByName()
    {
        auto *other = new QWidget;
        other->setObjectName(QStringLiteral("settings"));
        // This name starts with "main-" as well, and the window is already visible, so the lookup
        // has to tell it from the hidden main-1 by more than its name.
        auto *tool = new QWidget(nullptr, Qt::Tool);
        tool->setObjectName(QStringLiteral("main-palette"));
        auto *main = new QWidget;
        main->setObjectName(QStringLiteral("main-1"));
        for (QWidget *window : {other, tool, main})
            window->resize(100, 60);
        other->show();
        tool->show();
        QVERIFY(QTest::qWaitForWindowExposed(tool));
        QVERIFY(!main->isVisible());
        QVERIFY(showMainWindow());
        QVERIFY(main->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(main));
        QCOMPARE(QApplication::activeWindow(), main);
    }

    // Neither name belongs to a main window, so the call reports false, leaves the active window
    // alone and does not show the hidden one.
    void withoutAMainWindowNothingChanges()
    {
        auto *other = new QWidget;
        other->setObjectName(QStringLiteral("settings"));
        other->show();
        other->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(other));
        auto *hidden = new QWidget;
        hidden->setObjectName(QStringLiteral("palette"));
        QVERIFY(!showMainWindow());
        QCOMPARE(QApplication::activeWindow(), other);
        QVERIFY(!hidden->isVisible());
    }

    void stepsAfterFirstExposure_data()
    {
        QTest::addColumn<bool>("shownBefore");
        QTest::newRow("window shown after") << false;
        QTest::newRow("window already on screen") << true;
    }

    // Start-up work waits for the window to be on screen, and runs once, from the event loop.
    void stepsAfterFirstExposure()
    {
        QFETCH(bool, shownBefore);

        auto *window = new QWidget;
        window->resize(100, 60);
        if (shownBefore) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
        }
        // One entry is added per run, so the list records both how often the step ran and whether
        // the window was on screen each time.
        QList<bool> exposedAtRun;
        afterFirstExposure(window, [window, &exposedAtRun] {
            exposedAtRun << window->windowHandle()->isExposed();
        });
        QVERIFY(handOverPassed());
        // A window already exposed needs no further event, so one pass of the loop runs the step.
        // For the hidden window it must still be waiting.
        QCOMPARE(exposedAtRun.size(), shownBefore ? 1 : 0);
        window->show();
        QTRY_COMPARE(exposedAtRun, QList<bool> {true});
        // Hiding and showing again exposes the window a second time, which must not run the step
        // again.
        window->hide();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(handOverPassed());
        QCOMPARE(exposedAtRun.size(), 1);
    }
};

QTEST_MAIN(TestBridges)
#include "tst_bridges.moc"
