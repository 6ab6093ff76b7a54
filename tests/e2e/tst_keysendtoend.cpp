// Single keys in the main window at the sample service: "j" selects the first row of
// Everything, "return" opens it, "escape" goes back, and "g" "t" shows the Trash; "e" archives
// the selected row and Ctrl+Z takes it back, in the list it left or after going to the Archive.

#include "awaittask.h"
#include "endtoendfixture.h"
#include "mainwindowstage.h"

#include "client/apiclient.h"
#include "records/itemdetail.h"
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

    // Archived and taken back in Everything: the row is back and selected, so the preview shows
    // it again rather than the row that took its place.
    void undoSelectsTheRowAgain()
    {
        MainWindowStage stage(m_fixture);
        QVERIFY(stage.openAtEverything());
        ListModel &everything = stage.everything();
        everything.setSelection(std::nullopt);
        stage.press(Qt::Key_J);
        const QString id = *everything.selection();

        stage.press(Qt::Key_E);
        QVERIFY(everything.selection() != id);
        QTRY_VERIFY(stage.model().presentation().toast());
        stage.press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(everything.selection(), id);
        QTRY_COMPARE(await(stage.model().api().item(id, false)).state, QStringLiteral("active"));
    }

    // Archived, then "g" "a" at once, then Ctrl+Z: the Archive, loaded after the archive, lists
    // the row no more, and its total and the sidebar's count agree.
    void undoAfterGoingToTheArchive()
    {
        MainWindowStage stage(m_fixture);
        QVERIFY(stage.openAtEverything());
        AppModel &model = stage.model();
        ListModel &everything = stage.everything();
        everything.setSelection(std::nullopt);
        stage.press(Qt::Key_J);
        const QString id = *everything.selection();

        stage.press(Qt::Key_E);
        QTRY_VERIFY(model.presentation().toast());
        stage.press(Qt::Key_G);
        stage.press(Qt::Key_A);
        QTRY_COMPARE(shownTitle(stage.window()), QStringLiteral("Archive"));
        ListModel &archive = model.list(ViewID::archived());
        QTRY_VERIFY(!archive.loading() && archive.indexOf(id) >= 0);
        QCOMPARE(archive.total(), model.sidebar()->counts.archived);

        stage.press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(archive.indexOf(id), -1);
        QCOMPARE(archive.total(), model.sidebar()->counts.archived);
        QTRY_COMPARE(await(model.api().item(id, false)).state, QStringLiteral("active"));
    }
};

QTEST_MAIN(TestKeysEndToEnd)
#include "tst_keysendtoend.moc"
