#pragma once

#include "appmodelfixture.h"
#include "uitest.h"

#include "records/chromegeometry.h"
#include "shell/libraryshell.h"

#include <QTest>

#include <memory>

namespace mavix::test {

// The title-bar geometry of a window whose buttons end at 79 with their middle at 26: the
// values the shell's worked figures are given for.
inline constexpr ChromeGeometry wideLights {79, 26, 8, 28, 4, 8, 18};

inline QStringList numberedIDs(int count)
{
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids << QStringLiteral("r%1").arg(i);
    return ids;
}

// A signed-in app model at the stand-in service, whose views all answer the same page of
// rows, and a library shell over it in a window of the main window's default size.
struct ShellStage
{
    explicit ShellStage(int rows = 3)
    {
        fixture.serveSession();
        fixture.service.route("GET", "/api/browse", pageAnswer(numberedIDs(rows), rows));
        model = &fixture.make();
    }

    LibraryShell &show(bool dark = false)
    {
        shell = std::make_unique<LibraryShell>(*model);
        shell->resize(1180, 760);
        image = render(shell.get(), dark);
        return *shell;
    }

    AppModelFixture fixture;
    AppModel *model = nullptr;
    std::unique_ptr<LibraryShell> shell;
    QImage image;
};

} // namespace mavix::test
