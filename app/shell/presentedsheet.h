#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace mavix {

// The sheets on screen over one window, in the order they came: each new sheet is a child of
// the one below it, so the window system stacks it on top and its modality blocks only what lies
// beneath. The top sheet has the keyboard; when it goes, the next one down gets it back (a window
// system does not always activate it by itself), and when the last goes, `emptied` follows.
class SheetStack : public QObject
{
    Q_OBJECT

public:
    explicit SheetStack(QWidget *base);

    // Where the next sheet goes: the top sheet, else the base widget.
    QWidget *top() const;
    bool isEmpty() const { return m_sheets.isEmpty(); }
    void push(QDialog *sheet);
    // Takes a sheet out, before or after it closes. Sheets above it move down onto the one
    // below it, so they live on.
    void remove(QDialog *sheet);

signals:
    // The last sheet went; the base's window has the keyboard again.
    void emptied();

private:
    void handKeyboardToTop();

    QWidget *m_base;
    QList<QPointer<QDialog>> m_sheets;
};

// One window-modal sheet that the root view shows for a value of the app model. The value's
// identity decides whether the sheet on screen still stands for it: a new identity replaces the
// sheet, the same one leaves it alone. A sheet the user closes calls `closedByUser` (which
// writes none or false back to the model); a sheet the model withdraws closes without it.
class PresentedSheet : public QObject
{
    Q_OBJECT

public:
    using Factory = std::function<QDialog *(QWidget *host)>;

    PresentedSheet(SheetStack &stack, std::function<void()> closedByUser);
    ~PresentedSheet() override;

    // Shows the sheet that `make` builds on top of the stack, unless one for the same identity
    // is up. A factory that builds nothing leaves the slot empty.
    void present(const QString &identity, const Factory &make);
    // Closes the sheet on screen without writing anything back.
    void withdraw();

    QDialog *dialog() const { return m_dialog; }
    const std::optional<QString> &identity() const { return m_identity; }

private:
    void finished();

    SheetStack &m_stack;
    std::function<void()> m_closedByUser;
    QPointer<QDialog> m_dialog;
    std::optional<QString> m_identity;
};

} // namespace mavix
