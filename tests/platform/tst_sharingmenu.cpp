/*
 * Checks the menu that shares a link: which actions it offers, what each one hands to the desktop,
 * and where and how long the menu lives. The actions are triggered directly, without opening the
 * menu. Copying is checked by reading the clipboard back, mailing by a handler that stands in for
 * the "mailto" scheme and keeps the addresses it is given.
 */
#include "sharing/sharingmenu.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QMimeData>
#include <QTest>
#include <QUrlQuery>

using namespace mavix;

// Receives what the menu hands to the desktop, instead of a mail program.
class MailCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    // QDesktopServices calls this by its name, "open", so it has to stay a slot that takes a
    // single QUrl.
    void open(const QUrl &url) { opened.append(url); }
};

class TestSharingMenu : public QObject
{
    Q_OBJECT

private slots:
    void offersCopyAndMail()
    {
        // Declared before the menu so that it is destroyed after it: a parent widget that went
        // first would delete its child, which lies on the stack here.
        QWidget anchor;
        SharingMenu menu(QUrl(QStringLiteral("https://mavix.app/item/abc")), &anchor);
        const QList<QAction *> actions = menu.actions();
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions.at(0)->text(), QStringLiteral("Copy Link"));
        QCOMPARE(actions.at(1)->text(), QStringLiteral("Email Link"));
    }

    void copyPutsTheLinkOnTheClipboard()
    {
        QWidget anchor;
        // "%2F" must stay escaped, since a plain slash would split the item's name into two path
        // segments.
        const QUrl link(QStringLiteral("https://mavix.app/item/a%2Fb?x=1&y=2"));
        SharingMenu menu(link, &anchor);
        menu.copyAction()->trigger();
        const QMimeData *data = QApplication::clipboard()->mimeData();
        QCOMPARE(data->urls(), QList<QUrl> {link});
        QCOMPARE(data->text(), QStringLiteral("https://mavix.app/item/a%2Fb?x=1&y=2"));
    }

    // The whole link is the body, its "&", "#" and "=" kept inside the body.
    void mailCarriesTheWholeLink()
    {
        MailCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "open");
        QWidget anchor;
        const QUrl link(QStringLiteral("https://mavix.app/view?a=1&b=2#top"));
        SharingMenu menu(link, &anchor);
        menu.mailAction()->trigger();
        // Taken away before the checks, because a failing QCOMPARE returns at once and would skip
        // it.
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        QCOMPARE(catcher.opened.size(), 1);
        const QUrl mail = catcher.opened.first();
        QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
        QCOMPARE(mail.path(), QString());
        // With a bare "&" the body would end after "a=1" and "b=2" would become a field of the
        // mail; a bare "#" would turn "top" into the mail's fragment.
        const QUrlQuery query(mail);
        QCOMPARE(query.allQueryItemValues(QStringLiteral("body"), QUrl::FullyDecoded),
                 QStringList {link.toString()});
        QVERIFY(!mail.hasFragment());
    }

    void menuGoesWithItsAnchor()
    {
        auto *anchor = new QWidget;
        anchor->resize(40, 20);
        anchor->show();
        QVERIFY(QTest::qWaitForWindowExposed(anchor));
        // QPointer becomes null when the menu is destroyed, which lets the last check look at it
        // after the anchor is gone.
        QPointer<SharingMenu> menu
            = SharingMenu::showAt(anchor, QUrl(QStringLiteral("https://mavix.app/")));
        QVERIFY(menu->isVisible());
        // Shown under the anchor's bottom edge.
        QVERIFY(menu->geometry().top() >= anchor->mapToGlobal(QPoint(0, anchor->height())).y());
        delete anchor;
        QVERIFY(menu.isNull());
    }
};

QTEST_MAIN(TestSharingMenu)
#include "tst_sharingmenu.moc"
