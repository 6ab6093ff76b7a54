#include "shell/presentedsheet.h"

#include <QDialog>

namespace mavix {

PresentedSheet::PresentedSheet(QWidget *host, std::function<void()> closedByUser)
    : QObject(host)
    , m_host(host)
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
    QDialog *dialog = make(m_host);
    if (!dialog)
        return;
    m_dialog = dialog;
    m_identity = identity;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QDialog::finished, this, &PresentedSheet::finished);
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
}

void PresentedSheet::finished()
{
    if (!m_dialog || sender() != m_dialog)
        return;
    m_dialog.clear();
    m_identity.reset();
    if (m_closedByUser)
        m_closedByUser();
}

} // namespace mavix
