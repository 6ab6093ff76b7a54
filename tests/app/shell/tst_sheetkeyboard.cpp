// Who has the keyboard in the main window around its sheets, offscreen at the stand-in service,
// with keys delivered as the window system does (to the active window, where a modal sheet
// blocks what lies beneath it): the rows when the library first shows and after the last sheet
// closes, the top sheet while sheets stack, and nothing of the library while a sign-out waits.

#include "heldanswers.h"
#include "testsupport.h"
#include "windowstage.h"

#include "account/settingsview.h"
#include "find/findview.h"
#include "library/itemlistview.h"
#include "shell/contentpanel.h"
#include "shell/findpalette.h"
#include "shell/libraryshell.h"
#include "shell/rootview.h"
#include "shell/togglecluster.h"
#include "ui/iconbutton.h"
#include "ui/mavixbutton.h"
#include "ui/motion.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>

using namespace mavix;
using namespace mavix::test;

namespace {

// Strikes a key where the window system sends it: the active window, which hands it to its
// focused widget unless a modal sheet blocks it.
bool strike(Qt::Key key)
{
    QWindow *active = QGuiApplication::focusWindow();
    if (!active)
        return false;
    QTest::keyClick(active, key);
    return true;
}

SignInDevice deviceToName()
{
    SignInDevice device;
    device.device.id = QStringLiteral("d1");
    device.device.name = QStringLiteral("Desk");
    device.needsName = true;
    return device;
}

ItemListView *shownRows(const QWidget &window)
{
    for (ItemListView *rows : window.findChildren<ItemListView *>())
        if (rows->isVisible())
            return rows;
    return nullptr;
}

bool addHasFocus(const QWidget &window)
{
    auto *shell = window.findChild<LibraryShell *>();
    return shell && shell->toggleCluster()->addButton()->hasFocus();
}

// The window system sends keys to the sheet's window.
bool hasKeyboard(const QDialog *sheet)
{
    return sheet && sheet->isVisible() && sheet->windowHandle()
        && QGuiApplication::focusWindow() == sheet->windowHandle();
}

// The device to name, then a draft over it, as after a sign-in under a kept draft: gives the
// save sheet and the naming sheet under it.
QPointer<QDialog> stackSaveOverNaming(WindowStage &stage, QPointer<QDialog> &naming)
{
    stage.model->presentation().setNamingDevice(deviceToName());
    stage.model->presentation().setSaveDraft(SaveDraft::make(QStringLiteral("buy tea")));
    naming = stage.window->rootView()->deviceNamingSheet();
    return stage.window->rootView()->saveSheet();
}

// The main window over a model the test set up, shown and given the keyboard.
struct OpenWindow
{
    explicit OpenWindow(AppModel &model)
        : window(model, updater)
    {
        window.show();
        window.activateWindow();
    }
    bool active() { return QTest::qWaitForWindowActive(&window); }

    AppUpdater updater {AppUpdater::Setup {}}; // before the window, which takes it
    MainWindow window;
};

} // namespace

class TestSheetKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Motion::setAnimationsEnabled(false); }
    void theRowsHaveTheKeyboardWhenTheLibraryFirstShows();
    void theRowsHaveTheKeyboardAfterTheNamingSheet_data();
    void theRowsHaveTheKeyboardAfterTheNamingSheet();
    void stackedSheetsTakeKeysTopFirst_data();
    void stackedSheetsTakeKeysTopFirst();
    void aSheetUnderTheTopOneMayGo();
    void aSheetOverFindGivesTheKeyboardBackToFind();
    void signingOutShowsAtOnceAndIsBounded_data();
    void signingOutShowsAtOnceAndIsBounded();
};

// A signed-in start, the first page still loading: the list has the keyboard from the first,
// so Space opens no save sheet.
void TestSheetKeyboard::theRowsHaveTheKeyboardWhenTheLibraryFirstShows()
{
    AppModelFixture fixture;
    fixture.serveSession();
    HeldAnswers page({pageAnswer({"r0", "r1"}, 2)});
    fixture.service.route("GET", "/api/browse", page.handler());
    AppModel &model = fixture.make();
    OpenWindow opened(model);
    QVERIFY(opened.active());
    MainWindow &window = opened.window;
    QVERIFY(window.findChild<ContentPanel *>()->isAncestorOf(QApplication::focusWidget()));
    QVERIFY(strike(Qt::Key_Space));
    QVERIFY(!addHasFocus(window));
    QCOMPARE(model.presentation().saveDraft(), std::nullopt);
    page.releaseAll();
    QTRY_VERIFY(shownRows(window));
    QTRY_COMPARE(QApplication::focusWidget(), shownRows(window));
}

void TestSheetKeyboard::theRowsHaveTheKeyboardAfterTheNamingSheet_data()
{
    QTest::addColumn<Qt::Key>("closing");
    QTest::newRow("Escape") << Qt::Key_Escape;
    QTest::newRow("Return") << Qt::Key_Return;
}

// Signed in on the screen, the device to be named: the sheet closes and the library below has
// the keyboard on its rows.
void TestSheetKeyboard::theRowsHaveTheKeyboardAfterTheNamingSheet()
{
    QFETCH(Qt::Key, closing);
    AppModelFixture fixture(std::nullopt);
    fixture.serveSession();
    fixture.service.route("GET", "/api/browse", pageAnswer({"r0", "r1"}, 2));
    AppModel &model = fixture.make();
    OpenWindow opened(model);
    QVERIFY(opened.active());
    MainWindow &window = opened.window;

    fixture.sessionStore->save(QStringLiteral("tok"));
    model.didSignIn(QStringLiteral("ann@example.com"), deviceToName());
    QDialog *sheet = window.rootView()->deviceNamingSheet();
    QTRY_VERIFY(hasKeyboard(sheet));
    QVERIFY(strike(closing));
    QTRY_COMPARE(model.presentation().namingDevice(), std::nullopt);

    QTRY_VERIFY(shownRows(window));
    QTRY_COMPARE(QApplication::focusWidget(), shownRows(window));
    QVERIFY(strike(Qt::Key_Space));
    QVERIFY(!addHasFocus(window));
    QCOMPARE(model.presentation().saveDraft(), std::nullopt);
}

void TestSheetKeyboard::stackedSheetsTakeKeysTopFirst_data()
{
    QTest::addColumn<bool>("clickCancel");
    QTest::newRow("Escape") << false;
    QTest::newRow("a click on Cancel") << true;
}

// A draft over the naming sheet: the save sheet has the keyboard, then the naming sheet, then
// the rows.
void TestSheetKeyboard::stackedSheetsTakeKeysTopFirst()
{
    QFETCH(bool, clickCancel);
    WindowStage stage;
    QVERIFY(stage.active());
    AppModel &model = *stage.model;
    QPointer<QDialog> naming;
    const QPointer<QDialog> save = stackSaveOverNaming(stage, naming);
    QTRY_VERIFY(hasKeyboard(save));

    if (clickCancel)
        QTest::mouseClick(save->findChild<MavixButton *>(QStringLiteral("save.cancel")),
                          Qt::LeftButton);
    else
        QVERIFY(strike(Qt::Key_Escape));
    QTRY_COMPARE(model.presentation().saveDraft(), std::nullopt);
    QTRY_VERIFY(hasKeyboard(naming));
    QVERIFY(strike(Qt::Key_Escape));
    QTRY_COMPARE(model.presentation().namingDevice(), std::nullopt);

    QTRY_COMPARE(QApplication::focusWidget(), shownRows(*stage.window));
    QVERIFY(strike(Qt::Key_Space));
    QCOMPARE(model.presentation().saveDraft(), std::nullopt);
}

// The model closes the naming sheet under the save sheet: the save sheet stays, with its text
// and the keyboard.
void TestSheetKeyboard::aSheetUnderTheTopOneMayGo()
{
    WindowStage stage;
    QVERIFY(stage.active());
    AppModel &model = *stage.model;
    RootView *root = stage.window->rootView();
    QPointer<QDialog> naming;
    const QPointer<QDialog> save = stackSaveOverNaming(stage, naming);
    QTRY_VERIFY(hasKeyboard(save));

    model.presentation().setNamingDevice(std::nullopt);
    QTRY_VERIFY(!root->deviceNamingSheet());
    QVERIFY(save);
    QCOMPARE(root->saveSheet(), save.data());
    QTRY_VERIFY(hasKeyboard(save));
    QVERIFY(strike(Qt::Key_Escape));
    QTRY_COMPARE(model.presentation().saveDraft(), std::nullopt);
    QTRY_COMPARE(QApplication::focusWidget(), shownRows(*stage.window));
}

// Find is drawn in the window, under every sheet: a sheet opened over it has the keyboard, and
// when it closes, find's field has it again.
void TestSheetKeyboard::aSheetOverFindGivesTheKeyboardBackToFind()
{
    WindowStage stage;
    QVERIFY(stage.active());
    AppModel &model = *stage.model;
    FindPalette *palette = stage.window->findChild<LibraryShell *>()->findPalette();
    model.presentation().setFindOpen(true);
    // The field takes the keyboard once the panel has settled, on the model's clock.
    stage.fixture.clock->advance(std::chrono::seconds(1));
    QTRY_VERIFY(palette->findView()->isAncestorOf(QApplication::focusWidget()));
    QWidget *field = QApplication::focusWidget();

    model.presentation().setSaveDraft(SaveDraft::make(QStringLiteral("buy tea")));
    QTRY_VERIFY(hasKeyboard(stage.window->rootView()->saveSheet()));
    QVERIFY(strike(Qt::Key_Escape));
    QTRY_COMPARE(model.presentation().saveDraft(), std::nullopt);
    QTRY_COMPARE(QApplication::focusWidget(), field);
    QVERIFY(model.presentation().findOpen());
    QVERIFY(strike(Qt::Key_Escape));
    QTRY_VERIFY(!model.presentation().findOpen());
}

void TestSheetKeyboard::signingOutShowsAtOnceAndIsBounded_data()
{
    QTest::addColumn<bool>("stalls");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("told");
    QTest::newRow("told") << false << 200 << true;
    QTest::newRow("refused") << false << 500 << false;
    QTest::newRow("stalled") << true << 200 << false;
}

// Confirmed on the settings page: "Signing out…" shows at once over the library, which takes
// no keys, until the service answers or the wait's limit passes; then the sign-in shows, with a
// word when the service was not told.
void TestSheetKeyboard::signingOutShowsAtOnceAndIsBounded()
{
    QFETCH(bool, stalls);
    QFETCH(int, status);
    QFETCH(bool, told);
    WindowStage stage;
    QVERIFY(stage.active());
    AppModel &model = *stage.model;
    HeldAnswers held({ScriptedResponse::json(status, QByteArray("{}"))});
    stage.fixture.service.route("POST", "/auth/logout", held.handler());
    model.go(Place::settings());
    SettingsView *settings = nullptr;
    QTRY_VERIFY((settings = stage.window->findChild<SettingsView *>()) && settings->isVisible());
    QTest::mouseClick(settings->findChild<MavixButton *>(QStringLiteral("settings.signOut")),
                      Qt::LeftButton);
    QTRY_VERIFY(settings->signOutQuestionBox());
    QTest::mouseClick(settings->signOutQuestionBox()->findChild<QPushButton *>(
                          QStringLiteral("settings.signOut.confirm")),
                      Qt::LeftButton);

    QVERIFY(stage.fixture.service.waitForRequests(1));
    QDialog *sheet = stage.window->rootView()->signingOutSheet();
    QTRY_VERIFY(hasKeyboard(sheet));
    QVERIFY(model.signedIn());
    // Neither Escape nor the library's keys get past it.
    QVERIFY(strike(Qt::Key_Escape));
    QVERIFY(strike(Qt::Key_C));
    QVERIFY(queuedCallsRan(stage.window.get()));
    QVERIFY(stage.window->rootView()->signingOutSheet());
    QCOMPARE(model.presentation().saveDraft(), std::nullopt);

    if (stalls)
        stage.fixture.clock->advance(
            std::chrono::milliseconds(qint64(AppModel::signOutWait * 1000)));
    else
        held.releaseAll();
    QTRY_VERIFY(!model.signedIn());
    QVERIFY(!stage.window->rootView()->signingOutSheet());
    QCOMPARE(stage.window->rootView()->face()->objectName(), QStringLiteral("root.signedOut"));
    const std::optional<Toast> toast = model.presentation().toast();
    QCOMPARE(toast.has_value(), !told);
    if (toast)
        QCOMPARE(toast->text, AppModel::signedOutUntoldText);
    QCOMPARE(stage.fixture.sessionStore->load(), std::nullopt);
    held.releaseAll();
}

QTEST_MAIN(TestSheetKeyboard)
#include "tst_sheetkeyboard.moc"
