// The folder picker in the main window at the sample service: "a" on a selected row opens it,
// a new name and Return make the folder, file the item there, and the sidebar lists the folder
// with its count.

#include "endtoendfixture.h"
#include "mainwindowstage.h"

#include "item/folderpicker.h"
#include "shell/rootview.h"
#include "ui/mavixfield.h"

#include <QLineEdit>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

class TestFolderPickerEndToEnd : public QObject
{
    Q_OBJECT

    EndToEndFixture m_fixture;

    static std::optional<Folder> folderNamed(const AppModel &model, const QString &name)
    {
        for (const FolderAtDepth &line : Folder::flatten(model.folders()))
            if (line.folder.name == name)
                return line.folder;
        return std::nullopt;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_fixture.isRunning(), qPrintable(m_fixture.failure()));
        m_fixture.signIn(QStringLiteral("picker@example.com"));
    }

    void newFolderByKeys()
    {
        MainWindowStage stage(m_fixture);
        QVERIFY(stage.openAtEverything());
        AppModel &model = stage.model();
        MainWindow &window = stage.window();
        QTRY_VERIFY(!model.folders().isEmpty());
        ListModel &everything = stage.everything();
        everything.setSelection(std::nullopt);
        stage.press(Qt::Key_J);
        const QString item = everything.rows().first().id;
        QCOMPARE(everything.selection(), item);

        stage.press(Qt::Key_A);
        QCOMPARE(model.presentation().folderPickerFor().value_or(ItemRef {}).id, item);
        auto *picker = window.findChild<FolderPicker *>();
        QVERIFY(picker);
        QTRY_VERIFY(picker->isVisible());
        QTRY_VERIFY(picker->field()->isFocused());
        const QString name = QStringLiteral("Filed by keys");
        // The field has the focus: its entry takes the keys.
        QTest::keyClicks(picker->field()->lineEdit(), name);
        QCOMPARE(picker->field()->text(), name);
        QTest::keyClick(picker->field()->lineEdit(), Qt::Key_Return);
        QVERIFY(!model.presentation().folderPickerFor());

        QTRY_VERIFY(folderNamed(model, name).has_value());
        const QString id = folderNamed(model, name)->id;
        QTRY_VERIFY(model.presentation().toast());
        QCOMPARE(model.presentation().toast()->text, QStringLiteral("Added to ") + name);
        QTRY_COMPARE(stage.sidebarLineText("mine:" + id), name + QStringLiteral(", 1"));
    }
};

QTEST_MAIN(TestFolderPickerEndToEnd)
#include "tst_folderpickerendtoend.moc"
