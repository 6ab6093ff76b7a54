// Find asked for before the library window exists, at the sample service: a first start with a
// search link, and a search link, an intent or Ctrl+K while signed out followed by signing in
// on the sign-in screen. The window is built with find open, and the library opens with find
// showing the query.

#include "endtoendfixture.h"
#include "eventlimit.h"
#include "mainwindowstage.h"

#include "appcore/deeplinkinbox.h"
#include "find/findview.h"
#include "shell/findpalette.h"
#include "state/searchmodel.h"
#include "ui/mavixfield.h"

#include <QLineEdit>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

namespace {

const QString email = QStringLiteral("finder@example.com");

DeepLink searchLink(const QString &text)
{
    return *DeepLink::fromURL(QUrl(text));
}

} // namespace

class TestFindAtStartEndToEnd : public QObject
{
    Q_OBJECT

    EndToEndFixture m_fixture;

    // The library is on screen with the find palette open at rest, its field holding the query.
    static bool findShows(const MainWindowStage &stage, const QString &query)
    {
        if (stage.faceName() != QLatin1String("root.signedIn"))
            return false;
        auto *palette = stage.window().findChild<FindPalette *>();
        return palette && palette->isVisible() && palette->panel()->isVisible()
            && palette->findView()->field()->lineEdit()->text() == query
            && stage.model().search().text() == query;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_fixture.isRunning(), qPrintable(m_fixture.failure()));
        m_fixture.signIn(email);
    }
    // A row that failed between signing out and signing in again leaves the keyring signed out,
    // and a link it delivered may still be parked: the next row starts as the first did.
    void init()
    {
        DeepLinkInbox::shared().takeParked();
        if (!m_fixture.sessionStore->load())
            m_fixture.signIn(email);
    }

    // What the program does with `mavix "mavix://search?q=x"` while nothing runs: the link waits
    // in the inbox, the model takes it, then the window is built signed in.
    void aFirstStartWithASearchLink()
    {
        QVERIFY(!DeepLinkInbox::shared().hasHandler());
        DeepLinkInbox::shared().deliver(searchLink(QStringLiteral("mavix://search?q=x")));
        MainWindowStage stage(m_fixture);
        QVERIFY(stage.model().signedIn());
        QVERIFY(stage.model().presentation().findOpen());
        QVERIFY(stage.open());
        QVERIFY(findShows(stage, QStringLiteral("x")));
        // The field takes the keyboard, as when find opens over a shown window.
        QTRY_VERIFY_WITH_TIMEOUT(
            stage.window().findChild<FindPalette *>()->findView()->field()->lineEdit()->hasFocus(),
            eventLimitMs);
    }

    // Signed in, then signed out: find is asked for on the sign-in screen, and the sign-in
    // builds the library with it open.
    void askedWhileSignedOutThenSignIn_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("query");
        QTest::newRow("a search link") << "link"
                                       << "x";
        QTest::newRow("the search intent") << "intent"
                                           << "harbour";
        QTest::newRow("Ctrl+K on the sign-in screen") << "ctrl+k"
                                                      << "";
    }

    void askedWhileSignedOutThenSignIn()
    {
        QFETCH(QString, how);
        QFETCH(QString, query);
        MainWindowStage stage(m_fixture);
        QVERIFY(stage.openAtEverything());
        stage.model().signOut();
        QCOMPARE(stage.faceName(), QStringLiteral("root.signedOut"));
        QVERIFY(!stage.model().presentation().findOpen());

        if (how == QLatin1String("link"))
            DeepLinkInbox::shared().deliver(searchLink("mavix://search?q=" + query));
        else if (how == QLatin1String("intent"))
            DeepLinkInbox::shared().deliver(
                DeepLink(DeepLink::Search {query, std::nullopt, false}));
        else
            stage.press(Qt::Key_K, Qt::ControlModifier);
        QVERIFY(stage.model().presentation().findOpen());
        QCOMPARE(stage.faceName(), QStringLiteral("root.signedOut"));

        QVERIFY(stage.signInOnScreen(m_fixture.service, email));
        QTRY_VERIFY_WITH_TIMEOUT(findShows(stage, query), eventLimitMs);
        // The library under it loads as after any sign-in.
        QTRY_VERIFY_WITH_TIMEOUT(stage.model().sidebar().has_value(), eventLimitMs);
    }
};

QTEST_MAIN(TestFindAtStartEndToEnd)
#include "tst_findatstartendtoend.moc"
