#include "core/itemlinks.h"

#include <QClipboard>
#include <QGuiApplication>

namespace mavix {

std::optional<QUrl> visitableURL(const ItemRef &item)
{
    if (!item.url || !item.url->isValid() || item.url->host().isEmpty())
        return std::nullopt;
    const QString scheme = item.url->scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    return item.url;
}

void copyLink(const QUrl &url)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(url.toString(QUrl::FullyEncoded));
}

} // namespace mavix
