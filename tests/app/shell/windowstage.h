#pragma once

#include "appmodelfixture.h"
#include "awaittask.h"

#include "shell/mainwindow.h"
#include "state/listmodel.h"
#include "updates/appupdater.h"

#include <QApplication>
#include <QTest>

#include <memory>

namespace mavix::test {

// The main window over an app model signed in at the stand-in service, whose views all list
// rows r0, r1 and r2; shown and active, with the session and the Everything list loaded.
struct WindowStage
{
    WindowStage()
    {
        fixture.serveSession();
        fixture.service.route("GET", "/api/browse", pageAnswer({"r0", "r1", "r2"}, 3));
        model = &fixture.make();
        window = std::make_unique<MainWindow>(*model, updater);
        window->show();
        window->activateWindow();
        QTRY_VERIFY(model->sidebar().has_value());
        await(everything().refresh());
        everything().setSelection(std::nullopt);
    }

    ListModel &everything() { return model->list(ViewID::everything()); }

    bool active() { return QTest::qWaitForWindowActive(window.get()); }

    // Presses a key where the window system would deliver it: at the focused widget, or at the
    // window when nothing has the focus.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window.get(), key, modifiers);
    }

    // The state edits (PATCH) sent for a path: the preview beside the list fetches the item too.
    qsizetype editsTo(const QByteArray &path) const
    {
        qsizetype count = 0;
        for (const RecordedRequest &request : fixture.service.requests())
            count += request.method == "PATCH" && request.path == path ? 1 : 0;
        return count;
    }

    // The body of the newest edit (PATCH) for a path; empty when none was sent.
    QByteArray lastEditTo(const QByteArray &path) const
    {
        QByteArray body;
        for (const RecordedRequest &request : fixture.service.requests())
            if (request.method == "PATCH" && request.path == path)
                body = request.body;
        return body;
    }

    AppModelFixture fixture;
    AppUpdater updater {AppUpdater::Setup {}};
    AppModel *model = nullptr;
    std::unique_ptr<MainWindow> window;
};

} // namespace mavix::test
