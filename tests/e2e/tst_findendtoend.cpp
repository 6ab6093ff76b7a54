// Find in the main window at the sample service: "/" opens the palette with the keyboard in
// its field, Escape closes it and single keys work again; Tab stays in the panel, and Escape
// closes find from any of its controls; the backdrop closes it too.

#include "endtoendfixture.h"
#include "mainwindowstage.h"

#include "find/findview.h"
#include "shell/findpalette.h"
#include "state/searchmodel.h"
#include "ui/mavixfield.h"
#include "ui/motion.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <algorithm>

using namespace mavix;
using namespace mavix::test;

class TestFindEndToEnd : public QObject
{
    Q_OBJECT

    EndToEndFixture m_fixture;

    static FindPalette *palette(MainWindow &window) { return window.findChild<FindPalette *>(); }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_fixture.isRunning(), qPrintable(m_fixture.failure()));
        m_fixture.signIn(QStringLiteral("find@example.com"));
        Motion::setAnimationsEnabled(false);
    }

    void slashThenEscapeLeavesWorkingKeys()
    {
        MainWindowStage stage(m_fixture);
        QVERIFY(stage.openAtEverything());
        MainWindow &window = stage.window();
        stage.everything().setSelection(std::nullopt);

        stage.press(Qt::Key_Slash);
        QVERIFY(stage.model().presentation().findOpen());
        FindPalette *shown = palette(window);
        QVERIFY(shown && shown->isVisible());
        QLineEdit *field = shown->findView()->field()->lineEdit();
        QTRY_VERIFY(field->hasFocus());

        // Keys go to the field now: "j" is typed, not a list move.
        stage.press(Qt::Key_J);
        QCOMPARE(field->text(), QStringLiteral("j"));
        QVERIFY(!stage.everything().selection());

        // The first Escape empties the field, the second closes find.
        stage.press(Qt::Key_Escape);
        QVERIFY(stage.model().presentation().findOpen());
        QCOMPARE(stage.model().search().text(), QString());
        stage.press(Qt::Key_Escape);
        QVERIFY(!stage.model().presentation().findOpen());
        QVERIFY(!shown->isVisible());
        QVERIFY(!field->hasFocus());

        stage.press(Qt::Key_J);
        QCOMPARE(stage.everything().selection(), stage.everything().rows().first().id);
    }

    // Tab and Shift+Tab go round the panel's controls and never reach the list under the
    // backdrop; Escape closes find from wherever they end (the field first empties what was
    // typed), and the keyboard goes back to where it was.
    void tabStaysInFindAndEscapeClosesItFromAnyControl_data()
    {
        QTest::addColumn<int>("steps"); // Tabs, or Shift+Tabs when negative
        QTest::newRow("one Tab") << 1;
        QTest::newRow("two Tabs") << 2;
        QTest::newRow("three Tabs") << 3;
        QTest::newRow("one Shift+Tab") << -1;
        QTest::newRow("three Shift+Tabs") << -3;
    }
    void tabStaysInFindAndEscapeClosesItFromAnyControl()
    {
        QFETCH(int, steps);
        MainWindowStage stage(m_fixture);
        QVERIFY(stage.openAtEverything());
        MainWindow &window = stage.window();
        stage.everything().setSelection(std::nullopt);
        QWidget *before = QApplication::focusWidget();
        stage.press(Qt::Key_Slash);
        FindPalette *shown = palette(window);
        QVERIFY(shown && shown->isVisible());
        QLineEdit *field = shown->findView()->field()->lineEdit();
        QTRY_VERIFY(field->hasFocus());
        const auto focusInPanel = [&] {
            QWidget *focus = QApplication::focusWidget();
            return focus && shown->panel()->isAncestorOf(focus);
        };

        for (int step = 0; step < std::abs(steps); ++step) {
            QWidget *focus = QApplication::focusWidget();
            if (steps > 0)
                QTest::keyClick(focus, Qt::Key_Tab);
            else
                QTest::keyClick(focus, Qt::Key_Backtab, Qt::ShiftModifier);
            QVERIFY2(focusInPanel(), qPrintable(QStringLiteral("step %1").arg(step + 1)));
        }
        const bool inField = field->hasFocus();
        stage.press(Qt::Key_X);
        QVERIFY(stage.model().presentation().findOpen());
        QVERIFY(focusInPanel());
        QCOMPARE(stage.model().search().text(), inField ? QStringLiteral("x") : QString());

        stage.press(Qt::Key_Escape);
        QCOMPARE(stage.model().presentation().findOpen(), inField);
        if (inField)
            stage.press(Qt::Key_Escape);
        QVERIFY(!stage.model().presentation().findOpen());
        QCOMPARE(QApplication::focusWidget(), before);
        // Single keys work again ("j" may start from a row the pointer rests over).
        stage.press(Qt::Key_J);
        QVERIFY(stage.everything().selection().has_value());
    }

    void theBackdropClosesAndTheSearchStartsEmpty()
    {
        MainWindowStage stage(m_fixture);
        QVERIFY(stage.openAtEverything());
        MainWindow &window = stage.window();
        stage.everything().setSelection(std::nullopt);
        stage.press(Qt::Key_Slash);
        FindPalette *shown = palette(window);
        QVERIFY(shown && shown->isVisible());
        QTRY_VERIFY(shown->findView()->field()->lineEdit()->hasFocus());
        QTest::keyClicks(shown->findView()->field()->lineEdit(), QStringLiteral("tea"));

        // A click inside the panel keeps find open; one beside it closes it.
        QTest::mouseClick(shown->panel(), Qt::LeftButton, {}, QPoint(40, 200));
        QVERIFY(stage.model().presentation().findOpen());
        QTest::mouseClick(shown->backdrop(), Qt::LeftButton, {}, QPoint(8, 400));
        QVERIFY(!stage.model().presentation().findOpen());
        QCOMPARE(stage.model().search().text(), QString());

        // The pointer last rested over the rows, so "j" may start from the row under it.
        stage.press(Qt::Key_J);
        QVERIFY(stage.everything().selection().has_value());
    }

    // Words of a seeded title find it; Return opens its page; find is closed again after.
    void typedWordsFindASeededItemAndReturnOpensIt()
    {
        MainWindowStage stage(m_fixture);
        QVERIFY(stage.openAtEverything());
        MainWindow &window = stage.window();
        const BrowseRow seeded = [&] {
            for (const BrowseRow &row : stage.everything().rows())
                if (row.title && row.title->split(QLatin1Char(' ')).size() >= 2)
                    return row;
            return stage.everything().rows().first();
        }();
        QVERIFY(seeded.title);
        const QStringList words = seeded.title->split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString typed = words.mid(0, 2).join(QLatin1Char(' '));

        stage.press(Qt::Key_Slash);
        FindView *view = palette(window)->findView();
        QLineEdit *field = view->field()->lineEdit();
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClicks(field, typed);
        QTRY_VERIFY_WITH_TIMEOUT(stage.model().search().isFinal(), 10000);
        const QList<Hit> hits = stage.model().search().hits();
        QVERIFY(!hits.isEmpty());
        const auto found = std::find_if(hits.cbegin(), hits.cend(),
                                        [&](const Hit &hit) { return hit.id == seeded.id; });
        QVERIFY2(found != hits.cend(), qPrintable(typed));
        while (stage.model().search().selected()->id != seeded.id)
            QTest::keyClick(field, Qt::Key_Down);

        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(!stage.model().presentation().findOpen());
        QCOMPARE(stage.model().itemPath(), QStringList {seeded.id});
        QVERIFY(!palette(window)->isVisible());
    }

    void signingOutClosesFind()
    {
        MainWindowStage stage(m_fixture);
        QVERIFY(stage.openAtEverything());
        stage.press(Qt::Key_Slash);
        QVERIFY(stage.model().presentation().findOpen());
        stage.model().signOut();
        QVERIFY(!stage.model().presentation().findOpen());
    }
};

QTEST_MAIN(TestFindEndToEnd)
#include "tst_findendtoend.moc"
