/*
 * Fetches images over the network and answers for them from memory. request() drops addresses that
 * are cached, failed or under way and starts a GET for the rest; complete() takes the reply and
 * has decode() bound or scale the image. The outcome is stored in m_images or m_failed before
 * finished() is emitted, so a receiver can call cached() at once. The three loaders differ in
 * their cover side and share neither images nor failures.
 */
#include "ui/tileiconloader.h"

#include "records/webaddress.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QPointer>

namespace mavix {

namespace {

// Icons are fetched without any cookie: none is sent and none is kept.
class NoCookies : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

// Decoded icons in the cache, counted in kibibytes.
constexpr int cacheKiB = 8 * 1024;
constexpr qsizetype rememberedFailures = 512;

} // namespace

TileIconLoader &TileIconLoader::instance()
{
    static QPointer<TileIconLoader> loader;
    return kept(loader, 0);
}

TileIconLoader &TileIconLoader::pictures()
{
    static QPointer<TileIconLoader> loader;
    return kept(loader, pictureSide);
}

TileIconLoader &TileIconLoader::heroes()
{
    static QPointer<TileIconLoader> loader;
    return kept(loader, heroSide);
}

TileIconLoader &TileIconLoader::kept(QPointer<TileIconLoader> &slot, int coverSide)
{
    // The application object owns the loader; once it has deleted it, the QPointer is null and the
    // next call makes a new one.
    if (!slot)
        slot = new TileIconLoader(coverSide);
    return *slot;
}

TileIconLoader::TileIconLoader(int coverSide)
    : QObject(QCoreApplication::instance())
    , m_network(new QNetworkAccessManager(this))
    , m_images(cacheKiB)
    , m_coverSide(coverSide)
{
    m_network->setCookieJar(new NoCookies(m_network));
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    m_network->setTransferTimeout(int(timeOut.count()));
}

bool TileIconLoader::isFetchable(const QString &address)
{
    return webAddress(address).has_value();
}

std::optional<QImage> TileIconLoader::cached(const QString &address) const
{
    // A failure is a filled optional holding a null image, so request() counts it as known and
    // does not ask again. An image the cache has evicted gives an empty optional and can be loaded
    // anew.
    if (m_failed.contains(address))
        return QImage();
    if (const QImage *image = m_images.object(address))
        return *image;
    return std::nullopt;
}

void TileIconLoader::request(const QString &address)
{
    if (cached(address) || m_pending.contains(address))
        return;
    if (!isFetchable(address)) {
        m_failed.insert(address);
        // Emitted before request() returns, so a caller has to be connected already to hear of it.
        emit finished(address, false);
        return;
    }
    QNetworkRequest request {QUrl(address, QUrl::StrictMode)};
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    QNetworkReply *reply = m_network->get(request);
    m_pending.insert(address, reply);
    // The total is -1 when the server gives no length, so the bytes received are checked too.
    // abort() makes the reply emit finished, and complete() then records the failure.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > largestBody || total > largestBody)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this,
            [this, address, reply] { complete(address, reply); });
}

void TileIconLoader::complete(const QString &address, QNetworkReply *reply)
{
    // The reply is still emitting its signal here, so it may only be deleted later.
    reply->deleteLater();
    m_pending.remove(address);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QImage image;
    if (status >= 200 && status < 300 && reply->error() == QNetworkReply::NoError)
        image = decode(reply->readAll());
    if (image.isNull()) {
        // The whole set is emptied at 512 entries, after which earlier failures may be requested
        // again.
        if (m_failed.size() >= rememberedFailures)
            m_failed.clear();
        m_failed.insert(address);
        emit finished(address, false);
        return;
    }
    // The cost is in kibibytes, like the cache's limit, and at least 1 so that tiny images count.
    // A 112 × 112 image of 4 bytes a pixel is 50176 bytes and costs 49.
    const int cost = std::max<qsizetype>(1, image.sizeInBytes() / 1024);
    // At most largestSide square, an image always fits the cache.
    m_images.insert(address, new QImage(image), cost);
    emit finished(address, true);
}

QImage TileIconLoader::decode(const QByteArray &bytes) const
{
    if (bytes.isEmpty() || bytes.size() > largestBody)
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Read from the header before any pixels are decoded. It is invalid when the format does not
    // tell, so the size is checked again after reading.
    const QSize size = reader.size();
    const auto tooLarge = [](const QSize &s) {
        return s.width() > largestSide || s.height() > largestSide;
    };
    const QSize cover(m_coverSide, m_coverSide);
    // Both sides must exceed the square, so scaling never enlarges. For a side of 720, 1440 × 1080
    // becomes 960 × 720, while 1440 × 600 stays as it is.
    const auto coversMore = [&](const QSize &s) {
        return s.width() > cover.width() && s.height() > cover.height();
    };
    if (m_coverSide == 0) {
        if (size.isValid() && tooLarge(size))
            return {};
    } else if (size.isValid() && coversMore(size)) {
        // Formats that can decode scaled down never hold the full picture in memory.
        reader.setScaledSize(size.scaled(cover, Qt::KeepAspectRatioByExpanding));
    }
    QImage image = reader.read();
    if (m_coverSide == 0)
        return tooLarge(image.size()) ? QImage() : image;
    if (!image.isNull() && coversMore(image.size()))
        image = image.scaled(cover, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return image;
}

} // namespace mavix
