#include "shell/presentedsheet.h"

#include <QApplication>
#include <QDialog>

namespace mavix {

SheetStack::SheetStack(QWidget *base)
    : QObject(base)
    , m_base(base)
{
}

QWidget *SheetStack::top() const
{
    for (qsizetype i = m_sheets.size() - 1; i >= 0; --i)
        if (m_sheets.at(i))
            return m_sheets.at(i);
    return m_base;
}

void SheetStack::push(QDialog *sheet)
{
    m_sheets.removeAll(nullptr);
    m_sheets.append(sheet);
}

void SheetStack::remove(QDialog *sheet)
{
    m_sheets.removeAll(nullptr);
    const qsizetype at = m_sheets.indexOf(sheet);
    if (at < 0)
        return;
    const bool wasTop = at == m_sheets.size() - 1;
    QWidget *below = at > 0 ? m_sheets.at(at - 1).data() : m_base;
    m_sheets.removeAt(at);
    // A child window goes with its parent: the sheet above moves onto the one below, and is
    // shown again there.
    bool moved = false;
    for (const QPointer<QDialog> &above : std::as_const(m_sheets)) {
        if (above->parentWidget() != sheet)
            continue;
        above->setParent(below, above->windowFlags());
        above->show();
        moved = true;
    }
    if (wasTop || moved)
        handKeyboardToTop();
}

// The keyboard goes back only when it was ours: a sheet closed while another window of the
// program (or none) is active hands it to the next sheet or the window, never away from
// something else the user is working in.
void SheetStack::handKeyboardToTop()
{
    QWidget *active = QApplication::activeWindow();
    const bool ours = !active || !active->isVisible() || active == m_base->window()
        || m_sheets.contains(active);
    if (ours) {
        QWidget *next = top()->window();
        next->activateWindow();
        if (next != m_base->window())
            next->raise();
    }
    if (m_sheets.isEmpty())
        emit emptied();
}

PresentedSheet::PresentedSheet(SheetStack &stack, std::function<void()> closedByUser)
    : QObject(&stack)
    , m_stack(stack)
    , m_closedByUser(std::move(closedByUser))
{
}

PresentedSheet::~PresentedSheet()
{
    if (m_dialog)
        m_dialog->disconnect(this);
}

void PresentedSheet::present(const QString &identity, const Factory &make)
{
    if (m_dialog && m_identity == identity)
        return;
    withdraw();
    QDialog *dialog = make(m_stack.top());
    if (!dialog)
        return;
    m_dialog = dialog;
    m_identity = identity;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QDialog::finished, this, &PresentedSheet::finished);
    m_stack.push(dialog);
    dialog->open();
}

void PresentedSheet::withdraw()
{
    QPointer<QDialog> dialog = m_dialog;
    m_dialog.clear();
    m_identity.reset();
    if (!dialog)
        return;
    dialog->disconnect(this);
    dialog->reject();
    m_stack.remove(dialog);
}

void PresentedSheet::finished()
{
    if (!m_dialog || sender() != m_dialog)
        return;
    QDialog *dialog = m_dialog;
    m_dialog.clear();
    m_identity.reset();
    m_stack.remove(dialog);
    if (m_closedByUser)
        m_closedByUser();
}

} // namespace mavix
