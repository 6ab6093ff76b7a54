#include "ui/tileview.h"

#include "records/tile.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/tileiconloader.h"

#include <QPainter>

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
    const int side = qCeil(m_size);
    return QSize(side, side);
}

void TileView::iconFinished(const QString &address, bool loaded)
{
    if (address != m_icon)
        return;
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
    const qreal padding = 0.12 * square.width();
    const QRectF room = square.adjusted(padding, padding, -padding, -padding);
    QSizeF fitted = QSizeF(image.size()).scaled(room.size(), Qt::KeepAspectRatio);
    const QRectF target(room.center() - QPointF(fitted.width(), fitted.height()) / 2, fitted);
    painter.drawImage(target, image);
}

void TileView::paint(QPainter &painter, const QRectF &square, const QString &key,
                     const std::optional<QString> &icon, bool allowRemote, const QPalette &palette)
{
    QImage image;
    if (allowRemote && icon && TileIconLoader::isFetchable(*icon)) {
        TileIconLoader &loader = TileIconLoader::instance();
        if (const std::optional<QImage> known = loader.cached(*icon))
            image = *known;
        else
            loader.request(*icon);
    }
    const qreal radius = 0.25 * square.width();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipPath(painting::roundedRect(square, radius));
    if (image.isNull())
        paintLetter(painter, square, key);
    else
        paintIcon(painter, square, image, Palette::surface.resolved(palette));
    painter.restore();
    painting::strokeInside(painter, square, radius, 0.5, Palette::line.resolved(palette));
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
