#pragma once

#include "ui/textstyle.h"

#include <QDialog>
#include <QKeySequence>
#include <QList>
#include <QString>

class QScrollArea;

namespace mavix {

class MavixButton;

// The sheet that lists the main window's keyboard shortcuts, one line each with its keys as key
// caps, and a Done button (also Return). A line shows its single keys, then the shortcuts of the
// menu commands it names, each as QKeySequence::NativeText writes it ("Ctrl+Shift+K"), read from
// the table the menus are built from (MenuCommands::shortcuts()); keys the dispatcher knows by
// name read from the key monitor's table (KeyMonitor::shownKeys()).
class KeysView : public QDialog
{
    Q_OBJECT

public:
    struct Row
    {
        QString what;
        QString keys; // the single keys, as written ("E", "G A", "↑ ↓  or  J K"); may be empty
        QStringList commands; // menu commands whose shortcuts follow the keys
        QString joiner = QStringLiteral("  or  "); // between the keys and the shortcuts
        // The keys as shown: "E  or  Ctrl+E".
        QString shown() const;
        // Distinct for rows that share a description.
        QString id() const { return what + shown(); }
    };

    static constexpr int minimumWidth = 420;
    static constexpr int minimumHeight = 520;
    static constexpr int rowPadding = 10;
    static constexpr int rowHeight = 30;
    static constexpr TextStyle textStyle = TextStyle::body;

    // Every shortcut, in the order shown; made once.
    static const QList<Row> &rows();
    // The shortcuts a command this sheet names is bound to: a menu command's as the menus bind
    // them, "findChoose" the find palette's; none when it has none.
    static QList<QKeySequence> shortcuts(const QString &command);

    explicit KeysView(QWidget *parent = nullptr);

    QScrollArea *list() const { return m_list; }
    MavixButton *doneButton() const { return m_done; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QWidget *buildRows();

    QScrollArea *m_list;
    MavixButton *m_done;
};

} // namespace mavix
