#pragma once

#include <QMenu>
#include <QUrl>

namespace mavix {

// The sharing picker: a small menu with "Copy Link" and "Email Link" for one address, shown
// under an anchor widget. The menu is a child of the anchor, so it goes away with it, and it
// deletes itself when closed. "Email Link" hands a mailto address whose body is the link to
// the desktop (QDesktopServices, so a handler set with setUrlHandler("mailto", …) receives it).
class SharingMenu : public QMenu
{
    Q_OBJECT

public:
    SharingMenu(const QUrl &url, QWidget *anchor);

    // Shows the menu under `anchor`'s bottom edge, at its leading corner.
    static SharingMenu *showAt(QWidget *anchor, const QUrl &url);

    QUrl url() const { return m_url; }
    QAction *copyAction() const { return m_copy; }
    QAction *mailAction() const { return m_mail; }

    // "mailto:?body=" followed by the link, percent-encoded whole.
    static QUrl mailURL(const QUrl &url);
    // Puts the link on the clipboard both as a URL and as its text.
    static void copyToClipboard(const QUrl &url);

private:
    QUrl m_url;
    QAction *m_copy;
    QAction *m_mail;
};

} // namespace mavix
