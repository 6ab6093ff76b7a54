// The main window's key monitor offscreen: which key presses reach the app model's dispatcher,
// under which names, and which it leaves to the focused widget.

#include "windowstage.h"

#include "appcore/itemref.h"
#include "appcore/savedraft.h"
#include "appcore/sidebarstate.h"
#include "shell/keymonitor.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>

using namespace mavix;
using namespace mavix::test;

// The naming test calls KeyMonitor::keyName directly and needs no window. The others send keys to
// a WindowStage and read the traces a handled key leaves in the model: the go prefix, the place,
// the selection and the open panels. They first check that the window is active, since key presses
// go to the active window.
class TestKeyMonitor : public QObject
{
    Q_OBJECT

private slots:
    void namesKeys_data();
    void namesKeys();
    void goThenTGoesToTrash();
    void typingInAFieldReachesTheField();
    void aFieldFocusedAfterGGetsTheNextKey();
    void leavesKeysAlone_data();
    void leavesKeysAlone();
    void shiftFFocusesTheSidebarFilter();
};

void TestKeyMonitor::namesKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    // An empty name stands for a key without one: the test turns a missing result into an empty
    // string before it compares.
    QTest::addColumn<QString>("name");

    QTest::newRow("return") << int(Qt::Key_Return) << 0 << "\r"
                            << "return";
    // Both enter keys share one name although their key codes and modifiers differ, so the
    // dispatcher needs a single case for them.
    QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "\r"
                                  << "return";
    // Backspace and forward delete both become "delete".
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << 0 << "\b"
                               << "delete";
    QTest::newRow("forward delete") << int(Qt::Key_Delete) << 0 << "\x7f"
                                    << "delete";
    QTest::newRow("space") << int(Qt::Key_Space) << 0 << " "
                           << "space";
    QTest::newRow("escape") << int(Qt::Key_Escape) << 0 << "\x1b"
                            << "escape";
    // Arrows and paging keys type no text, so their names can only come from the key code.
    QTest::newRow("down") << int(Qt::Key_Down) << 0 << ""
                          << "down";
    QTest::newRow("page down") << int(Qt::Key_PageDown) << 0 << ""
                               << "pagedown";
    QTest::newRow("page up") << int(Qt::Key_PageUp) << 0 << ""
                             << "pageup";
    QTest::newRow("home") << int(Qt::Key_Home) << 0 << ""
                          << "home";
    QTest::newRow("end") << int(Qt::Key_End) << 0 << ""
                         << "end";
    // Shift is not part of a letter's name: "J" gives "j". Whoever handles the key has to look at
    // the modifiers to tell the two apart, as with shift and F below.
    QTest::newRow("shift j") << int(Qt::Key_J) << int(Qt::ShiftModifier) << "J"
                             << "j";
    // Symbols go by the character typed, though shift is held to type them.
    QTest::newRow("question mark") << int(Qt::Key_Question) << int(Qt::ShiftModifier) << "?"
                                   << "?";
    QTest::newRow("hash") << int(Qt::Key_NumberSign) << int(Qt::ShiftModifier) << "#"
                          << "#";
    // Tab does carry text, "\t", and still gets no name, so having text is not enough.
    QTest::newRow("tab types nothing") << int(Qt::Key_Tab) << 0 << "\t"
                                       << "";
    // Holding shift for another key sends a press of its own first; without a name it cannot count
    // as a key of the dispatcher.
    QTest::newRow("shift alone") << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << ""
                                 << "";
}

void TestKeyMonitor::namesKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, name);

    const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    QCOMPARE(KeyMonitor::keyName(event).value_or(QString()), name);
}

void TestKeyMonitor::goThenTGoesToTrash()
{
    WindowStage stage;
    QVERIFY(stage.active());
    stage.press(Qt::Key_G);
    // The first key only sets the prefix and goes nowhere; the second one uses it up and picks the
    // place.
    QVERIFY(stage.model->goPrefix());
    stage.press(Qt::Key_T);
    QVERIFY(!stage.model->goPrefix());
    QCOMPARE(stage.model->place(), Place::view(ViewID::trash()));
}

void TestKeyMonitor::typingInAFieldReachesTheField()
{
    WindowStage stage;
    QVERIFY(stage.active());
    auto *filter = stage.window->findChild<QLineEdit *>(QStringLiteral("list.filter"));
    QVERIFY(filter);
    filter->setFocus();
    // Keys go to whichever widget has the focus, so the test waits until the field really has it
    // before it types.
    QTRY_COMPARE(QApplication::focusWidget(), filter);

    stage.press(Qt::Key_J);
    stage.press(Qt::Key_Slash);
    stage.press(Qt::Key_G);
    // All three keys arrive as text, in order. The checks below look for what they would have done
    // as commands: a selected row, an open find palette, a go prefix.
    QCOMPARE(filter->text(), QStringLiteral("j/g"));
    QCOMPARE(stage.everything().selection(), std::nullopt);
    QVERIFY(!stage.model->presentation().findOpen());
    QVERIFY(!stage.model->goPrefix());
}

// "g" pressed in the list and a field that takes the focus before the second key: the field
// gets that key typed, and the prefix ends without going anywhere.
void TestKeyMonitor::aFieldFocusedAfterGGetsTheNextKey()
{
    WindowStage stage;
    QVERIFY(stage.active());
    stage.press(Qt::Key_G);
    QVERIFY(stage.model->goPrefix());
    auto *filter = stage.window->findChild<QLineEdit *>(QStringLiteral("list.filter"));
    QVERIFY(filter);
    filter->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), filter);
    // One key with two effects: the field gets the letter, and the waiting prefix is dropped.
    stage.press(Qt::Key_A);
    QCOMPARE(filter->text(), QStringLiteral("a"));
    QCOMPARE(stage.model->place(), Place::everything());
    QVERIFY(!stage.model->goPrefix());
    // "t" is the key that would complete "g" and go to the trash. It is typed like any other
    // letter, which shows that nothing is left of the prefix.
    stage.press(Qt::Key_T);
    QCOMPARE(filter->text(), QStringLiteral("at"));
    QCOMPARE(stage.model->place(), Place::everything());
}

void TestKeyMonitor::leavesKeysAlone_data()
{
    // The text picks a branch in the test body, so a new row needs a branch there; without one the
    // keys would be sent in the plain state, where they do act.
    QTest::addColumn<QString>("situation");

    QTest::newRow("ctrl") << "ctrl";
    QTest::newRow("alt") << "alt";
    QTest::newRow("meta") << "meta";
    QTest::newRow("find open") << "find";
    QTest::newRow("row menu attached") << "menu";
    QTest::newRow("signed out") << "signedOut";
    QTest::newRow("save sheet") << "saveDraft";
    QTest::newRow("folder picker") << "folderPicker";
    QTest::newRow("keys sheet") << "showKeys";
    QTest::newRow("actions dialog") << "actions";
    QTest::newRow("item menu open") << "itemMenu";
    QTest::newRow("naming a folder") << "namingFolder";
    QTest::newRow("naming the device") << "namingDevice";
    QTest::newRow("another window active") << "inactive";
    QTest::newRow("modal dialog up") << "modal";
    QTest::newRow("popup up") << "popup";
}

void TestKeyMonitor::leavesKeysAlone()
{
    QFETCH(QString, situation);

    WindowStage stage;
    QVERIFY(stage.active());
    // Taken before the situation is set up, because one of them signs out. It needs at least one
    // row in the list, as first() may not be called on an empty one.
    const ItemRef item = ItemRef::fromRow(stage.everything().rows().first());
    QWidget other;
    // The dialog and the menu are children of the window but live on the stack. Declared after the
    // stage, they are destroyed before it and leave their parent in time; the other way round, the
    // window would delete them itself.
    QDialog modal(stage.window.get());
    QMenu popup(stage.window.get());
    // A menu needs an entry to have something to pop up.
    popup.addAction(QStringLiteral("Entry"));
    // Only the first three situations change this; the rest send plain keys and change the state
    // around them.
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    if (situation == QLatin1String("ctrl"))
        modifiers = Qt::ControlModifier;
    else if (situation == QLatin1String("alt"))
        modifiers = Qt::AltModifier;
    else if (situation == QLatin1String("meta"))
        modifiers = Qt::MetaModifier;
    else if (situation == QLatin1String("find"))
        stage.model->presentation().setFindOpen(true);
    else if (situation == QLatin1String("menu"))
        stage.model->presentation().setMenuAttached(true);
    else if (situation == QLatin1String("signedOut"))
        stage.model->signOut();
    else if (situation == QLatin1String("saveDraft"))
        stage.model->presentation().setSaveDraft(SaveDraft::make());
    else if (situation == QLatin1String("folderPicker"))
        stage.model->presentation().setFolderPickerFor(item);
    else if (situation == QLatin1String("showKeys"))
        stage.model->presentation().setShowKeys(true);
    else if (situation == QLatin1String("actions"))
        stage.model->presentation().setActionsFor(item);
    else if (situation == QLatin1String("itemMenu"))
        stage.model->presentation().setItemMenuOpen(true);
    else if (situation == QLatin1String("namingFolder"))
        stage.model->presentation().setNamingFolder(true);
    else if (situation == QLatin1String("namingDevice"))
        stage.model->presentation().setNamingDevice(
            SignInDevice {DeviceSummary {QStringLiteral("d1"), QStringLiteral("Desk")}, true, {}});
    else if (situation == QLatin1String("inactive")) {
        other.show();
        other.activateWindow();
        // Activation is up to the window system and may take a moment. Keys sent earlier could
        // still find the main window active.
        QVERIFY(QTest::qWaitForWindowActive(&other));
    } else if (situation == QLatin1String("modal")) {
        modal.setModal(true);
        // show() returns at once, where exec() would block the test in the dialog's own loop
        // before any key is sent.
        modal.show();
        QTRY_VERIFY(QApplication::activeModalWidget());
    } else if (situation == QLatin1String("popup")) {
        popup.popup(stage.window->mapToGlobal(QPoint(40, 40)));
        QTRY_VERIFY(QApplication::activePopupWidget());
    }

    // Where the window system would deliver the keys, and at the main window itself.
    stage.press(Qt::Key_J, modifiers);
    // Two keys, as each leaves a different trace: J would select a row, G would set the prefix.
    stage.press(Qt::Key_G, modifiers);
    QTest::keyClick(stage.window.get(), Qt::Key_J, modifiers);
    QVERIFY(!stage.model->goPrefix());
    // The list is asked for only while signed in, so the signed-out row rests on the prefix check
    // alone.
    if (stage.model->signedIn())
        QCOMPARE(stage.everything().selection(), std::nullopt);
}

void TestKeyMonitor::shiftFFocusesTheSidebarFilter()
{
    WindowStage stage;
    QVERIFY(stage.active());
    // Closed first, so that finding it open afterwards shows that the key press opened it.
    stage.model->layout().setSidebarOpen(false);
    // Both spies have to exist before the key press, as a spy records only what is emitted after
    // it was made.
    QSignalSpy sidebarFilter(&stage.model->sidebarState(), &SidebarState::filterFocusRequested);
    QSignalSpy listFilter(stage.model, &AppModel::listFilterFocusRequested);
    stage.press(Qt::Key_F, Qt::ShiftModifier);
    QVERIFY(stage.model->layout().sidebarOpen());
    QCOMPARE(stage.model->pane(), Pane::sidebar);
    // Exactly one request: a second would mean that the key was handled twice.
    QCOMPARE(sidebarFilter.size(), 1);
    // Not the list's filter, which a plain "f" asks for.
    QCOMPARE(listFilter.size(), 0);
}

QTEST_MAIN(TestKeyMonitor)
#include "tst_keymonitor.moc"
