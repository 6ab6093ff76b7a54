// Where the keyboard goes when the shown view changes, with real key events through the X server
// (Xvfb, xcb, US layout, XTEST) on the main window at the sample service: after "g l", "g s", "["
// and "]" with the list focused the focus is on the new view's list (or the page), never on the
// sidebar's Add button, and Space starts no save; the same after saving a note edit on the item
// page with Return; and at a signed-in start.

#include "endtoendfixture.h"
#include "mainwindowstage.h"
#include "xcb/realkeys.h"

#include "item/itemdetailview.h"
#include "item/itempage.h"
#include "item/notessection.h"
#include "library/itemlistview.h"
#include "shell/libraryshell.h"
#include "shell/togglecluster.h"
#include "state/listmodel.h"
#include "ui/iconbutton.h"
#include "ui/mavixbutton.h"
#include "ui/mavixfield.h"
#include "ui/motion.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>

#include <X11/keysym.h>

using namespace mavix;
using namespace mavix::test;

namespace {

Place place(const QString &name)
{
    if (name == QLatin1String("home"))
        return Place::home();
    if (name == QLatin1String("settings"))
        return Place::settings();
    return Place::view(*ViewID::fromRaw(name));
}

bool typeKeys(std::initializer_list<KeySymbol> keys)
{
    for (KeySymbol key : keys)
        if (!typeChord({}, key))
            return false;
    return true;
}

} // namespace

class TestViewFocusRealKeys : public QObject
{
    Q_OBJECT

    EndToEndFixture m_fixture;

    static IconButton *addButton(const MainWindowStage &stage)
    {
        auto *shell = stage.window().findChild<LibraryShell *>();
        return shell ? shell->toggleCluster()->addButton() : nullptr;
    }

    // Space where the focus is now, then "j" (or Down) as a marker that the Space was handled:
    // true when the Space opened no save sheet.
    static bool spaceStartsNoSave(MainWindowStage &stage, const std::function<bool()> &marker)
    {
        if (!typeKeys({XK_space}) || !marker())
            return false;
        return !stage.model().presentation().saveDraft();
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QCOMPARE(QProcess::execute(QStringLiteral("setxkbmap"), {QStringLiteral("us")}), 0);
        QVERIFY2(m_fixture.isRunning(), qPrintable(m_fixture.failure()));
        m_fixture.signIn(QStringLiteral("keys@example.com"));
        Motion::setAnimationsEnabled(false);
    }

    // A signed-in start: the rows have the keyboard, not the window's first control.
    void theListHasTheKeyboardAtStart()
    {
        MainWindowStage stage(m_fixture);
        QVERIFY(stage.openAtEverything());
        QTRY_COMPARE(QApplication::focusWidget(), stage.shownRows());
        ListModel &list = stage.everything();
        list.setSelection(list.rows().first().id);
        QVERIFY(spaceStartsNoSave(stage, [&] {
            return typeKeys({XK_j})
                && QTest::qWaitFor([&] { return list.selection() != list.rows().first().id; });
        }));
        QVERIFY(!addButton(stage)->hasFocus());
    }

    void switchingViewsKeepsTheKeyboardOnTheList_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QList<KeySymbol>>("keys");
        QTest::addColumn<QString>("to");
        QTest::newRow("g l") << "recent" << QList<KeySymbol> {XK_g, XK_l} << "everything";
        QTest::newRow("]") << "everything" << QList<KeySymbol> {XK_bracketright} << "recent";
        QTest::newRow("[") << "recent" << QList<KeySymbol> {XK_bracketleft} << "everything";
        QTest::newRow("g s") << "everything" << QList<KeySymbol> {XK_g, XK_s} << "settings";
        QTest::newRow("[ to Home") << "everything" << QList<KeySymbol> {XK_bracketleft} << "home";
    }

    void switchingViewsKeepsTheKeyboardOnTheList()
    {
        QFETCH(QString, from);
        QFETCH(QList<KeySymbol>, keys);
        QFETCH(QString, to);
        MainWindowStage stage(m_fixture);
        QVERIFY(stage.openAtEverything());
        AppModel &model = stage.model();
        model.go(place(from));
        if (const std::optional<ViewID> view = place(from).viewID()) {
            QTRY_VERIFY(stage.shownRows() && !model.list(*view).rows().isEmpty());
            stage.shownRows()->setFocus(Qt::MouseFocusReason);
            QVERIFY(stage.shownRows()->hasFocus());
        }
        for (KeySymbol key : std::as_const(keys))
            QVERIFY(typeKeys({key}));
        QTRY_COMPARE(model.place(), std::optional(place(to)));
        QVERIFY(!addButton(stage)->hasFocus());

        if (const std::optional<ViewID> view = place(to).viewID()) {
            ListModel &list = model.list(*view);
            QTRY_VERIFY(stage.shownRows() && !list.rows().isEmpty());
            QTRY_COMPARE(QApplication::focusWidget(), stage.shownRows());
            list.setSelection(list.rows().first().id);
            QVERIFY(spaceStartsNoSave(stage, [&] {
                return typeKeys({XK_j})
                    && QTest::qWaitFor([&] { return list.selection() != list.rows().first().id; });
            }));
        } else {
            // A page without a list: "g i" then shows Home, so the Space before it was handled.
            QVERIFY(spaceStartsNoSave(stage, [&] {
                return typeKeys({XK_g, XK_i})
                    && QTest::qWaitFor([&] { return model.place() == Place::home(); });
            }));
        }
        QVERIFY(!addButton(stage)->hasFocus());
    }

    void savingANoteEditKeepsTheKeyboardOnThePage()
    {
        MainWindowStage stage(m_fixture);
        QVERIFY(stage.openAtEverything());
        AppModel &model = stage.model();
        const QString id = stage.everything().rows().first().id;
        stage.everything().setSelection(id);
        stage.shownRows()->setFocus(Qt::MouseFocusReason);
        QVERIFY(typeKeys({XK_Return}));
        ItemPage *page = nullptr;
        QTRY_VERIFY((page = stage.window().findChild<ItemPage *>(QStringLiteral("item.page")))
                    && page->detailView()->page());
        model.setNoteDraft(id, QStringLiteral("A note to change"));
        model.addNote(id);
        NotesSection *notes = nullptr;
        QTRY_VERIFY((notes = page->findChild<NotesSection *>()) && !notes->cards().isEmpty());

        QTest::mouseClick(notes->cards().first()->editButton(), Qt::LeftButton);
        QTRY_VERIFY(notes->editorField() && notes->editorField()->isFocused());
        QVERIFY(typeKeys({XK_x, XK_Return}));
        QTRY_VERIFY(!notes->editorField());
        QVERIFY(!addButton(stage)->hasFocus());
        QVERIFY(page->isAncestorOf(QApplication::focusWidget()));
        // Escape goes back to the list, so the Space before it was handled.
        QVERIFY(spaceStartsNoSave(stage, [&] {
            return typeKeys({XK_Escape})
                && QTest::qWaitFor([&] { return model.itemPath().isEmpty(); });
        }));
    }
};

QTEST_MAIN(TestViewFocusRealKeys)
#include "tst_viewfocusrealkeys.moc"
