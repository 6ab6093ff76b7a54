// Real key events in the main window under an X server (Xvfb, its US layout), sent through
// XTest: Ctrl+/ switches the search mode once with the list focused (the Go menu's shortcut)
// and once with the find field focused (the field claims the key and switches it itself).

#include "../windowstage.h"
#include "realkeys.h"

#include "find/findview.h"
#include "shell/findpalette.h"
#include "state/searchmodel.h"
#include "ui/mavixfield.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

using namespace mavix;
using namespace mavix::test;

class TestFindKeysXcb : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server (the test runs under xvfb-run)");
    }

    void ctrlSlashSwitchesOnceWithTheListOrTheFieldFocused()
    {
        WindowStage stage;
        QVERIFY(stage.active());
        SearchModel &search = stage.model->search();
        QVERIFY(!search.keyword());
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();

        QVERIFY(typeCtrlSlash());
        QTRY_VERIFY(search.keyword());
        QCoreApplication::processEvents();
        QVERIFY(search.keyword());

        stage.model->presentation().setFindOpen(true);
        stage.fixture.clock->advance(FindView::focusWait);
        auto *palette = stage.window->findChild<FindPalette *>();
        QVERIFY(palette);
        QLineEdit *field = palette->findView()->field()->lineEdit();
        QTRY_VERIFY(field->hasFocus());

        QVERIFY(typeCtrlSlash());
        QTRY_VERIFY(!search.keyword());
        QCoreApplication::processEvents();
        QVERIFY(!search.keyword());
        QCOMPARE(field->text(), QString());
    }
};

QTEST_MAIN(TestFindKeysXcb)
#include "tst_findkeysxcb.moc"
