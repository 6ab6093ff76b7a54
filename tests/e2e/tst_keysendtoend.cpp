// Single keys in the main window at the sample service: "j" selects the first row of
// Everything, "return" opens it, "escape" goes back, and "g" "t" shows the Trash.

#include "endtoendfixture.h"
#include "mainwindowstage.h"

#include "ui/textlabel.h"

#include <QTest>

using namespace mavix;
using namespace mavix::test;

class TestKeysEndToEnd : public QObject
{
    Q_OBJECT

    EndToEndFixture m_fixture;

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
        MainWindowStage stage(m_fixture);
        QVERIFY(stage.openAtEverything());
        AppModel &model = stage.model();
        ListModel &everything = stage.everything();
        const QString first = everything.rows().first().id;
        everything.setSelection(std::nullopt);

        stage.press(Qt::Key_J);
        QCOMPARE(everything.selection(), first);

        stage.press(Qt::Key_Return);
        QCOMPARE(model.itemPath(), QStringList {first});

        stage.press(Qt::Key_Escape);
        QVERIFY(model.itemPath().isEmpty());
        QCOMPARE(everything.selection(), first);

        stage.press(Qt::Key_G);
        stage.press(Qt::Key_T);
        QCOMPARE(model.place(), Place::view(ViewID::trash()));
        QTRY_COMPARE(shownTitle(stage.window()), QStringLiteral("Trash"));
    }
};

QTEST_MAIN(TestKeysEndToEnd)
#include "tst_keysendtoend.moc"
