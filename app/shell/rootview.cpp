#include "shell/rootview.h"

#include "account/devicenameview.h"
#include "account/signinview.h"
#include "appcore/appmodel.h"
#include "find/saveview.h"
#include "item/folderpicker.h"
#include "shell/actionsdialog.h"
#include "shell/keyringwaitview.h"
#include "shell/keysview.h"
#include "shell/libraryshell.h"
#include "shell/newfolderalert.h"
#include "shell/presentedsheet.h"
#include "shell/signingoutsheet.h"
#include "shell/toastview.h"
#include "ui/textediting.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace mavix {

RootView::RootView(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_stack(new QStackedWidget)
{
    setObjectName(QStringLiteral("root"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stack);

    m_sheets = new SheetStack(this);
    m_save = new PresentedSheet(*m_sheets,
                                [this] { m_model.presentation().setSaveDraft(std::nullopt); });
    m_folderPicker = new PresentedSheet(
        *m_sheets, [this] { m_model.presentation().setFolderPickerFor(std::nullopt); });
    m_keys = new PresentedSheet(*m_sheets, [this] { m_model.presentation().setShowKeys(false); });
    m_deviceNaming = new PresentedSheet(
        *m_sheets, [this] { m_model.presentation().setNamingDevice(std::nullopt); });
    m_actions = new PresentedSheet(*m_sheets,
                                   [this] { m_model.presentation().setActionsFor(std::nullopt); });
    // An item left waiting for a folder would go into the next folder made from the sidebar.
    m_newFolder = new PresentedSheet(*m_sheets, [this] {
        m_model.presentation().setNamingFolder(false);
        m_model.presentation().setNamingFolderFor(std::nullopt);
    });
    // The user cannot close it: the model does when the session has ended.
    m_signingOut = new PresentedSheet(*m_sheets, {});
    connect(m_sheets, &SheetStack::emptied, this, &RootView::sheetsClosed);
    m_toast = new ToastView(m_model, this);

    // What the model needs of the desktop and does to widgets goes through here.
    connect(&m_model, &AppModel::textEditingEnded, this, [] { endTextEditing(); });

    connect(&m_model, &AppModel::signedInChanged, this, &RootView::signedInChanged);
    connect(&m_model, &AppModel::awaitingKeyringChanged, this, [this] {
        if (faceCalledFor() != m_face)
            showFace();
    });
    for (auto changed : {&Presentation::saveDraftChanged, &Presentation::folderPickerForChanged,
                         &Presentation::showKeysChanged, &Presentation::namingDeviceChanged,
                         &Presentation::actionsForChanged, &Presentation::namingFolderChanged,
                         &Presentation::signingOutChanged})
        connect(&m_model.presentation(), changed, this, &RootView::presentSheets);

    showFace();
}

RootView::~RootView() = default;

QWidget *RootView::face() const
{
    return m_stack->currentWidget();
}

QDialog *RootView::saveSheet() const
{
    return m_save->dialog();
}

QDialog *RootView::folderPickerSheet() const
{
    return m_folderPicker->dialog();
}

QDialog *RootView::keysSheet() const
{
    return m_keys->dialog();
}

QDialog *RootView::deviceNamingSheet() const
{
    return m_deviceNaming->dialog();
}

QDialog *RootView::actionsDialog() const
{
    return m_actions->dialog();
}

QDialog *RootView::newFolderAlert() const
{
    return m_newFolder->dialog();
}

QDialog *RootView::signingOutSheet() const
{
    return m_signingOut->dialog();
}

// --- The views other areas provide ---

QWidget *RootView::makeSignedOutView()
{
    auto *face = new SignInView(m_model);
    face->setObjectName(QStringLiteral("root.signedOut"));
    return face;
}

QWidget *RootView::makeSignedInView()
{
    auto *shell = new LibraryShell(m_model);
    shell->setObjectName(QStringLiteral("root.signedIn"));
    return shell;
}

QDialog *RootView::makeDeviceNamingSheet(const SignInDevice &device, QWidget *host)
{
    return new DeviceNameView(m_model, device, host);
}

QDialog *RootView::makeFolderPickerSheet(const ItemRef &item, QWidget *host)
{
    return new FolderPicker(m_model, item, host);
}

// --- Faces and sheets ---

RootView::Face RootView::faceCalledFor() const
{
    if (m_model.awaitingKeyring())
        return Face::awaitingKeyring;
    return m_model.signedIn() ? Face::signedIn : Face::signedOut;
}

// A face is made afresh on every change, so nothing of one session stays for the next.
void RootView::showFace()
{
    m_face = faceCalledFor();
    QWidget *previous = m_stack->currentWidget();
    QWidget *next = nullptr;
    switch (m_face) {
    case Face::awaitingKeyring:
        next = new KeyringWaitView;
        next->setObjectName(QStringLiteral("root.waiting"));
        break;
    case Face::signedOut:
        next = makeSignedOutView();
        break;
    case Face::signedIn:
        next = makeSignedInView();
        break;
    }
    m_stack->addWidget(next);
    m_stack->setCurrentWidget(next);
    m_toast->raise();
    if (previous) {
        m_stack->removeWidget(previous);
        previous->deleteLater();
    }
}

void RootView::signedInChanged()
{
    if (faceCalledFor() != m_face)
        showFace();
    presentSheets();
    if (m_shownOnce)
        m_model.loadSession();
}

void RootView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // This platform always lays the window out side by side.
    m_model.layout().setCompact(false);
    m_model.loadSession();
    presentSheets();
}

void RootView::presentSheets()
{
    if (!m_shownOnce)
        return;
    // One pass presents in this order, each new sheet over those already up: the naming that
    // follows a sign-in under a draft kept from before it.
    if (const std::optional<SignInDevice> &device = m_model.presentation().namingDevice())
        m_deviceNaming->present(device->id(), [this, device = *device](QWidget *host) {
            return makeDeviceNamingSheet(device, host);
        });
    else
        m_deviceNaming->withdraw();

    // The save sheet waits through a sign-out with its draft and comes back after the next
    // sign-in (the model keeps the draft only when the same account signs in).
    const std::optional<SaveDraft> &draft = m_model.presentation().saveDraft();
    if (draft && m_model.signedIn())
        m_save->present(draft->id.toString(), [this, draft = *draft](QWidget *host) {
            return new SaveView(m_model, draft, host);
        });
    else
        m_save->withdraw();

    if (const std::optional<ItemRef> &item = m_model.presentation().folderPickerFor())
        m_folderPicker->present(item->id, [this, item = *item](QWidget *host) {
            return makeFolderPickerSheet(item, host);
        });
    else
        m_folderPicker->withdraw();

    if (m_model.presentation().showKeys())
        m_keys->present(QStringLiteral("keys"), [](QWidget *host) { return new KeysView(host); });
    else
        m_keys->withdraw();

    if (const std::optional<ItemRef> &item = m_model.presentation().actionsFor())
        m_actions->present(item->id, [this, item = *item](QWidget *host) {
            return new ActionsDialog(m_model, item, host);
        });
    else
        m_actions->withdraw();

    if (m_model.presentation().namingFolder())
        m_newFolder->present(QStringLiteral("new folder"),
                             [this](QWidget *host) { return new NewFolderAlert(m_model, host); });
    else
        m_newFolder->withdraw();

    if (m_model.presentation().signingOut())
        m_signingOut->present(QStringLiteral("signing out"),
                              [](QWidget *host) { return new SigningOutSheet(host); });
    else
        m_signingOut->withdraw();
}

// The window's keyboard goes back to the library when the last sheet has closed and nothing of
// it holds the focus: otherwise the window's first control (the sidebar's "+ Add") would take
// it, and Space there opens the save sheet.
void RootView::sheetsClosed()
{
    auto *library = qobject_cast<LibraryShell *>(face());
    if (!library)
        return;
    const QWidget *focus = window()->focusWidget();
    if (!focus || !focus->isVisible() || !library->isAncestorOf(focus))
        library->takeKeyboard();
}

} // namespace mavix
