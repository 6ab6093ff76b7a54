/*
 * Builds the two-action menu, places it, and converts the link into the forms in which it leaves.
 * Both actions pass the menu's own address to the static helpers, so the conversions also work
 * without a menu.
 */
#include "sharing/sharingmenu.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMimeData>

namespace mavix {

SharingMenu::SharingMenu(const QUrl &url, QWidget *anchor)
    : QMenu(anchor)
    , m_url(url)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("share.menu"));
    m_copy = addAction(tr("Copy Link"), this, [this] { copyToClipboard(m_url); });
    m_copy->setObjectName(QStringLiteral("share.copy"));
    m_mail
        = addAction(tr("Email Link"), this, [this] { QDesktopServices::openUrl(mailURL(m_url)); });
    m_mail->setObjectName(QStringLiteral("share.mail"));
}

SharingMenu *SharingMenu::showAt(QWidget *anchor, const QUrl &url)
{
    auto *menu = new SharingMenu(url, anchor);
    const QPoint corner = anchor->layoutDirection() == Qt::RightToLeft
        ? anchor->rect().bottomRight()
        : anchor->rect().bottomLeft();
    // The corners of rect() lie on the anchor's last pixel row, so the extra 1 starts the menu
    // just below it: for an anchor 30 high, 29 + 1 = 30.
    menu->popup(anchor->mapToGlobal(corner + QPoint(0, 1)));
    return menu;
}

QUrl SharingMenu::mailURL(const QUrl &url)
{
    // Encoding the whole link keeps its separators out of the mailto query: ?a=1&b=2 becomes
    // %3Fa%3D1%26b%3D2. An existing %20 becomes %2520, so decoding once gives the link back.
    const QByteArray body = QUrl::toPercentEncoding(url.toString(QUrl::FullyEncoded));
    return QUrl::fromEncoded("mailto:?body=" + body, QUrl::StrictMode);
}

void SharingMenu::copyToClipboard(const QUrl &url)
{
    auto *data = new QMimeData;
    data->setUrls({url});
    data->setText(url.toString(QUrl::FullyEncoded));
    // The clipboard takes ownership of data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace mavix
