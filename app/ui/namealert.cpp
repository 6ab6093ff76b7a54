/*
 * Assembles a window-modal dialog from a framed field and two buttons. The confirming button and
 * the field's submitted signal share one path through confirm, while Cancel goes straight to
 * reject.
 */
#include "ui/namealert.h"

#include "ui/mavixbutton.h"
#include "ui/mavixfield.h"
#include "ui/sheetframe.h"

#include <QVBoxLayout>

namespace mavix {

NameAlert::NameAlert(const QString &title, const QString &fieldTitle, const QString &confirmText,
                     const QString &name, QWidget *parent)
    : QDialog(parent)
    , m_name(new MavixField(fieldTitle))
    , m_cancel(new MavixButton(QStringLiteral("Cancel"), MavixButton::Kind::Secondary))
    , m_confirm(new MavixButton(confirmText, MavixButton::Kind::Primary))
{
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setMinimumWidth(minimumWidth);
    m_name->setText(name);
    m_name->setAccessibleName(fieldTitle);

    auto *frame = new SheetFrame(title);
    frame->setContent(m_name);
    frame->addFooterItem(m_cancel);
    frame->addFooterItem(m_confirm);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);

    connect(m_cancel, &MavixButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &MavixButton::clicked, this, &NameAlert::confirm);
    connect(m_name, &MavixField::submitted, this, &NameAlert::confirm);
}

void NameAlert::confirm()
{
    // Emitted before accept, so directly connected receivers have the name before the dialog
    // finishes. The text goes out unchecked, even when empty.
    emit confirmed(m_name->text());
    accept();
}

void NameAlert::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Done on show events rather than in the constructor, so a dialog that is shown again also
    // starts in its field.
    m_name->setFocused(true);
}

} // namespace mavix
