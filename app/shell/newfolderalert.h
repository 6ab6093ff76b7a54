#pragma once

#include <QDialog>

namespace mavix {

class AppModel;
class MavixButton;
class MavixField;

// The alert that asks for the name of a new top-level folder: a "Name" field, "Cancel" and
// "Make folder". A name left blank makes nothing. The folder is made by the app model, which
// also files the item of `namingFolderFor` into it, when there is one.
class NewFolderAlert : public QDialog
{
    Q_OBJECT

public:
    static constexpr int minimumWidth = 340;

    explicit NewFolderAlert(AppModel &model, QWidget *parent = nullptr);

    // The name without the blanks around it (spaces, tabs; line breaks stay).
    static QString trimmedName(const QString &name);

    MavixField *nameField() const { return m_name; }
    MavixButton *cancelButton() const { return m_cancel; }
    MavixButton *makeButton() const { return m_make; }

    // "Make folder": starts the folder's creation when the name is not blank, then closes.
    void makeFolder();

protected:
    void showEvent(QShowEvent *event) override;

private:
    AppModel &m_model;
    MavixField *m_name;
    MavixButton *m_cancel;
    MavixButton *m_make;
};

} // namespace mavix
