/*
 * Reads the clipboard with a preference for listed addresses over plain text, and writes links to
 * it as plain text.
 */
#include "ui/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace mavix {

namespace {

// The first entry of a URL list: lines end in CR LF and those that start with "#" are comments.
std::optional<QString> firstListedAddress(const QByteArray &list)
{
    const QList<QByteArray> lines = list.split('\n');
    // Splitting at LF leaves the CR on each line; it goes first, so that a line holding only CR
    // counts as empty.
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        return QString::fromUtf8(line);
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> clipboardText()
{
    return clipboardText(QGuiApplication::clipboard());
}

std::optional<QString> clipboardText(const QClipboard *clipboard)
{
    const QMimeData *data = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    if (!data)
        return std::nullopt;
    if (data->hasFormat(QStringLiteral("text/uri-list"))) {
        // A list with nothing but comments or blank lines falls through to the plain text.
        if (auto address = firstListedAddress(data->data(QStringLiteral("text/uri-list"))))
            return address;
    }
    if (data->hasText())
        return data->text();
    return std::nullopt;
}

void copyLink(const QUrl &url)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // Fully encoded, so spaces and non-ASCII characters are copied percent-encoded.
    clipboard->setText(url.toString(QUrl::FullyEncoded));
}

} // namespace mavix
