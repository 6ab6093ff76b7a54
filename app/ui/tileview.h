#pragma once

#include "ui/animatedvalue.h"

#include <QImage>
#include <QWidget>

#include <optional>

namespace mavix {

// The small square that stands for an item or a site: a coloured tile with the first letter of
// a name, or, where the caller allows it, the site's icon loaded from the network on
// Palette::surface. The letter and the hue come from Tile, so the same name looks the same in
// every program. Corners of radius 0.25 × size, a 0.5-pixel Palette::line outline. While the
// icon loads, and when it fails, the letter tile shows; the icon fades in over 0.15 s.
class TileView : public QWidget
{
    Q_OBJECT

public:
    static constexpr double saturation = 0.5915492957746478;
    static constexpr double brightness = 0.5964;

    TileView(const QString &key, const std::optional<QString> &icon, qreal size, bool allowRemote,
             QWidget *parent = nullptr);

    QString key() const { return m_key; }
    qreal tileSize() const { return m_size; }
    // Whether the icon is to be loaded: allowed, present, an "http" or "https" address.
    bool usesRemoteIcon() const { return m_remote; }
    // Whether the loaded icon is what the tile shows now.
    bool showsIcon() const { return !m_image.isNull(); }

    // The letter tile's colour for a name.
    static QColor tileColor(const QString &key);
    // Draws a tile of `square` into a painter, for delegates that draw many rows: the site's
    // icon when allowed and already loaded, else the letter tile; a missing icon is asked for,
    // and TileIconLoader::finished says when to draw again.
    static void paint(QPainter &painter, const QRectF &square, const QString &key,
                      const std::optional<QString> &icon, bool allowRemote,
                      const QPalette &palette);
    // The same on a square that already shows one opaque colour, `backdrop` (a row's fill):
    // each tile is drawn once into an image with that backdrop, for its colours, size and
    // place within a device pixel, and copied from then on. Painters that rotate, shear, clip,
    // blend or fade, and a backdrop that is not opaque, draw it as paint() does.
    static void paintOver(QPainter &painter, const QRectF &square, const QString &key,
                          const std::optional<QString> &icon, bool allowRemote,
                          const QPalette &palette, const QColor &backdrop);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void iconFinished(const QString &address, bool loaded);
    void takeImage(const QImage &image);
    // The loaded icon to draw, or a null image; asks for a missing one.
    static QImage iconToDraw(const std::optional<QString> &icon, bool allowRemote);
    static void paintTile(QPainter &painter, const QRectF &square, const QString &key,
                          const QImage &image, const QPalette &palette);
    static void paintLetter(QPainter &painter, const QRectF &square, const QString &key);
    static void paintIcon(QPainter &painter, const QRectF &square, const QImage &image,
                          const QColor &background);

    QString m_key;
    std::optional<QString> m_icon;
    qreal m_size;
    bool m_remote;
    QImage m_image;
    AnimatedValue m_fade {0};
};

} // namespace mavix
