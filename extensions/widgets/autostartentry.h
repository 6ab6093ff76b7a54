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

    QString filePath() const { return m_filePath; }
    bool isEnabled() const;
    // Writes or removes the entry; false when that failed.
    bool setEnabled(bool enabled) const;
    // The entry's text.
    QString contents() const;

    // The program as one argument of a desktop entry's Exec key: quoted when it holds anything
    // but plain path characters, with the reserved characters escaped.
    static QString execArgument(const QString &program);

private:
    QString m_program;
    QString m_filePath;
};

} // namespace mavix
