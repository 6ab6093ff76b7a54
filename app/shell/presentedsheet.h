#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace mavix {

// One window-modal sheet that the root view shows for a value of the app model. The value's
// identity decides whether the sheet on screen still stands for it: a new identity replaces the
// sheet, the same one leaves it alone. A sheet the user closes calls `closedByUser` (which
// writes none or false back to the model); a sheet the model withdraws closes without it.
class PresentedSheet : public QObject
{
    Q_OBJECT

public:
    using Factory = std::function<QDialog *(QWidget *host)>;

    PresentedSheet(QWidget *host, std::function<void()> closedByUser);
    ~PresentedSheet() override;

    // Shows the sheet that `make` builds, unless one for the same identity is up. A factory
    // that builds nothing leaves the slot empty.
    void present(const QString &identity, const Factory &make);
    // Closes the sheet on screen without writing anything back.
    void withdraw();

    QDialog *dialog() const { return m_dialog; }
    const std::optional<QString> &identity() const { return m_identity; }

private:
    void finished();

    QWidget *m_host;
    std::function<void()> m_closedByUser;
    QPointer<QDialog> m_dialog;
    std::optional<QString> m_identity;
};

} // namespace mavix
