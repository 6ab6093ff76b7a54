#pragma once

#include <QString>

namespace mavix {

// "Start with the desktop": a desktop entry in the user's autostart folder
// ($XDG_CONFIG_HOME/autostart/mavix-widgets.desktop) that starts the program at log-in. Off
// while the file is missing.
class AutostartEntry
{
public:
    // program: the binary the entry starts.
    explicit AutostartEntry(QString program, QString filePath = defaultFilePath());

    static QString defaultFilePath();

    static inline const QString percentPathText = QStringLiteral(
        "Cannot start with the desktop from a folder whose path holds \"%\": move Mavix Widgets "
        "to another folder.");

    QString filePath() const { return m_filePath; }
    bool isEnabled() const;
    // Why the entry cannot be written for this program, for people; empty when it can. GLib
    // looks the program up before it expands "%%" to "%", so an entry for a path that holds "%"
    // would never start.
    QString problem() const;
    // Writes or removes the entry; false when that failed or problem() forbids it.
    bool setEnabled(bool enabled) const;
    // The entry's text.
    QString contents() const;

    // The program as one argument of a desktop entry's Exec key: quoted when it holds anything
    // but plain path characters, with the reserved characters escaped (a "%" as "%%", which
    // the desktop entry rules ask for but GLib does not find; see problem()).
    static QString execArgument(const QString &program);

private:
    QString m_program;
    QString m_filePath;
};

} // namespace mavix
