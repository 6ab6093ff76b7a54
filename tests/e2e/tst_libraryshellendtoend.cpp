// The library shell over an app model at the sample service: after sign-in the window shows
// the sidebar and the Everything list with the library's rows, and a sidebar hidden with the
// toggle stays hidden when the program starts again.

#include "endtoendfixture.h"
#include "uitest.h"

#include "appcore/appmodel.h"
#include "shell/contentpanel.h"
#include "shell/libraryshell.h"
#include "shell/shelllayout.h"
#include "shell/togglecluster.h"
#include "ui/iconbutton.h"

#include <QAbstractItemView>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

class TestLibraryShellEndToEnd : public QObject
{
    Q_OBJECT

    EndToEndFixture m_fixture;

    static std::unique_ptr<LibraryShell> showShell(AppModel &model)
    {
        auto shell = std::make_unique<LibraryShell>(model);
        shell->resize(1180, 760);
        render(shell.get(), false);
        return shell;
    }

    static QAbstractItemView *listRows(LibraryShell &shell)
    {
        return shell.shellLayout()->contentPanel()->placePage()->findChild<QAbstractItemView *>(
            QStringLiteral("list"));
    }

private slots:
    void initTestCase() { QVERIFY2(m_fixture.isRunning(), qPrintable(m_fixture.failure())); }

    void afterSignInTheWindowShowsTheSidebarAndEverything()
    {
        StillMotion still;
        std::unique_ptr<AppModel> model = m_fixture.makeModel();
        m_fixture.signIn(*model, QStringLiteral("shell@example.com"));
        QVERIFY(model->signedIn());

        std::unique_ptr<LibraryShell> shell = showShell(*model);
        ShellLayout *layout = shell->shellLayout();
        QVERIFY(layout->sidebarColumn()->isVisible());
        QCOMPARE(layout->sidebarColumn()->width(), 240);
        QVERIFY(layout->sidebarPane()->isVisible());
        QCOMPARE(layout->contentPanel()->placeIdentity(), "list");
        QAbstractItemView *rows = listRows(*shell);
        QVERIFY(rows);
        QTRY_VERIFY(rows->model()->rowCount() > 0);

        QTest::mouseClick(shell->toggleCluster()->sidebarButton(), Qt::LeftButton);
        QVERIFY(!layout->sidebarColumn()->isVisible());
    }

    void aHiddenSidebarStaysHiddenAfterARestart()
    {
        StillMotion still;
        // A fresh start of the program over the same settings, keyring and cache.
        std::unique_ptr<AppModel> model = m_fixture.makeModel();
        QVERIFY(model->signedIn());
        std::unique_ptr<LibraryShell> shell = showShell(*model);
        ShellLayout *layout = shell->shellLayout();
        QCOMPARE(layout->sidebarColumn()->width(), 0);
        QCOMPARE(layout->contentPanel()->x(), 8);
        QCOMPARE(shell->toggleCluster()->sidebarButton()->objectName(), "sidebar.show");
        QVERIFY(shell->toggleCluster()->addButton()->isVisible());
        QTRY_VERIFY(listRows(*shell)->model()->rowCount() > 0);
    }
};

QTEST_MAIN(TestLibraryShellEndToEnd)
#include "tst_libraryshellendtoend.moc"
