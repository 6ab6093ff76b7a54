/*
 * Turns the start at log-in on and off by writing or removing one file. The file's presence is the
 * whole state, so nothing is remembered between calls. Writing goes from problem(), which can
 * refuse the program's path, to creating the folder, to contents(), which sets the path, escaped
 * by execArgument(), into a fixed text.
 */
#include "widgets/autostartentry.h"

#include "core/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace mavix {

AutostartEntry::AutostartEntry(QString program, QString filePath)
    : m_program(std::move(program))
    , m_filePath(std::move(filePath))
{
}

QString AutostartEntry::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/autostart/mavix-widgets.desktop");
}

bool AutostartEntry::isEnabled() const
{
    return QFileInfo::exists(m_filePath);
}

QString AutostartEntry::problem() const
{
    return m_program.contains(QLatin1Char('%')) ? percentPathText : QString();
}

QString AutostartEntry::execArgument(const QString &program)
{
    // A path such as /usr/bin/mavix-widgets matches and goes out bare. /opt/a b is quoted, and a$b
    // becomes "a\\$b". An empty program does not match either and gives a pair of quotes.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9/._+-]+$"));
    if (plain.match(program).hasMatch())
        return program;
    QString quoted;
    for (const QChar c : program) {
        // Inside quotes: ", `, $ and \ take a backslash; then every \ of the value is doubled
        // by the key's own escaping. A % is written %%.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$'))
            quoted += QStringLiteral("\\\\") + c;
        else if (c == QLatin1Char('\\'))
            quoted += QStringLiteral("\\\\\\\\");
        else if (c == QLatin1Char('%'))
            quoted += QStringLiteral("%%");
        else if (c == QLatin1Char('\n'))
            quoted += QStringLiteral("\\n");
        else
            quoted += c;
    }
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString AutostartEntry::contents() const
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Mavix Widgets\n"
                          "Comment=Recently added and Search Mavix on the desktop\n"
                          "Exec=%1\n"
                          "Icon=mavix\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(execArgument(m_program));
}

bool AutostartEntry::setEnabled(bool enabled) const
{
    // Turning off an entry that is already missing counts as success. Removal comes before the
    // problem() check, so an entry can go whatever the path holds.
    if (!enabled)
        return !isEnabled() || QFile::remove(m_filePath);
    if (!problem().isEmpty())
        return false;
    // QSaveFile does not create folders; mkpath() also succeeds when the folder is already there.
    if (!QDir().mkpath(QFileInfo(m_filePath).absolutePath()))
        return false;
    // QSaveFile replaces the target only on commit, so a failed open leaves an earlier entry as it
    // was.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return commitWhole(file, contents().toUtf8());
}

} // namespace mavix
