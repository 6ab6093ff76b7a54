// Single keys in the main window at the sample service: "j" selects the first row of
// Everything, "return" opens it, "escape" goes back, and "g" "t" shows the Trash.

#include "endtoendfixture.h"

#include "core/appmodel.h"
#include "shell/mainwindow.h"
#include "state/listmodel.h"
#include "ui/textlabel.h"
#include "updates/appupdater.h"

#include <QApplication>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

class TestKeysEndToEnd : public QObject
{
    Q_OBJECT

    EndToEndFixture m_fixture;
    AppUpdater m_updater {AppUpdater::Setup {}};

    // Presses a key where the window system delivers it: the focused widget, else the window.
    static void press(MainWindow &window, Qt::Key key)
    {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &window, key);
    }

    // The title the list pane shows, once it is the one for this place.
    static QString shownTitle(MainWindow &window)
    {
        const QList<TextLabel *> titles
            = window.findChildren<TextLabel *>(QStringLiteral("list.title"));
        for (const TextLabel *title : titles)
            if (title->isVisible())
                return title->text();
        return {};
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_fixture.isRunning(), qPrintable(m_fixture.failure()));
        m_fixture.signIn(QStringLiteral("keys@example.com"));
    }

    void listAndPlacesByKeys()
    {
        std::unique_ptr<AppModel> model = m_fixture.makeModel();
        MainWindow window(*model, m_updater);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_VERIFY(model->sidebar().has_value());
        ListModel &everything = model->list(ViewID::everything());
        QTRY_VERIFY(!everything.rows().isEmpty());
        const QString first = everything.rows().first().id;
        everything.setSelection(std::nullopt);

        press(window, Qt::Key_J);
        QCOMPARE(everything.selection(), first);

        press(window, Qt::Key_Return);
        QCOMPARE(model->itemPath(), QStringList {first});

        press(window, Qt::Key_Escape);
        QVERIFY(model->itemPath().isEmpty());
        QCOMPARE(everything.selection(), first);

        press(window, Qt::Key_G);
        press(window, Qt::Key_T);
        QCOMPARE(model->place(), Place::view(ViewID::trash()));
        QTRY_COMPARE(shownTitle(window), QStringLiteral("Trash"));
    }
};

QTEST_MAIN(TestKeysEndToEnd)
#include "tst_keysendtoend.moc"
