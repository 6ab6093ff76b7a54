#pragma once

#include <QDialog>

namespace mavix {

class MavixButton;
class MavixField;

// A small alert that asks for a name: a title over one field, "Cancel" (Escape) and a
// confirming button (Return). The field opens holding `name` and takes the keyboard focus.
// Confirming reports the field's text as typed and closes; the caller decides what it means.
class NameAlert : public QDialog
{
    Q_OBJECT

public:
    static constexpr int minimumWidth = 340;

    NameAlert(const QString &title, const QString &fieldTitle, const QString &confirmText,
              const QString &name = {}, QWidget *parent = nullptr);

    MavixField *nameField() const { return m_name; }
    MavixButton *cancelButton() const { return m_cancel; }
    MavixButton *confirmButton() const { return m_confirm; }

    // The confirming button and Return: reports the name, then closes (accepted).
    void confirm();

signals:
    void confirmed(const QString &name);

protected:
    void showEvent(QShowEvent *event) override;

private:
    MavixField *m_name;
    MavixButton *m_cancel;
    MavixButton *m_confirm;
};

} // namespace mavix
