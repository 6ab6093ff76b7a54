#pragma once

#include "appcore/itemref.h"
#include "client/devicerecords.h"

#include <QWidget>

class QDialog;
class QStackedWidget;

namespace mavix {

class AppModel;
class PresentedSheet;
class SheetStack;
class ToastView;

// The content of the main window. It shows the sign-in while signed out and the library
// otherwise, following `signedIn` live, and a word that it waits while the keyring has not
// answered the session's first read (`awaitingKeyring`); starts the account load when first shown
// and on every change of `signedIn`; and hosts the window's sheets (save, folder picker, keyboard
// shortcuts, device naming, signing out), the item actions dialog, the new-folder alert and the
// toast, each shown while its app-model field holds a value and clearing that field when the
// user closes it. Sheets stack in the order they come (SheetStack): the top one has the keyboard,
// and when the last closes the library's page gets it back.
//
// The faces and the sheets of other areas are made in one place each (the make… functions
// below), so their own views go in with a one-line change.
class RootView : public QWidget
{
    Q_OBJECT

public:
    explicit RootView(AppModel &model, QWidget *parent = nullptr);
    ~RootView() override;

    AppModel &model() const { return m_model; }
    // The face on screen: the sign-in, the library or the wait for the keyring.
    QWidget *face() const;
    QStackedWidget *stack() const { return m_stack; }
    ToastView *toast() const { return m_toast; }

    // The sheets on screen, or none.
    QDialog *saveSheet() const;
    QDialog *folderPickerSheet() const;
    QDialog *keysSheet() const;
    QDialog *deviceNamingSheet() const;
    QDialog *actionsDialog() const;
    QDialog *newFolderAlert() const;
    QDialog *signingOutSheet() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // --- The views other areas provide ---
    QWidget *makeSignedOutView();
    QWidget *makeSignedInView();
    QDialog *makeDeviceNamingSheet(const SignInDevice &device, QWidget *host);
    QDialog *makeFolderPickerSheet(const ItemRef &item, QWidget *host);

    enum class Face { awaitingKeyring, signedOut, signedIn };
    Face faceCalledFor() const;
    void showFace();
    void signedInChanged();
    void presentSheets();
    void sheetsClosed();

    AppModel &m_model;
    QStackedWidget *m_stack;
    bool m_shownOnce = false;
    Face m_face = Face::signedOut;
    SheetStack *m_sheets;
    PresentedSheet *m_save;
    PresentedSheet *m_folderPicker;
    PresentedSheet *m_keys;
    PresentedSheet *m_deviceNaming;
    PresentedSheet *m_actions;
    PresentedSheet *m_newFolder;
    PresentedSheet *m_signingOut;
    ToastView *m_toast;
};

} // namespace mavix
