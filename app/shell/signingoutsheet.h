#pragma once

#include <QDialog>

namespace mavix {

// Shown over the window while a sign-out waits for the service (at most the app model's
// `signOutWait`): "Signing out…" with a busy bar. The user cannot close it; the model does, when
// the session has ended here.
class SigningOutSheet : public QDialog
{
    Q_OBJECT

public:
    static inline const QString signingOutText = QStringLiteral("Signing out…");

    explicit SigningOutSheet(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};

} // namespace mavix
