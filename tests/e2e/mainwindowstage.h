#pragma once

#include "endtoendfixture.h"
#include "eventlimit.h"

#include "account/signinview.h"
#include "appcore/appmodel.h"
#include "appcore/signinflow.h"
#include "library/itemlistview.h"
#include "library/sidebarlinesmodel.h"
#include "library/sidebarpane.h"
#include "shell/mainwindow.h"
#include "shell/rootview.h"
#include "state/listmodel.h"
#include "ui/mavixfield.h"
#include "updates/appupdater.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <memory>

namespace mavix::test {

// A start of the program with its main window, for the end-to-end tests of the window: the app
// model (by default a new one over the fixture's computer) and the window over it, shown with
// open() and driven by keys where the window system delivers them.
class MainWindowStage
{
public:
    // The window at `size`, else at the size it takes by itself.
    explicit MainWindowStage(EndToEndFixture &fixture, QSize size = {})
        : MainWindowStage(fixture.makeModel(), size)
    {
    }
    // The window over a model the test made itself (another clock, desktop hooks, settings).
    explicit MainWindowStage(std::unique_ptr<AppModel> model, QSize size = {})
        : m_model(std::move(model))
        , m_window(std::make_unique<MainWindow>(*m_model, m_updater))
    {
        if (size.isValid())
            m_window->resize(size);
    }
    MainWindowStage(const MainWindowStage &) = delete;
    MainWindowStage &operator=(const MainWindowStage &) = delete;

    AppModel &model() const { return *m_model; }
    MainWindow &window() const { return *m_window; }
    ListModel &everything() const { return m_model->list(ViewID::everything()); }

    // Shows the window and gives it the keyboard; false when the window system never does.
    [[nodiscard]] bool open()
    {
        m_window->show();
        m_window->activateWindow();
        return QTest::qWaitForWindowActive(m_window.get());
    }

    // Opened, with the sidebar loaded and Everything's rows on screen; false when they never
    // come.
    [[nodiscard]] bool openAtEverything()
    {
        return open() && waitFor([this] { return m_model->sidebar().has_value(); })
            && waitFor([this] { return !everything().rows().isEmpty() && shownRows(); });
    }

    // Signs in on the sign-in screen as a user does: the address, then the code the service
    // printed for this request (a code is used once); false when any step never comes.
    [[nodiscard]] bool signInOnScreen(SampleService &service, const QString &email)
    {
        auto *screen = m_window->findChild<SignInView *>();
        if (!screen || !screen->isVisible())
            return false;
        const std::optional<QString> earlier = service.codeFor(email, std::chrono::milliseconds(0));
        screen->emailField()->setText(email);
        screen->flow().sendCode();
        if (!waitFor([screen] { return screen->flow().stage() == SignInFlow::Stage::code; }))
            return false;
        std::optional<QString> code;
        if (!waitFor([&] {
                code = service.codeFor(email, std::chrono::milliseconds(50));
                return code && code != earlier;
            }))
            return false;
        // Typing the sixth digit starts the check.
        screen->codeField()->setText(*code);
        return waitFor([this] { return m_model->signedIn(); });
    }

    // The object name of the root view's face ("root.signedIn", "root.signedOut").
    QString faceName() const
    {
        QWidget *face = m_window->rootView()->face();
        return face ? face->objectName() : QString();
    }

    // The item list on screen; none while none shows.
    ItemListView *shownRows() const
    {
        for (ItemListView *rows : m_window->findChildren<ItemListView *>())
            if (rows->isVisible())
                return rows;
        return nullptr;
    }

    // Presses a key where the window system delivers it: the focused widget, else the window.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : m_window.get(), key, modifiers);
    }

    // What the sidebar reads out for the line with this id; empty when none.
    QString sidebarLineText(const QString &id) const
    {
        auto *pane = m_window->findChild<SidebarPane *>();
        if (!pane)
            return {};
        SidebarLinesModel *lines = pane->lines();
        const int row = lines->rowOf(id);
        return row < 0 ? QString() : lines->index(row).data(Qt::AccessibleTextRole).toString();
    }

private:
    AppUpdater m_updater {AppUpdater::Setup {}};
    std::unique_ptr<AppModel> m_model;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace mavix::test
