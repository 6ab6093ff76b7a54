/*
 * Fills a name alert with the texts, object names and length limit for a new folder, and turns its
 * confirmed signal into a call to the app model. The typed name is trimmed first, and the item
 * waiting to be filed, if any, goes along with it.
 */
#include "shell/newfolderalert.h"

#include "appcore/appmodel.h"
#include "core/typedtext.h"
#include "ui/mavixbutton.h"
#include "ui/mavixfield.h"

#include <QLineEdit>

namespace mavix {

NewFolderAlert::NewFolderAlert(AppModel &model, QWidget *parent)
    : NameAlert(QStringLiteral("New folder"), QStringLiteral("Name"), QStringLiteral("Make folder"),
                {}, parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("folder.new"));
    nameField()->setFieldID(QStringLiteral("folder.new.name"));
    // A longer name would be refused after the alert had closed, and lost with it.
    nameField()->lineEdit()->setMaxLength(Folder::nameLimit);
    cancelButton()->setObjectName(QStringLiteral("folder.new.cancel"));
    makeButton()->setObjectName(QStringLiteral("folder.new.make"));
    connect(this, &NameAlert::confirmed, this, &NewFolderAlert::makeFolder);
}

QString NewFolderAlert::trimmedName(const QString &name)
{
    return TypedText::trimmedOfBlanks(name);
}

void NewFolderAlert::makeFolder(const QString &typed)
{
    const QString name = trimmedName(typed);
    if (!name.isEmpty())
        m_model.createFolder(name, m_model.presentation().namingFolderFor());
    // Cleared after a blank name too, and only once createFolder() has been given the value.
    m_model.presentation().setNamingFolderFor(std::nullopt);
}

} // namespace mavix
