#pragma once

#include "appcore/itemref.h"
#include "appcore/presentedover.h"
#include "appcore/savedraft.h"
#include "appcore/toast.h"
#include "client/devicerecords.h"

#include <QObject>

#include <optional>

namespace mavix {

// What is presented over the library window: the find palette, the sheets and dialogs, the row
// and item menus and the toast. Observers hear only of a real change; `hoverReleased` follows
// every store of a menu or the folder picker. Owned by the app model, which empties it of one
// account's presentations on sign-out.
class Presentation : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool findOpen READ findOpen WRITE setFindOpen NOTIFY findOpenChanged)
    Q_PROPERTY(std::optional<mavix::SaveDraft> saveDraft READ saveDraft WRITE setSaveDraft NOTIFY
                   saveDraftChanged)
    Q_PROPERTY(std::optional<mavix::ItemRef> folderPickerFor READ folderPickerFor WRITE
                   setFolderPickerFor NOTIFY folderPickerForChanged)
    Q_PROPERTY(bool namingFolder READ namingFolder WRITE setNamingFolder NOTIFY namingFolderChanged)
    Q_PROPERTY(std::optional<mavix::ItemRef> actionsFor READ actionsFor WRITE setActionsFor NOTIFY
                   actionsForChanged)
    Q_PROPERTY(std::optional<QString> menuFor READ menuFor WRITE setMenuFor NOTIFY menuForChanged)
    Q_PROPERTY(bool itemMenuOpen READ itemMenuOpen WRITE setItemMenuOpen NOTIFY itemMenuOpenChanged)
    Q_PROPERTY(bool showKeys READ showKeys WRITE setShowKeys NOTIFY showKeysChanged)
    Q_PROPERTY(std::optional<mavix::Toast> toast READ toast WRITE setToast NOTIFY toastChanged)
    Q_PROPERTY(std::optional<mavix::SignInDevice> namingDevice READ namingDevice WRITE
                   setNamingDevice NOTIFY namingDeviceChanged)
    Q_PROPERTY(bool signingOut READ signingOut WRITE setSigningOut NOTIFY signingOutChanged)

public:
    using QObject::QObject;

    bool findOpen() const { return m_findOpen; }
    void setFindOpen(bool open);
    // The save sheet's text; it survives a sign-out, so a failed save can be shown again.
    const std::optional<SaveDraft> &saveDraft() const { return m_saveDraft; }
    void setSaveDraft(const std::optional<SaveDraft> &draft);
    const std::optional<ItemRef> &folderPickerFor() const { return m_folderPickerFor; }
    void setFolderPickerFor(const std::optional<ItemRef> &item);
    // The new-folder alert, and the item it files into the new folder.
    bool namingFolder() const { return m_namingFolder; }
    void setNamingFolder(bool naming);
    const std::optional<ItemRef> &namingFolderFor() const { return m_namingFolderFor; }
    void setNamingFolderFor(const std::optional<ItemRef> &item) { m_namingFolderFor = item; }
    const std::optional<ItemRef> &actionsFor() const { return m_actionsFor; }
    void setActionsFor(const std::optional<ItemRef> &item);
    // The row whose menu is asked for, and whether a row put it on screen.
    const std::optional<QString> &menuFor() const { return m_menuFor; }
    void setMenuFor(const std::optional<QString> &id);
    bool menuAttached() const { return m_menuAttached; }
    void setMenuAttached(bool attached);
    bool itemMenuOpen() const { return m_itemMenuOpen; }
    void setItemMenuOpen(bool open);
    bool showKeys() const { return m_showKeys; }
    void setShowKeys(bool show);
    const std::optional<Toast> &toast() const { return m_toast; }
    void setToast(const std::optional<Toast> &toast);
    const std::optional<SignInDevice> &namingDevice() const { return m_namingDevice; }
    void setNamingDevice(const std::optional<SignInDevice> &device);
    // A sign-out is waiting for the service; the window shows it and takes no input meanwhile.
    bool signingOut() const { return m_signingOut; }
    void setSigningOut(bool signingOut);

    // What of it is over the window (PresentedOver says who waits for which part).
    PresentedOver over() const;

    // Closes what belongs to one account: find, the toast, the menus, the actions dialog, the
    // folder picker, the new-folder alert and the sign-out's wait. The save sheet's draft (its
    // owner decides at the next sign-in), the keys sheet and the device name sheet stay.
    void clearForSignOut();

signals:
    void findOpenChanged();
    void saveDraftChanged();
    void folderPickerForChanged();
    void namingFolderChanged();
    void actionsForChanged();
    void menuForChanged();
    void itemMenuOpenChanged();
    void showKeysChanged();
    void toastChanged();
    void namingDeviceChanged();
    void signingOutChanged();
    // A menu or the folder picker was stored (changed or not): the row under the pointer no
    // longer counts as pointed at.
    void hoverReleased();

private:
    bool m_findOpen = false;
    std::optional<SaveDraft> m_saveDraft;
    std::optional<ItemRef> m_folderPickerFor;
    bool m_namingFolder = false;
    std::optional<ItemRef> m_namingFolderFor;
    std::optional<ItemRef> m_actionsFor;
    std::optional<QString> m_menuFor;
    bool m_menuAttached = false;
    bool m_itemMenuOpen = false;
    bool m_showKeys = false;
    std::optional<Toast> m_toast;
    std::optional<SignInDevice> m_namingDevice;
    bool m_signingOut = false;
};

} // namespace mavix
