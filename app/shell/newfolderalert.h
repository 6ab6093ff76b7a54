#pragma once

#include "ui/namealert.h"

namespace mavix {

class AppModel;

// The alert that asks for the name of a new top-level folder: a "Name" field, "Cancel" and
// "Make folder". A name left blank makes nothing. The folder is made by the app model, which
// also files the item of `namingFolderFor` into it, when there is one.
class NewFolderAlert : public NameAlert
{
    Q_OBJECT

public:
    explicit NewFolderAlert(AppModel &model, QWidget *parent = nullptr);

    // The name without the blanks around it (spaces, tabs; line breaks stay).
    static QString trimmedName(const QString &name);

    MavixButton *makeButton() const { return confirmButton(); }

private:
    // "Make folder": starts the folder's creation when the name is not blank; the alert closes.
    void makeFolder(const QString &typed);

    AppModel &m_model;
};

} // namespace mavix
