/*
 * Draws letter and icon tiles, both as a widget and through static functions for painters of
 * lists. The widget takes a cached icon at once, or waits for TileIconLoader::finished and fades
 * it in over the letter. paint() and paintOver() hold no state of a tile: each call looks the icon
 * up through iconToDraw(). paintOver() copies finished tiles from a per-thread table where
 * copiesExactly() allows it and otherwise draws in place with paintTile().
 */
#include "ui/tileview.h"

#include "records/tile.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/tileiconloader.h"

#include <QHash>
#include <QPainter>
#include <QtMath>

namespace mavix {

namespace {

const Animation &iconFade()
{
    static const Animation fade {Animation::Curve::EaseOut, 0.15};
    return fade;
}

} // namespace

TileView::TileView(const QString &key, const std::optional<QString> &icon, qreal size,
                   bool allowRemote, QWidget *parent)
    : QWidget(parent)
    , m_key(key)
    , m_icon(icon)
    , m_size(size)
    , m_remote(allowRemote && icon && TileIconLoader::isFetchable(*icon))
{
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::NoFocus);
    connect(&m_fade, &AnimatedValue::valueChanged, this, qOverload<>(&QWidget::update));
    if (!m_remote)
        return;
    TileIconLoader &loader = TileIconLoader::instance();
    // A known icon shows at full strength without a fade. A known failure leaves the letter, and
    // in both cases no signal is awaited.
    if (const std::optional<QImage> known = loader.cached(*m_icon)) {
        if (!known->isNull()) {
            m_image = *known;
            m_fade.jumpTo(1);
        }
        return;
    }
    connect(&loader, &TileIconLoader::finished, this, &TileView::iconFinished);
    loader.request(*m_icon);
}

QColor TileView::tileColor(const QString &key)
{
    return QColor::fromHsvF(float(Tile::hue(key) / 360.0), float(saturation), float(brightness));
}

QSize TileView::sizeHint() const
{
    // Rounded up so the tile fits: a size of 22.5 gives a side of 23, and paintEvent() centres the
    // square with 0.25 left on each edge.
    const int side = qCeil(m_size);
    return QSize(side, side);
}

void TileView::iconFinished(const QString &address, bool loaded)
{
    // The loader is shared, so this signal also arrives for the addresses of other tiles.
    if (address != m_icon)
        return;
    // One outcome is enough; staying connected would restart the fade if the address were loaded
    // again.
    disconnect(&TileIconLoader::instance(), &TileIconLoader::finished, this,
               &TileView::iconFinished);
    if (!loaded)
        return;
    if (const std::optional<QImage> image = TileIconLoader::instance().cached(address))
        takeImage(*image);
}

void TileView::takeImage(const QImage &image)
{
    if (image.isNull())
        return;
    m_image = image;
    // Starts from 0 so the first frame with the image still shows the letter alone.
    m_fade.jumpTo(0);
    m_fade.animateTo(1, iconFade(), MotionPolicy::Substitute);
    update();
}

void TileView::paintLetter(QPainter &painter, const QRectF &square, const QString &key)
{
    painter.fillRect(square, tileColor(key));
    painter.setPen(Qt::white);
    painter.setFont(painting::systemFont(0.43 * square.width(), QFont::DemiBold));
    painter.drawText(square, Qt::AlignCenter | Qt::TextSingleLine, Tile::letter(key));
}

void TileView::paintIcon(QPainter &painter, const QRectF &square, const QImage &image,
                         const QColor &background)
{
    painter.fillRect(square, background);
    // A square of 50 has a padding of 6 and a room of 38; an image of 200 × 100 is fitted to 38 ×
    // 19 and centred there.
    const qreal padding = 0.12 * square.width();
    const QRectF room = square.adjusted(padding, padding, -padding, -padding);
    QSizeF fitted = QSizeF(image.size()).scaled(room.size(), Qt::KeepAspectRatio);
    const QRectF target(room.center() - QPointF(fitted.width(), fitted.height()) / 2, fitted);
    painter.drawImage(target, image);
}

// The null image stands for an icon not allowed, failed or still loading, and callers draw the
// letter for each. Asking on every paint is cheap, as request() drops addresses already under way.
QImage TileView::iconToDraw(const std::optional<QString> &icon, bool allowRemote)
{
    if (!allowRemote || !icon || !TileIconLoader::isFetchable(*icon))
        return {};
    TileIconLoader &loader = TileIconLoader::instance();
    if (const std::optional<QImage> known = loader.cached(*icon))
        return *known;
    loader.request(*icon);
    return {};
}

void TileView::paintTile(QPainter &painter, const QRectF &square, const QString &key,
                         const QImage &image, const QPalette &palette)
{
    const qreal radius = 0.25 * square.width();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // This replaces the painter's own clip until restore(), which is why copiesExactly() turns
    // down painters that have one.
    painter.setClipPath(painting::roundedRect(square, radius));
    if (image.isNull())
        paintLetter(painter, square, key);
    else
        paintIcon(painter, square, image, Palette::surface.resolved(palette));
    painter.restore();
    // Drawn after restore(), so the rounded clip does not cut the outline.
    painting::strokeInside(painter, square, radius, 0.5, Palette::line.resolved(palette));
}

void TileView::paint(QPainter &painter, const QRectF &square, const QString &key,
                     const std::optional<QString> &icon, bool allowRemote, const QPalette &palette)
{
    paintTile(painter, square, key, iconToDraw(icon, allowRemote), palette);
}

namespace {

// Everything the pixels of a tile drawn over a backdrop depend on.
struct TileImageKey
{
    QString key;
    qint64 icon = 0; // the icon image's cacheKey(), 0 for the letter tile
    QSizeF size;
    qreal scale = 1; // device pixels per pixel
    QPointF offset; // of the square's corner within its device pixel
    QRgb backdrop = 0;
    QRgb line = 0;
    QRgb surface = 0;
    QFont letterFont; // follows the user's text size
    int renderHints = 0;
    int dpiX = 0;
    int dpiY = 0;
    QImage::Format format = QImage::Format_Invalid;

    friend bool operator==(const TileImageKey &, const TileImageKey &) = default;
};

// Takes the same members as the comparison. A member left out here would only cost collisions, but
// something the pixels depend on and the struct lacks would bring back a wrong image.
size_t qHash(const TileImageKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.key, k.icon, k.size.width(), k.size.height(), k.scale, k.offset.x(),
                      k.offset.y(), k.backdrop, k.line, k.surface, k.letterFont, k.renderHints,
                      k.dpiX, k.dpiY, int(k.format));
}

// Tiles drawn over a backdrop, for the GUI thread; at most this many, then afresh.
constexpr qsizetype tileImageCapacity = 256;
// Device pixels drawn around the square.
constexpr int tileMargin = 2;

// Whether a tile drawn into an image and copied gives what drawing it in place gives: a
// transform of at most a uniform scale and a move, no clip to replace, no blending, fading or
// text background, and a device whose pixels an image of its format holds.
bool copiesExactly(const QPainter &painter, const QColor &backdrop, QImage::Format *format)
{
    const QTransform device = painter.deviceTransform();
    // The type TxScale also admits unequal and mirrored scales, hence the tests of m11 and m22.
    // `format` is written only past this point, so callers read it after true alone.
    if (device.type() > QTransform::TxScale || device.m11() != device.m22() || device.m11() <= 0
        || backdrop.alpha() != 255 || painter.hasClipping() || painter.opacity() != 1
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver
        || painter.backgroundMode() != Qt::TransparentMode || !painter.device())
        return false;
    *format = QImage::Format_ARGB32_Premultiplied;
    if (painter.device()->devType() == QInternal::Image)
        *format = static_cast<const QImage *>(painter.device())->format();
    return *format == QImage::Format_ARGB32_Premultiplied || *format == QImage::Format_RGB32;
}

} // namespace

void TileView::paintOver(QPainter &painter, const QRectF &square, const QString &key,
                         const std::optional<QString> &icon, bool allowRemote,
                         const QPalette &palette, const QColor &backdrop)
{
    const QImage image = iconToDraw(icon, allowRemote);
    QImage::Format format;
    if (!copiesExactly(painter, backdrop, &format)) {
        paintTile(painter, square, key, image, palette);
        return;
    }
    const QTransform device = painter.deviceTransform();
    const QPointF corner = device.map(square.topLeft());
    // The image's corner: antialiased edges reach a pixel past the square.
    const QPoint pixel
        = QPoint(qFloor(corner.x()), qFloor(corner.y())) - QPoint(tileMargin, tileMargin);
    // A corner at 10.25 device pixels gives pixel 8 and offset 2.25, and so does one at 50.25 with
    // pixel 48: rows a whole number of device pixels apart share one image. A loaded icon changes
    // the key, so the letter tile drawn earlier is no longer found.
    const TileImageKey tile {key,
                             image.isNull() ? 0 : image.cacheKey(),
                             square.size(),
                             device.m11(),
                             corner - QPointF(pixel),
                             backdrop.rgba(),
                             Palette::line.resolved(palette).rgba(),
                             Palette::surface.resolved(palette).rgba(),
                             painting::systemFont(0.43 * square.width(), QFont::DemiBold),
                             int(painter.renderHints()),
                             painter.device()->logicalDpiX(),
                             painter.device()->logicalDpiY(),
                             format};
    thread_local QHash<TileImageKey, QImage> drawn;
    auto found = drawn.constFind(tile);
    if (found == drawn.cend()) {
        // Clearing invalidates `found`, which the insertion below sets again.
        if (drawn.size() >= tileImageCapacity)
            drawn.clear();
        // A square of 40 at scale 1.5 with offset 2.25 ends at 62.25, so the image is 63 + 2 = 65
        // pixels wide.
        const QPointF extent
            = corner - QPointF(pixel) + QPointF(square.width(), square.height()) * tile.scale;
        QImage drawing(qCeil(extent.x()) + tileMargin, qCeil(extent.y()) + tileMargin, format);
        // Fonts given in points are sized by the device's resolution.
        drawing.setDotsPerMeterX(qRound(tile.dpiX / 0.0254));
        drawing.setDotsPerMeterY(qRound(tile.dpiY / 0.0254));
        drawing.fill(backdrop);
        QPainter onImage(&drawing);
        // A new painter has hints of its own; they are switched off first so that exactly the
        // caller's hints, which are part of the key, apply.
        onImage.setRenderHints(onImage.renderHints(), false);
        onImage.setRenderHints(painter.renderHints());
        // The left factor applies first: coordinates map to device pixels as on the caller's
        // painter, then move so that `pixel` becomes the image's origin.
        onImage.setTransform(device * QTransform::fromTranslate(-pixel.x(), -pixel.y()));
        paintTile(onImage, square, key, image, palette);
        // Painting ends before the image is shared with the table.
        onImage.end();
        found = drawn.insert(tile, drawing);
    }
    painter.save();
    // The inverse cancels the world transform and whatever the painter applies after it, leaving a
    // bare move to `pixel`, so image pixels land on device pixels one to one.
    painter.setWorldTransform(QTransform::fromTranslate(pixel.x(), pixel.y()) * device.inverted()
                              * painter.worldTransform());
    // Where rounding in the inverse leaves more than a move, copying would resample the image, so
    // the tile is drawn in place after restore().
    const bool oneToOne = painter.deviceTransform().type() <= QTransform::TxTranslate;
    if (oneToOne)
        painter.drawImage(QPointF(0, 0), *found);
    painter.restore();
    if (!oneToOne)
        paintTile(painter, square, key, image, palette);
}

void TileView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF square((width() - m_size) / 2, (height() - m_size) / 2, m_size, m_size);
    const qreal radius = 0.25 * m_size;
    painter.save();
    painter.setClipPath(painting::roundedRect(square, radius));
    // Without an image the share is 0 whatever the fade's value. Between 0 and 1 the letter is
    // drawn opaque and the icon blended over it; at 1 the icon's background covers the square and
    // the letter is skipped.
    const qreal iconShare = showsIcon() ? m_fade.value() : 0;
    if (iconShare < 1)
        paintLetter(painter, square, m_key);
    if (iconShare > 0) {
        painter.setOpacity(iconShare);
        paintIcon(painter, square, m_image, Palette::surface.resolved(this));
        painter.setOpacity(1);
    }
    painter.restore();
    painting::strokeInside(painter, square, radius, 0.5, Palette::line.resolved(this));
}

} // namespace mavix
