/*
 * Drives MiniCard end to end against a local scripted HTTP service and checks which pictures it
 * requests, what it paints, what it says to assistive tools, how tall it is and how it reacts to
 * the pointer. A typical test scripts the replies first, builds cards from small InsightCard
 * values, puts them on a stage, shows it, and then waits for loading before it reads state or
 * pixels. The service is reset before each test, but the picture loader's cache lasts for the
 * whole run, so addresses must not be reused. Grabbed images gather in one sheet, saved after the
 * last test.
 */
#include "blockstage.h"
#include "insights/insightsmath.h"
#include "insightsfixture.h"
#include "insightsui/blockbehaviour.h"
#include "insightsui/minicard.h"
#include "standinservice.h"
#include "ui/tileiconloader.h"
#include "ui/tileview.h"

#include <QBuffer>
#include <QLocale>
#include <QTest>

using namespace mavix;
using test::ScriptedResponse;
using test::Spoken;
using test::StandInService;

namespace {

// Builds a reply whose body is a real PNG of one flat colour, so a test can recognise the picture
// later from a single pixel. The status is left at the default of ScriptedResponse.
ScriptedResponse pngResponse(const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    ScriptedResponse response;
    // The buffer wraps response.body itself, so the encoded bytes land directly in the reply. It
    // has to be open for writing before save() is called.
    QBuffer buffer(&response.body);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    response.headers = {{"Content-Type", "image/png"}};
    return response;
}

// The id is the same for every card made here, and the click test compares against it. Site and
// image left out stay nullopt, which is a different input from an empty string; several tests
// below depend on that difference.
InsightCard card(const QString &title, const std::optional<QString> &site = {},
                 const std::optional<QString> &image = {})
{
    InsightCard card;
    card.id = QStringLiteral("item-1");
    card.title = title;
    card.site = site;
    card.image = image;
    return card;
}

// Samples the point (16, 16) inside the card, translated to window coordinates because the image
// is a grab of the whole window. The result is the picture's colour or the letter tile's
// background, so the point must stay clear of the letter if the layout changes.
QColor thumbnailMiddle(const QImage &image, const MiniCard *mini, const QWidget *window)
{
    return image.pixelColor(mini->mapTo(window, QPoint(8 + 8, 8 + 8)));
}

} // namespace

class TestMiniCard : public QObject
{
    Q_OBJECT

    // Declared before anything that talks to it, so it stops last.
    StandInService service;
    test::StillMotion still;
    // Collects images from several tests and data rows; cleanupTestCase() writes them out once,
    // after the last of them.
    test::Sheet sheet;

    // The path must bring its own leading slash, since it is simply appended to the base URL.
    QString address(const char *path) const
    {
        return service.baseURL().toString() + QLatin1String(path);
    }

private slots:
    // Expected texts hold dates formatted with the default QLocale, so it is fixed here before any
    // test runs and the results do not depend on the machine's settings.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // The loaders keep what they loaded and what failed for the whole program: every test and
    // row below asks for addresses of its own.
    void init() { service.reset(); }
    void cleanupTestCase() { sheet.save(QStringLiteral("sheet-insights-minicards"), 2); }

    // Puts seven cards with unacceptable addresses beside one good card, then uses the service's
    // request count to show that only the good one caused traffic.
    void onlyTheAllowedPictureIsRequested()
    {
        service.route("GET", "/pic/ok.png", pngResponse(QSize(80, 60), QColor("#2a78d6")));
        // Any path without a route would receive a valid red picture. A wrongly accepted address
        // on this host would therefore load successfully and be noticed, rather than fail quietly
        // and look like a refusal.
        service.setFallback(pngResponse(QSize(80, 60), Qt::red));
        const QString host = service.baseURL().authority();
        // The first two differ from acceptable addresses in the letter case of the scheme. The
        // last entry becomes an optional that holds an empty string, not nullopt, so it tests an
        // image that is present but blank.
        const QStringList refused {
            QStringLiteral("HTTP://") + host + QStringLiteral("/pic/caps.png"),
            QStringLiteral("Https://") + host + QStringLiteral("/pic/mixed.png"),
            QStringLiteral("ftp://") + host + QStringLiteral("/pic/ftp.png"),
            QStringLiteral("file:///etc/hosts"),
            QStringLiteral("/pic/relative.png"),
            QStringLiteral("not a url at all"),
            QString(),
        };
        test::BlockStage stage(420);
        QList<MiniCard *> refusedCards;
        for (const QString &image : refused)
            refusedCards.append(stage.add(new MiniCard(
                card(QStringLiteral("Refused"), QStringLiteral("example.org"), image), {}, {})));
        auto *allowed = stage.add(new MiniCard(
            card(QStringLiteral("Allowed"), QStringLiteral("example.org"), address("/pic/ok.png")),
            {}, {}));
        stage.show();
        // usesPicture() is already true before anything has arrived, while showsPicture() turns
        // true only after the load, hence the plain check here and the polling one next.
        QVERIFY(allowed->usesPicture());
        QTRY_VERIFY(allowed->showsPicture());
        // Checked after the allowed picture has arrived, so the event loop has run and a request
        // from a refused card would have had time to start.
        for (const MiniCard *mini : refusedCards) {
            QVERIFY(!mini->usesPicture());
            QVERIFY(!mini->showsPicture());
        }
        QCOMPARE(service.requestCount(), 1);
        QCOMPARE(service.lastRequest().path, QByteArray("/pic/ok.png"));
        QVERIFY(!service.lastRequest().hasHeader("Cookie"));
        MAVIX_COMPARE_COLOR(thumbnailMiddle(test::grab(&stage.window), allowed, &stage.window),
                            QColor("#2a78d6"));
    }

    // One row fails by status, the other by content: a 200 reply whose body cannot be decoded as
    // an image must end the same way as a 404.
    void picturesThatFailLeaveTheLetter_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not found") << 404 << QByteArray("missing");
        QTest::newRow("not an image") << 200 << QByteArray("<html>no</html>");
    }
    void picturesThatFailLeaveTheLetter()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        ScriptedResponse response;
        response.status = status;
        response.body = body;
        service.route("GET", "/pic/bad.png", response);
        // Both rows use the same route, yet the loader remembers failures. Without an address of
        // its own the second row would be answered from memory, and the wait for one request would
        // not be met.
        const QString picture = test::rowAddress(address("/pic/bad.png"));
        test::BlockStage stage;
        auto *mini = stage.add(new MiniCard(
            card(QStringLiteral("Broken"), QStringLiteral("example.org"), picture), {}, {}));
        stage.show();
        QVERIFY(service.waitForRequests(1));
        // The cache holds a value once the outcome is known, even for a failure. Waiting for it
        // matters because showsPicture() is also false while a load is still running, so an
        // earlier check would prove nothing.
        QTRY_VERIFY(TileIconLoader::pictures().cached(picture).has_value());
        QVERIFY(!mini->showsPicture());
        MAVIX_COMPARE_COLOR(thumbnailMiddle(test::grab(&stage.window), mini, &stage.window),
                            TileView::tileColor(QStringLiteral("example.org")));
    }

    void largePicturesAreScaledDownNotRefused()
    {
        // The source is 2400 by 1600, a ratio of 3 to 2, so the kept size shows both that it was
        // reduced and that its proportions survived.
        service.route("GET", "/pic/huge.png", pngResponse(QSize(2400, 1600), QColor("#1baf7a")));
        test::BlockStage stage;
        auto *mini = stage.add(new MiniCard(
            card(QStringLiteral("Huge"), QStringLiteral("example.org"), address("/pic/huge.png")),
            {}, {}));
        stage.show();
        QTRY_VERIFY(mini->showsPicture());
        const std::optional<QImage> kept
            = TileIconLoader::pictures().cached(address("/pic/huge.png"));
        // Having a value is not enough, because a failed load is cached as well; the image inside
        // must also be non-null before its size means anything.
        QVERIFY(kept && !kept->isNull());
        QCOMPARE(kept->height(), TileIconLoader::pictureSide);
        // The shorter side is brought to pictureSide and the longer one follows: 2400 / 1600 gives
        // 3 / 2. The multiplication has to come first, since 3 / 2 alone is 1 in integer
        // arithmetic.
        QCOMPARE(kept->width(), TileIconLoader::pictureSide * 3 / 2);
        MAVIX_COMPARE_COLOR(thumbnailMiddle(test::grab(&stage.window), mini, &stage.window),
                            QColor("#1baf7a"));
    }

    void letterComesFromTheSiteElseTheTitle()
    {
        test::BlockStage stage;
        auto *withSite = stage.add(
            new MiniCard(card(QStringLiteral("Zebra"), QStringLiteral("apple.com")), {}, {}));
        // With no site given, the title takes over both as the tile's name and as the text its
        // colour is derived from.
        auto *withoutSite = stage.add(new MiniCard(card(QStringLiteral("Zebra")), {}, {}));
        const QImage image = stage.show();
        QCOMPARE(withSite->tileName(), QStringLiteral("apple.com"));
        QCOMPARE(withoutSite->tileName(), QStringLiteral("Zebra"));
        MAVIX_COMPARE_COLOR(thumbnailMiddle(image, withSite, &stage.window),
                            TileView::tileColor(QStringLiteral("apple.com")));
        MAVIX_COMPARE_COLOR(thumbnailMiddle(image, withoutSite, &stage.window),
                            TileView::tileColor(QStringLiteral("Zebra")));
    }

    void accessibleLabel_data()
    {
        QTest::addColumn<std::optional<QString>>("badge");
        QTest::addColumn<std::optional<QString>>("site");
        QTest::addColumn<std::optional<QString>>("at");
        QTest::addColumn<std::optional<qint64>>("dead");
        QTest::addColumn<QString>("label");
        using Text = std::optional<QString>;
        using Flag = std::optional<qint64>;
        // Uses the same formatting function and locale as the expected text needs, so the row
        // checks where the date stands in the label and not how a date is spelled.
        const QString date = InsightsMath::longDate(QStringLiteral("2019-05-02"), QLocale());
        QTest::newRow("badge, title, site, link gone")
            << Text(QStringLiteral("ON THIS DAY")) << Text(QStringLiteral("lwn.net")) << Text()
            << Flag(1) << QStringLiteral("ON THIS DAY, Title, lwn.net, link gone");
        QTest::newRow("title, site, date")
            << Text() << Text(QStringLiteral("lwn.net")) << Text(QStringLiteral("2019-05-02"))
            << Flag() << QStringLiteral("Title, lwn.net, ") + date;
        // A dead value of 2 adds nothing, whereas 1 in the first row adds "link gone". With the
        // badge and site empty as well, only the title remains, with no stray commas.
        QTest::newRow("empty badge and site are left out")
            << Text(QString()) << Text(QString()) << Text() << Flag(2) << QStringLiteral("Title");
    }
    void accessibleLabel()
    {
        QFETCH(std::optional<QString>, badge);
        QFETCH(std::optional<QString>, site);
        QFETCH(std::optional<QString>, at);
        QFETCH(std::optional<qint64>, dead);
        QFETCH(QString, label);
        InsightCard item = card(QStringLiteral("Title"), site);
        item.at = at;
        item.dead = dead;
        // The card is examined without being shown: its name, role and child count have to be
        // right from construction. Zero children means a screen reader meets one button, not a
        // button with separate labels inside.
        MiniCard mini(item, badge, [](const QString &) {});
        const Spoken spoken = Spoken::of(&mini);
        QCOMPARE(spoken.name, label);
        QCOMPARE(spoken.role, QAccessible::Button);
        QCOMPARE(spoken.children, 0);
    }

    // The dot separates: a card of a text (no site) opens its meta line with the date itself.
    void metaLineDotsOnlySeparate_data()
    {
        QTest::addColumn<std::optional<QString>>("site");
        QTest::addColumn<std::optional<QString>>("at");
        QTest::addColumn<std::optional<qint64>>("dead");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("gone");
        using Text = std::optional<QString>;
        using Flag = std::optional<qint64>;
        const Text day(QStringLiteral("2026-01-01"));
        const QString shown = InsightsMath::longDate(*day, QLocale());
        QTest::newRow("site, date, link gone")
            << Text(QStringLiteral("lwn.net")) << day << Flag(1) << QStringLiteral("· ") + shown
            << QStringLiteral("· link gone");
        // Only a missing site moves the date to the front. An empty one still counts as the first
        // part, so the date keeps its dot, unlike in the accessible label, where an empty site is
        // dropped.
        QTest::newRow("empty site still stands first")
            << Text(QString()) << day << Flag() << QStringLiteral("· ") + shown << QString();
        QTest::newRow("no site: the date first") << Text() << day << Flag() << shown << QString();
        QTest::newRow("no site: date, link gone")
            << Text() << day << Flag(1) << shown << QStringLiteral("· link gone");
        // With neither site nor date, "link gone" is the first part and so loses its dot; the
        // empty date text stands for a part that is not there.
        QTest::newRow("only link gone")
            << Text() << Text() << Flag(1) << QString() << QStringLiteral("link gone");
    }
    void metaLineDotsOnlySeparate()
    {
        QFETCH(std::optional<QString>, site);
        QFETCH(std::optional<QString>, at);
        QFETCH(std::optional<qint64>, dead);
        QFETCH(QString, date);
        QFETCH(QString, gone);
        InsightCard item = card(QStringLiteral("A pasted text"), site);
        item.at = at;
        item.dead = dead;
        const MiniCard mini(item, {}, {});
        QCOMPARE(mini.metaTexts().date, date);
        QCOMPARE(mini.metaTexts().gone, gone);
    }

    void emptyBadgeAndGistTakeNoLines()
    {
        // The plain card lacks badge and gist, the empty one has both as blank strings, and the
        // full one has real text. The first two must be equally tall; the third must be taller,
        // which proves that these lines do count when filled.
        InsightCard plain = card(QStringLiteral("Title"), QStringLiteral("lwn.net"));
        InsightCard empty = plain;
        empty.gist = QString();
        InsightCard full = plain;
        full.gist = QStringLiteral("A gist");
        const MiniCard a(plain, {}, {});
        const MiniCard b(empty, QString(), {});
        const MiniCard c(full, QStringLiteral("BADGE"), {});
        // The thumbnail sets the height of a short card: compare at a narrow width, where the
        // text column is the taller.
        QCOMPARE(a.heightForWidth(200), b.heightForWidth(200));
        QVERIFY(c.heightForWidth(200) > a.heightForWidth(200));
    }

    // A layout asks a card's height at widths it is never drawn at; the height answered there
    // is the height of the card drawn at that width.
    void heightAskedIsTheHeightDrawn_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("gist");
        QTest::newRow("short") << "Short"
                               << "";
        QTest::newRow("fits the preferred width") << "Making the perfect baguette at home"
                                                  << "Long fermentation, a hot stone and steam.";
        QTest::newRow("long") << "Understanding the Rust borrow checker, one lifetime at a time"
                              << "Temples, gardens and the quietest paths of the old capital, "
                                 "walked in a morning before the crowds.";
        // Has no space to wrap at, so narrow widths such as 120 must be handled without a normal
        // line break.
        QTest::newRow("one long word") << "Averyveryverylongwordwithoutanyspaceatall"
                                       << "W";
        // Covers both a newline and the Unicode paragraph separator, U+2029, as breaks that come
        // from the text itself and not from wrapping.
        QTest::newRow("line breaks") << "Line\nbreak"
                                     << "Paragraph\u2029break";
        QTest::newRow("right to left") << "\u05DC\u05D7\u05DD \u05D5\u05D7\u05DE\u05D0\u05D4"
                                       << "mixed \u05DC\u05D7\u05DD and Latin text";
    }
    void heightAskedIsTheHeightDrawn()
    {
        QFETCH(QString, title);
        QFETCH(QString, gist);
        InsightCard item = card(title, QStringLiteral("lwn.net"));
        item.gist = gist;
        item.at = QStringLiteral("2024-02-29");
        // Two identical cards are made anew for each width. One is only asked for its height, the
        // other is resized and painted first, so no earlier width or drawing can influence the
        // answer of the first.
        for (const int width : {120, 162, 200, 250, 320, 400, 600}) {
            MiniCard asked(item, QStringLiteral("BADGE"), {});
            MiniCard drawn(item, QStringLiteral("BADGE"), {});
            // An empty name matches any child, so this picks the card's first direct child widget.
            // A new direct child placed before it would change what is measured.
            QWidget *askedFace = asked.findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
            QWidget *drawnFace = drawn.findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
            drawnFace->resize(width, 200);
            drawnFace->grab();
            // The widths are a loop and not data rows, so the message has to name the width that
            // failed.
            QVERIFY2(askedFace->heightForWidth(width) == drawnFace->heightForWidth(width),
                     qPrintable(QStringLiteral("width %1").arg(width)));
        }
    }

    void clickOpensTheItemAndHoverFills()
    {
        QString opened;
        test::BlockStage stage;
        auto *mini
            = stage.add(new MiniCard(card(QStringLiteral("Open me"), QStringLiteral("lwn.net")), {},
                                     [&](const QString &id) { opened = id; }));
        const QImage rest = stage.show();
        test::enter(mini);
        const QImage hovered = test::grab(&stage.window);
        QVERIFY(hovered != rest);
        // The sample lies 4 pixels from the right edge at half height, away from the thumbnail, so
        // it reads the hover fill itself.
        MAVIX_COMPARE_COLOR(hovered.pixelColor(mini->mapTo(
                                &stage.window, QPoint(mini->width() - 4, mini->height() / 2))),
                            Palette::hover.resolved(false));
        QTest::mouseClick(mini, Qt::LeftButton);
        QCOMPARE(opened, QStringLiteral("item-1"));
    }

    void rendersFromTheRealisticLibrary_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void rendersFromTheRealisticLibrary()
    {
        QFETCH(bool, dark);
        const InsightsResponse response = test::realisticInsights();
        QVERIFY(response.main);
        test::BlockStage stage(400);
        test::servePictures(service);
        // Takes up to three rediscover items and adds the first-ever one. The latter is
        // dereferenced directly, so the fixture has to provide it.
        QList<InsightCard> cards = response.main->rediscover.mid(0, 3);
        cards.append(*response.main->firstEver);
        // Redirects every picture and icon to the local service and makes the addresses differ
        // between the light and dark rows; otherwise the second row would find them cached and
        // never reach the expected number of requests.
        for (InsightCard &item : cards) {
            item.image = test::rowAddress(test::servedBy(service, item.image));
            item.icon = test::rowAddress(test::servedBy(service, item.icon));
        }
        MiniCard *first = nullptr;
        QList<MiniCard *> minis;
        for (qsizetype i = 0; i < cards.size(); ++i) {
            auto *mini = stage.add(new MiniCard(
                cards[i],
                i == 0 ? std::optional<QString>(QStringLiteral("REDISCOVER")) : std::nullopt,
                [](const QString &) {}));
            if (!first)
                first = mini;
            minis.append(mini);
        }
        stage.show(dark);
        // Three pictures and four site icons.
        QVERIFY(service.waitForRequests(7));
        // Of the four cards only three have a picture, so each is compared with its own
        // usesPicture(): the card without one must stay false, the others must become true.
        for (const MiniCard *mini : minis)
            QTRY_COMPARE(mini->showsPicture(), mini->usesPicture());
        QTRY_VERIFY(test::remoteIconsShown(&stage.window));
        const QImage rest = test::grab(&stage.window);
        sheet.add(rest, QStringLiteral("mini cards, ") + QTest::currentDataTag());
        // Hovering comes after pictures and icons have settled, so the two images on the sheet
        // differ by the hover state and not by loading progress.
        test::enter(first);
        sheet.add(test::grab(&stage.window),
                  QStringLiteral("first hovered, ") + QTest::currentDataTag());
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the generated moc code is included below it,
// where the class definition is already visible.
QTEST_MAIN(TestMiniCard)
#include "tst_minicard.moc"
