// The small shared helpers of the window's widgets: the popup-closed stamp, ending text editing,
// the add buttons' label and the title-bar geometry handed down to a subtree.
#include "manualclock.h"
#include "ui/addlabel.h"
#include "ui/chromeenvironment.h"
#include "ui/mavixbutton.h"
#include "ui/textediting.h"
#include "uitest.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <chrono>

using namespace mavix;
using namespace std::chrono_literals;

// The popup stamp is reached through free functions that name no owner, so the test functions
// share it. Clocks and widgets are local to each test, which leaves the stamp as the only state
// that has to be reset between them.
class TestEditingHelpers : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each data row too, so a stamp left by the 0 ms row cannot reach the
    // next one.
    void cleanup() { clearPopoverClosed(); }

    // The rows close in on the limit from both sides: 999 ms still counts as just closed, exactly
    // 1000 ms no longer does.
    void popoverStampLastsUnderASecond_data()
    {
        QTest::addColumn<int>("elapsedMs");
        QTest::addColumn<bool>("justClosed");
        QTest::newRow("at once") << 0 << true;
        QTest::newRow("half a second") << 500 << true;
        QTest::newRow("just under a second") << 999 << true;
        QTest::newRow("a second") << 1000 << false;
        QTest::newRow("a second and a half") << 1500 << false;
    }
    void popoverStampLastsUnderASecond()
    {
        QFETCH(int, elapsedMs);
        QFETCH(bool, justClosed);
        test::ManualClock clock;
        notePopoverClosed(clock);
        clock.advance(std::chrono::milliseconds(elapsedMs));
        QCOMPARE(popoverJustClosed(clock), justClosed);
        // Asked again: a live stamp stays, a stale one was cleared.
        QCOMPARE(popoverJustClosed(clock), justClosed);
    }

    // Covers three ways of having no live stamp: none was ever set, it aged past the limit, or it
    // was cleared by hand.
    void staleStampIsClearedForGood()
    {
        test::ManualClock clock;
        QVERIFY(!popoverJustClosed(clock));
        notePopoverClosed(clock);
        clock.advance(1500ms);
        QVERIFY(!popoverJustClosed(clock));
        // A clock moved backwards would make a kept stamp look fresh again.
        test::ManualClock earlier;
        // This clock lacks the 1500 ms added to the first one, so false here means the stamp was
        // dropped by the check above, not merely judged too old.
        QVERIFY(!popoverJustClosed(earlier));

        // The clock does not move after this stamp, so its age is zero and only the explicit clear
        // can explain the false that follows.
        notePopoverClosed(clock);
        clearPopoverClosed();
        QVERIFY(!popoverJustClosed(clock));
    }

    void endTextEditingClearsOnlyTextFocus_data()
    {
        QTest::addColumn<QString>("focused");
        QTest::addColumn<bool>("keepsFocus");
        QTest::newRow("line edit") << "line" << false;
        QTest::newRow("plain text editor") << "plain" << false;
        QTest::newRow("button") << "button" << true;
    }
    // The row names its widget by a string because the widgets do not exist yet when the table is
    // built.
    void endTextEditingClearsOnlyTextFocus()
    {
        QFETCH(QString, focused);
        QFETCH(bool, keepsFocus);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *line = new QLineEdit;
        auto *plain = new QPlainTextEdit;
        auto *button = new QPushButton(QStringLiteral("Go"));
        button->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(line);
        layout->addWidget(plain);
        layout->addWidget(button);
        window.show();
        window.activateWindow();
        // A widget reports focus only while its window is active, so this wait has to come before
        // focus is set and checked.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QWidget *target = focused == "line" ? static_cast<QWidget *>(line)
            : focused == "plain"            ? static_cast<QWidget *>(plain)
                                            : static_cast<QWidget *>(button);
        target->setFocus();
        // Confirms the starting point. Without it, the rows that expect focus to be lost would
        // pass even if endTextEditing() did nothing.
        QTRY_VERIFY(target->hasFocus());

        endTextEditing();
        QCOMPARE(target->hasFocus(), keepsFocus);
    }

    void endTextEditingWithoutWindowsDoesNothing()
    {
        endTextEditing();
        QVERIFY(!QApplication::focusWidget());
    }

    void addLabelDropsTheCapWhenNarrow()
    {
        QWidget window;
        auto *row = new QHBoxLayout(&window);
        auto *label = new AddLabel(true, 11);
        row->addWidget(label);
        // The extra 24 pixels leave room for the row's margins, so the label can have its full
        // preferred width.
        window.resize(label->sizeHint().width() + 24, 40);
        test::render(&window, false);
        QVERIFY(label->offersCap());
        QVERIFY(label->showsCap());

        label->setFixedWidth(label->minimumSizeHint().width());
        test::render(&window, false);
        QVERIFY(!label->showsCap());
        // If both widths were equal, the narrow case above would prove nothing about dropping the
        // cap.
        QVERIFY(label->minimumSizeHint().width() < label->sizeHint().width());

        // Without a cap on offer, even 400 pixels bring none, and there is nothing to drop, so
        // minimum and preferred width agree.
        AddLabel plain(false, 11);
        plain.resize(400, 30);
        QVERIFY(!plain.showsCap());
        QCOMPARE(plain.sizeHint().width(), plain.minimumSizeHint().width());
    }

    void addLabelRenders()
    {
        test::Sheet sheet;
        for (const bool dark : {false, true}) {
            for (const bool cap : {true, false}) {
                MavixButton button(QString(), MavixButton::Kind::Primary);
                auto *row = new QHBoxLayout(&button);
                row->setContentsMargins(10, 4, 10, 4);
                auto *label = new AddLabel(cap, 11);
                row->addWidget(label);
                // The margins take 20 pixels, which leaves the label 100 with the cap and 60
                // without.
                button.resize(cap ? 120 : 80, 30);
                const QImage image = test::render(&button, dark);
                // The cap is drawn where it is offered and there is room for it.
                QCOMPARE(label->showsCap(), cap);
                QVERIFY(label->width() >= label->minimumSizeHint().width());
                sheet.add(
                    image,
                    QStringLiteral("%1 %2").arg(cap ? "cap" : "plain", dark ? "dark" : "light"));
            }
        }
        sheet.save(QStringLiteral("addlabel"), 2);
    }

    // The value is set on the top widget only and read two levels down. Before that, the lookup
    // falls back to ChromeGeometry::pad.
    void chromeGeometryReachesTheSubtree()
    {
        QWidget shell;
        auto *child = new QWidget(&shell);
        auto *grandchild = new QWidget(child);
        QCOMPARE(chromeGeometry(grandchild), ChromeGeometry::pad);

        ChromeGeometry measured;
        measured.lightsTrailing = 79;
        measured.midY = 26;
        setChromeGeometry(&shell, measured);
        QCOMPARE(chromeGeometry(grandchild), measured);
        QCOMPARE(chromeGeometry(&shell), measured);

        // A widget outside the shell still gets the fallback, so the value belongs to one widget
        // tree and not to the whole process.
        QWidget outside;
        QCOMPARE(chromeGeometry(&outside), ChromeGeometry::pad);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included below or its
// meta-object would be undefined when linking.
QTEST_MAIN(TestEditingHelpers)
#include "tst_editinghelpers.moc"
