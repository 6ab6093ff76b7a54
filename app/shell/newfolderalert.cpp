#include "shell/newfolderalert.h"

#include "core/appmodel.h"
#include "core/typedtext.h"
#include "ui/mavixbutton.h"
#include "ui/mavixfield.h"
#include "ui/sheetframe.h"

#include <QVBoxLayout>

namespace mavix {

NewFolderAlert::NewFolderAlert(AppModel &model, QWidget *parent)
    : QDialog(parent)
    , m_model(model)
    , m_name(new MavixField(QStringLiteral("Name")))
    , m_cancel(new MavixButton(QStringLiteral("Cancel"), MavixButton::Kind::Secondary))
    , m_make(new MavixButton(QStringLiteral("Make folder"), MavixButton::Kind::Primary))
{
    setObjectName(QStringLiteral("folder.new"));
    setWindowTitle(QStringLiteral("New folder"));
    setMinimumWidth(minimumWidth);
    m_name->setFieldID(QStringLiteral("folder.new.name"));
    m_cancel->setObjectName(QStringLiteral("folder.new.cancel"));
    m_make->setObjectName(QStringLiteral("folder.new.make"));

    auto *frame = new SheetFrame(windowTitle());
    frame->setContent(m_name);
    frame->addFooterItem(m_cancel);
    frame->addFooterItem(m_make);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);

    connect(m_cancel, &MavixButton::clicked, this, &QDialog::reject);
    connect(m_make, &MavixButton::clicked, this, &NewFolderAlert::makeFolder);
    connect(m_name, &MavixField::submitted, this, &NewFolderAlert::makeFolder);
}

QString NewFolderAlert::trimmedName(const QString &name)
{
    return TypedText::trimmedOfBlanks(name);
}

void NewFolderAlert::makeFolder()
{
    const QString name = trimmedName(m_name->text());
    if (!name.isEmpty())
        m_model.createFolder(name, m_model.namingFolderFor());
    m_model.setNamingFolderFor(std::nullopt);
    accept();
}

void NewFolderAlert::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_name->setFocused(true);
}

} // namespace mavix
