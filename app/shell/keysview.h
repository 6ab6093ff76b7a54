#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QScrollArea;

namespace mavix {

class MavixButton;

// The sheet that lists the main window's keyboard shortcuts, one line each with its keys as key
// caps, and a Done button (also Return). The keys are written as on the other platform's menus
// (⌘, ⌥, ⇧) and shown as this build's keys (Ctrl, Alt, Shift).
class KeysView : public QDialog
{
    Q_OBJECT

public:
    struct Row
    {
        QString keys; // as written, with the spaces of the original
        QString what;
        // Distinct for rows that share a description.
        QString id() const { return what + keys; }
    };

    static constexpr int minimumWidth = 420;
    static constexpr int minimumHeight = 520;
    static constexpr int rowPadding = 10;
    static constexpr int rowHeight = 30;
    static constexpr qreal textSize = 13;

    // Every shortcut, in the order shown; made once.
    static const QList<Row> &rows();
    // The keys as this build names them: "⇧⌘K" reads "Ctrl+Shift+K", "G I  ·  ⌘1" reads
    // "G I  ·  Ctrl+1"; the spaces stay.
    static QString shownKeys(const QString &keys);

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
