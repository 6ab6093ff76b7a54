#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <chrono>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace mavix {

// Loads the remote icons of letter tiles, one request per address at a time, and keeps the
// decoded images in a small in-memory cache keyed by the address text. Only "http" and "https"
// addresses (as written) are fetched, with no cookies, no stored credentials, redirects only
// to equally safe addresses, a time-out, a cap on the body and on the decoded image. An address
// that failed is remembered for the session, so a tile shown again does not ask again.
class TileIconLoader : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 largestBody = 1024 * 1024;
    static constexpr int largestSide = 1024;
    static constexpr std::chrono::milliseconds timeOut {15000};

    // The loader of site icons: an image larger than largestSide a side is refused.
    static TileIconLoader &instance();
    // The loader of item pictures: the same rules, but a larger image is scaled down to cover a
    // square of pictureSide instead of being refused.
    static TileIconLoader &pictures();
    static constexpr int pictureSide = 112;
    // The loader of the item page's hero images: as pictures(), covering a square of heroSide
    // (the widest main column, at scale 1).
    static TileIconLoader &heroes();
    static constexpr int heroSide = 720;

    // Whether `address` may be fetched: it is a webAddress() (an exact "http" or "https"
    // scheme, a strict URL with a host).
    static bool isFetchable(const QString &address);

    // The cached image of an address; an empty optional when none is cached, a null image
    // when the address failed.
    std::optional<QImage> cached(const QString &address) const;
    // Starts loading unless cached or already under way; `finished` reports the outcome.
    void request(const QString &address);

signals:
    void finished(const QString &address, bool loaded);

private:
    // coverSide 0 refuses images past largestSide; otherwise larger ones are scaled down to
    // cover a square of that side.
    explicit TileIconLoader(int coverSide);
    // The one loader of a kind, made on first use.
    static TileIconLoader &kept(QPointer<TileIconLoader> &slot, int coverSide);
    void complete(const QString &address, QNetworkReply *reply);
    QImage decode(const QByteArray &bytes) const;

    QNetworkAccessManager *m_network;
    QCache<QString, QImage> m_images;
    QSet<QString> m_failed;
    QHash<QString, QNetworkReply *> m_pending;
    int m_coverSide;
};

} // namespace mavix
