/*
 * Stores what is presented over the library window and signals changes, except for the attached
 * flag, which has no change signal. The setters are independent: opening one presentation closes
 * no other, so several can be set at once. over() works its two flags out afresh from the stored
 * fields on every call, and clearForSignOut() goes through the setters so that observers hear of
 * what closes.
 */
#include "appcore/presentation.h"

#include "core/assignandnotify.h"

namespace mavix {

void Presentation::setFindOpen(bool open)
{
    assignAndNotify(this, m_findOpen, open, &Presentation::findOpenChanged);
}

void Presentation::setSaveDraft(const std::optional<SaveDraft> &draft)
{
    assignAndNotify(this, m_saveDraft, draft, &Presentation::saveDraftChanged);
}

void Presentation::setFolderPickerFor(const std::optional<ItemRef> &item)
{
    emit hoverReleased();
    assignAndNotify(this, m_folderPickerFor, item, &Presentation::folderPickerForChanged);
}

void Presentation::setNamingFolder(bool naming)
{
    assignAndNotify(this, m_namingFolder, naming, &Presentation::namingFolderChanged);
}

void Presentation::setActionsFor(const std::optional<ItemRef> &item)
{
    assignAndNotify(this, m_actionsFor, item, &Presentation::actionsForChanged);
}

void Presentation::setMenuFor(const std::optional<QString> &id)
{
    emit hoverReleased();
    assignAndNotify(this, m_menuFor, id, &Presentation::menuForChanged);
}

void Presentation::setMenuAttached(bool attached)
{
    emit hoverReleased();
    m_menuAttached = attached;
}

void Presentation::setItemMenuOpen(bool open)
{
    emit hoverReleased();
    assignAndNotify(this, m_itemMenuOpen, open, &Presentation::itemMenuOpenChanged);
}

void Presentation::setShowKeys(bool show)
{
    assignAndNotify(this, m_showKeys, show, &Presentation::showKeysChanged);
}

void Presentation::setToast(const std::optional<Toast> &toast)
{
    assignAndNotify(this, m_toast, toast, &Presentation::toastChanged);
}

void Presentation::setNamingDevice(const std::optional<SignInDevice> &device)
{
    assignAndNotify(this, m_namingDevice, device, &Presentation::namingDeviceChanged);
}

void Presentation::setSigningOut(bool signingOut)
{
    assignAndNotify(this, m_signingOut, signingOut, &Presentation::signingOutChanged);
}

PresentedOver Presentation::over() const
{
    PresentedOver over;
    over.find = m_findOpen;
    // An optional counts by being set, not by its content: a save draft with empty text still
    // gives window = true.
    over.window = m_saveDraft || m_folderPickerFor || m_showKeys || m_actionsFor || m_menuAttached
        || m_itemMenuOpen || m_namingFolder || m_namingDevice || m_signingOut;
    return over;
}

void Presentation::clearForSignOut()
{
    // Each change is signalled as its setter runs, so a directly connected slot can see a
    // half-emptied state. Afterwards over().window may still be true, for example while a save
    // draft is held.
    setFindOpen(false);
    setToast(std::nullopt);
    setMenuFor(std::nullopt);
    setMenuAttached(false);
    setItemMenuOpen(false);
    setActionsFor(std::nullopt);
    setFolderPickerFor(std::nullopt);
    setNamingFolder(false);
    setNamingFolderFor(std::nullopt);
    setSigningOut(false);
}

} // namespace mavix
