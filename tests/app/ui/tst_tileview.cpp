/*
 * Renders tiles in small windows and reads single pixels to tell a letter tile from an icon tile,
 * while a local HTTP service answers the icon requests and counts them. A test first routes a
 * path, then makes a tile for its address, runs the event loop until the tile or the loader has
 * its result, and only then checks colours and counts. TileIconLoader is one shared instance, so
 * its results outlast a test, whereas the service is reset before each one. The static paint
 * functions are compared with each other on plain images, without a window.
 */
#include "records/tile.h"
#include "standinservice.h"
#include "ui/palette.h"
#include "ui/tileiconloader.h"
#include "ui/tileview.h"
#include "uitest.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using namespace mavix;
using test::ScriptedResponse;
using test::StandInService;

namespace {

// Encodes a one-colour image in memory; QBuffer writes straight into bytes, so no file is
// involved.
QByteArray png(const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Where two renders of one size differ: the count of pixels and the first, or empty.
QString difference(const QImage &a, const QImage &b)
{
    // The loops run over the size of a, so b must be at least as large for its pixels to exist.
    int count = 0;
    QString first;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) == b.pixel(x, y))
                continue;
            // The count is tested before it is raised, so only the first difference is described
            // while the rest are just counted: differences at (3, 4) and (5, 4) give "2 pixels,
            // first 3,4: …".
            if (count++ == 0)
                first = QStringLiteral("%1,%2: %3 against %4")
                            .arg(x)
                            .arg(y)
                            .arg(a.pixel(x, y), 8, 16)
                            .arg(b.pixel(x, y), 8, 16);
        }
    }
    // Equal images give an empty string, which is what the caller tests for; any difference gives
    // a text ready for the failure message.
    return count == 0 ? QString() : QStringLiteral("%1 pixels, first %2").arg(count).arg(first);
}

// Sets only the body and its type; the status stays at the default of ScriptedResponse.
ScriptedResponse pngResponse(const QSize &size, const QColor &color)
{
    ScriptedResponse response;
    response.body = png(size, color);
    response.headers = {{"Content-Type", "image/png"}};
    return response;
}

// Holds one tile in a window with a 6-pixel margin, so that renders show the tile with its
// surroundings. Adding the tile to the window's layout makes the window its parent, which then
// deletes it; the raw pointer must not be used after the stage is gone.
struct Stage
{
    QWidget window;
    TileView *tile;
    Stage(const QString &key, const std::optional<QString> &icon, qreal size, bool remote)
        : tile(new TileView(key, icon, size, remote))
    {
        auto *layout = new QHBoxLayout(&window);
        layout->setContentsMargins(6, 6, 6, 6);
        layout->addWidget(tile);
    }
    // A point at the middle of the top edge, 2 pixels down, clear of the rounded corners: a
    // 28-pixel tile at (6, 6) gives (20, 8). It is in window coordinates and reads the tile's
    // geometry, so the window must have been laid out first.
    QPoint corner() const
    {
        return tile->geometry().topLeft() + QPoint(qRound(tile->tileSize() / 2), 2);
    }
    QPoint middle() const { return tile->geometry().center(); }
};

} // namespace

class TestTileView : public QObject
{
    Q_OBJECT

    // Declared before anything that talks to it, so it stops last.
    StandInService service;
    test::StillMotion still;
    // Gathers renders from several tests, so it belongs to the test object and is saved once,
    // after the last test.
    test::Sheet sheet;

    // Turns a path as given to service.route() into the full address that a tile or the loader
    // takes.
    QString address(const char *path) const
    {
        return service.baseURL().toString() + QLatin1String(path);
    }

private slots:
    // The loader keeps what it loaded and what failed for the whole program: every test and
    // row below asks for addresses of its own.
    void init() { service.reset(); }
    void cleanupTestCase() { sheet.save(QStringLiteral("sheet-tiles"), 4); }

    void letterTile_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("letter");
        QTest::newRow("site") << "example.com"
                              << "E";
        QTest::newRow("www prefix") << "www.example.com"
                                    << "E";
        QTest::newRow("capital prefix") << "WWW.example.com"
                                        << "W";
        QTest::newRow("empty") << ""
                               << "?";
        QTest::newRow("title") << "reading list"
                               << "R";
    }
    void letterTile()
    {
        QFETCH(QString, key);
        QFETCH(QString, letter);
        QCOMPARE(Tile::letter(key), letter);
        for (bool dark : {false, true}) {
            // Remote icons are allowed here, yet without an address the tile has nothing to load
            // and keeps its letter.
            Stage stage(key, std::nullopt, 28, true);
            const QImage image = test::render(&stage.window, dark);
            sheet.add(
                image,
                QStringLiteral("%1 %2").arg(key.isEmpty() ? "(empty)" : key, dark ? "D" : "L"));
            QCOMPARE(stage.tile->size(), QSize(28, 28));
            // This point is 4 pixels below the top edge, where the plain tile colour shows above
            // the letter. The expected colour takes no account of dark, so both themes must give
            // the same one.
            MAVIX_COMPARE_COLOR(image.pixelColor(stage.corner() + QPoint(0, 2)),
                                TileView::tileColor(key));
        }
    }

    void tileColourIsTheHueOfTheKey()
    {
        // HSL 0.42 / 0.42 in HSV form, at the key's hue.
        const QColor empty = TileView::tileColor(QString());
        QCOMPARE(Tile::hue(QString()), 152.0);
        QCOMPARE(empty.hsvHue(), 152);
        // From HSL to HSV: value = 0.42 + 0.42 × 0.42 = 0.5964, and saturation = 2 × (1 − 0.42 /
        // 0.5964) = 0.5915. The tolerance leaves room for the rounding of stored colours.
        QVERIFY(qAbs(empty.hsvSaturationF() - 0.5915) < 0.01);
        QVERIFY(qAbs(empty.valueF() - 0.5964) < 0.01);
        QCOMPARE(TileView::tileColor(QStringLiteral("example.com")),
                 TileView::tileColor(QStringLiteral("example.com")));
    }

    // Two different keys give two different pictures: the letter really is drawn.
    void differentKeysDrawDifferently()
    {
        Stage a(QStringLiteral("alpha"), std::nullopt, 28, false);
        Stage b(QStringLiteral("beta"), std::nullopt, 28, false);
        QVERIFY(test::render(&a.window, false) != test::render(&b.window, false));
    }

    void remoteIconReplacesTheLetter()
    {
        service.route("GET", "/icons/site.png", pngResponse(QSize(32, 32), QColor("#2a78d6")));
        const QString icon = address("/icons/site.png");
        Stage stage(QStringLiteral("example.com"), icon, 28, true);
        // This is true as soon as the tile is made, since it tells that the address may be used;
        // showsIcon() turns true only once the picture has arrived.
        QVERIFY(stage.tile->usesRemoteIcon());
        const QImage before = test::render(&stage.window, false);
        QTRY_VERIFY(stage.tile->showsIcon());
        const QImage after = test::grab(&stage.window);
        sheet.add(before, QStringLiteral("icon loading"));
        sheet.add(after, QStringLiteral("icon loaded"));
        // The icon sits inside a padding of 0.12 × size on the surface.
        MAVIX_COMPARE_COLOR(after.pixelColor(stage.middle()), QColor("#2a78d6"));
        // The padding is 0.12 × 28 = 3.36 pixels, so a point 2 pixels below the edge still shows
        // the surface and not the icon.
        MAVIX_COMPARE_COLOR(after.pixelColor(stage.corner() + QPoint(0, 0)),
                            Palette::surface.resolved(false));
        const test::RecordedRequest request = service.lastRequest();
        QCOMPARE(request.method, QByteArray("GET"));
        // Icon addresses may point to any host, so the request must carry no cookies or
        // credentials.
        QVERIFY(!request.hasHeader("Cookie"));
        QVERIFY(!request.hasHeader("Authorization"));

        // A second tile of the same address takes it from the cache.
        Stage again(QStringLiteral("example.com"), icon, 28, true);
        // Checked with no turn of the event loop in between, so the icon has to be there when the
        // constructor returns.
        QVERIFY(again.tile->showsIcon());
        QCOMPARE(service.requestCount(), 1);
    }

    void tilesWaitingForOneAddressShareOneRequest()
    {
        service.route("GET", "/shared.png", pngResponse(QSize(16, 16), Qt::red));
        const QString icon = address("/shared.png");
        // Both tiles are made before the event loop runs again, so the second asks while the first
        // request is still open. Their keys differ, so it is the address that joins them. Neither
        // is shown or rendered, so loading doesn't wait for a paint.
        TileView first(QStringLiteral("a"), icon, 20, true);
        TileView second(QStringLiteral("b"), icon, 20, true);
        QTRY_VERIFY(first.showsIcon() && second.showsIcon());
        QCOMPARE(service.requestCount(), 1);
    }

    void failedLoadsKeepTheLetter_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not found") << QByteArray("/missing.png") << 404 << QByteArray("nope");
        QTest::newRow("not an image")
            << QByteArray("/text.png") << 200 << QByteArray("<html>hello</html>");
        // A valid PNG of 2000 × 2000 = 4,000,000 pixels, sent with status 200; the icons that load
        // in these tests are at most 32 by 32.
        QTest::newRow("too large an image")
            << QByteArray("/huge.png") << 200 << png(QSize(2000, 2000), Qt::green);
    }
    void failedLoadsKeepTheLetter()
    {
        QFETCH(QByteArray, path);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        ScriptedResponse response;
        response.status = status;
        response.body = body;
        service.route("GET", path, response);
        const QString icon = service.baseURL().toString() + QString::fromLatin1(path);
        Stage stage(QStringLiteral("example.com"), icon, 28, true);
        test::render(&stage.window, false);
        QVERIFY(service.waitForRequests(1));
        // cached() has a value once a load has ended, failed ones included. Without this wait the
        // next check would pass simply because no answer had come yet.
        QTRY_VERIFY(TileIconLoader::instance().cached(icon).has_value());
        QVERIFY(!stage.tile->showsIcon());
        MAVIX_COMPARE_COLOR(test::grab(&stage.window).pixelColor(stage.corner() + QPoint(0, 2)),
                            TileView::tileColor(QStringLiteral("example.com")));
        // Remembered: a new tile of the address asks no more.
        TileView again(QStringLiteral("example.com"), icon, 28, true);
        QCOMPARE(service.requestCount(), 1);
    }

    // A tile that paintOver copies from what it drew before has the pixels of one painted in
    // place on the same backdrop: at any place within a device pixel, at 1x and 2x, light and
    // dark, letter and icon, cold and warm; a new palette or text size draws it anew.
    void paintOverDrawsWhatPaintDraws_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QPointF>("corner");
        QTest::addColumn<bool>("icon");
        QTest::newRow("1x, on pixels") << 1.0 << QPointF(10, 9) << false;
        // The fractions shift the tile's edges within a device pixel, which changes their
        // smoothing. The bottom edge lies at 19.23 + 20 = 39.23, still inside the 40-unit image.
        QTest::newRow("1x, within a pixel") << 1.0 << QPointF(10.25, 19.23) << false;
        QTest::newRow("2x, on pixels") << 2.0 << QPointF(10, 9) << false;
        // At 2x this corner falls on device pixel (20.6, 19.54), so it is off the grid on both
        // axes.
        QTest::newRow("2x, within a pixel") << 2.0 << QPointF(10.3, 9.77) << false;
        QTest::newRow("icon, 1x, within a pixel") << 1.0 << QPointF(10.5, 9.5) << true;
        QTest::newRow("icon, 2x, within a pixel") << 2.0 << QPointF(10.25, 9.23) << true;
    }
    void paintOverDrawsWhatPaintDraws()
    {
        QFETCH(qreal, ratio);
        QFETCH(QPointF, corner);
        QFETCH(bool, icon);
        std::optional<QString> address;
        if (icon) {
            // The icon is wider than it is high, so its placing within the square tile is compared
            // too.
            service.route("GET", "/over.png", pngResponse(QSize(24, 16), QColor("#2a78d6")));
            // The local variable hides the method of the same name, hence this->.
            address = this->address("/over.png");
            // The paint functions are called directly, with no widget to redraw when an icon
            // arrives, so it is loaded before the first drawing.
            TileIconLoader::instance().request(*address);
            QTRY_VERIFY(TileIconLoader::instance().cached(*address).has_value());
        }
        const QString key = QStringLiteral("bakery.example");
        for (const qreal textScale : {1.0, 20.0 / 13}) {
            const test::ScopedTextScale scaled(textScale);
            for (const bool dark : {false, true}) {
                const QPalette palette = qtPalette(dark);
                // The backdrop shows through the rounded corners and smoothed edges, so a copy
                // made over one colour would be wrong over the other.
                for (const PaletteColor backdrop : {Palette::canvas, Palette::rowSelected}) {
                    // Both ways start from an image filled with the same backdrop; paintOver() is
                    // also told that colour, which must match what already lies under the tile.
                    const auto draw = [&](bool over) {
                        QImage image(QSize(48, 40) * ratio, QImage::Format_ARGB32_Premultiplied);
                        image.setDevicePixelRatio(ratio);
                        image.fill(backdrop.resolved(palette));
                        QPainter painter(&image);
                        painter.setRenderHint(QPainter::Antialiasing);
                        const QRectF square(corner, QSizeF(20, 20));
                        if (over)
                            TileView::paintOver(painter, square, key, address, true, palette,
                                                backdrop.resolved(palette));
                        else
                            TileView::paint(painter, square, key, address, true, palette);
                        return image;
                    };
                    const QImage inPlace = draw(false);
                    const QString where = QStringLiteral("text ×%1, %2, backdrop %3: ")
                                              .arg(textScale)
                                              .arg(dark ? "dark" : "light")
                                              .arg(backdrop.resolved(palette).name());
                    // The key stays the same while scale, theme and backdrop change around this
                    // loop, so a copy wrongly reused from an earlier combination shows up in the
                    // first pass; the second pass checks reuse within the same one.
                    for (const char *pass : {"cold", "warm"})
                        QVERIFY2(difference(draw(true), inPlace).isEmpty(),
                                 qPrintable(where + pass + ": " + difference(draw(true), inPlace)));
                }
            }
        }
    }

    void onlyAllowedHttpAddressesAreFetched_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("allowRemote");
        // SERVICE stands for the stand-in service's host and port, which answers "/icon.png".
        QTest::newRow("remote not allowed") << QStringLiteral("http://SERVICE/icon.png") << false;
        QTest::newRow("no scheme") << QStringLiteral("SERVICE/icon.png") << true;
        QTest::newRow("ftp") << QStringLiteral("ftp://SERVICE/icon.png") << true;
        QTest::newRow("data") << QStringLiteral("data:image/png;base64,iVBORw0KGgo=") << true;
        // The scheme is matched in exact case, so this address is refused although its host and
        // path would answer.
        QTest::newRow("scheme in capitals") << QStringLiteral("HTTP://SERVICE/icon.png") << true;
        QTest::newRow("file") << QStringLiteral("file:///etc/hostname") << true;
        // It has an accepted scheme but no host to ask.
        QTest::newRow("not a URL") << QStringLiteral("http://") << true;
    }
    void onlyAllowedHttpAddressesAreFetched()
    {
        QFETCH(QString, icon);
        QFETCH(bool, allowRemote);
        icon.replace(QLatin1String("SERVICE"), service.baseURL().authority());
        // The path is given a good answer, so a fetch that should not happen would succeed and be
        // noticed rather than fail quietly.
        service.route("GET", "/icon.png", pngResponse(QSize(8, 8), Qt::blue));
        // The spy has to exist before the first tile, or a load reported early would be missed.
        QSignalSpy reported(&TileIconLoader::instance(), &TileIconLoader::finished);
        TileView tile(QStringLiteral("example.com"), icon, 28, allowRemote);
        QVERIFY(!tile.usesRemoteIcon());
        // A tile of an allowed address made after it: once its icon shows, a load the first
        // had begun would have ended too, and the loader would have reported it.
        service.route("GET", "/probe.png", pngResponse(QSize(8, 8), Qt::red));
        // The path is the same in each row, yet each row expects one request, so the loader must
        // not know the address from an earlier row.
        const QString probeIcon = test::rowAddress(address("/probe.png"));
        TileView probe(QStringLiteral("example.com"), probeIcon, 28, true);
        QTRY_VERIFY(probe.showsIcon());
        // Exactly one load may be reported, and its first argument must be the probe's address; a
        // second report or another address would mean that the refused one was loaded.
        QCOMPARE(reported.size(), 1);
        QCOMPARE(reported.first().first().toString(), probeIcon);
        QCOMPARE(service.requestCount(), 1);
        QVERIFY(!tile.showsIcon());
    }

    void geometry()
    {
        TileView tile(QStringLiteral("x"), std::nullopt, 28, false);
        QCOMPARE(tile.sizeHint(), QSize(28, 28));
        // A 28-pixel tile has corners of radius 7: the pixel at (1, 1) lies outside the curve,
        // the one at (3, 3) inside it, as does every pixel along the edges' middle.
        tile.resize(tile.sizeHint());
        QImage image(tile.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Leaving out DrawWindowBackground keeps the widget's background off the image, so pixels
        // outside the rounded corners stay transparent.
        tile.render(&image, {}, {}, QWidget::DrawChildren);
        // The corner's centre is (7, 7). The nearest point of pixel (1, 1) is (2, 2), at 5 × √2 =
        // 7.07, just outside the radius, so even smoothing leaves it at 0. The farthest point of
        // pixel (3, 3) is at 4 × √2 = 5.66, so it is fully covered.
        QCOMPARE(qAlpha(image.pixel(1, 1)), 0);
        // The opposite corner mirrors the first: 27 − 1 = 26.
        QCOMPARE(qAlpha(image.pixel(26, 26)), 0);
        QCOMPARE(qAlpha(image.pixel(3, 3)), 255);
        QCOMPARE(qAlpha(image.pixel(14, 1)), 255);
    }
};

QTEST_MAIN(TestTileView)
#include "tst_tileview.moc"
