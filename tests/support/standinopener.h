#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace mavix::test {

// A stand-in for the desktop's page opener (xdg-open): a shell script in a temporary folder that
// writes the address it was given beside itself, then runs `ending` ("exit 3" for an opener
// that found no browser, "kill -KILL $$" for one that crashes).
struct StandInOpener
{
    explicit StandInOpener(const QString &ending)
    {
        QFile script(program());
        if (script.open(QIODevice::WriteOnly)) {
            script.write("#!/bin/sh\nprintf '%s' \"$1\" > \"$0.page\"\n" + ending.toUtf8() + "\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }

    QString program() const { return folder.filePath(QStringLiteral("opener")); }

    // The address the opener was given; empty before it ran.
    QString page() const
    {
        QFile given(program() + QStringLiteral(".page"));
        return given.open(QIODevice::ReadOnly) ? QString::fromUtf8(given.readAll()) : QString();
    }

    QTemporaryDir folder;
};

} // namespace mavix::test
