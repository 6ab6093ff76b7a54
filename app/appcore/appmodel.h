#pragma once

#include "appcore/desktophooks.h"
#include "appcore/itemref.h"
#include "appcore/noteedit.h"
#include "appcore/pane.h"
#include "appcore/presentation.h"
#include "appcore/reply.h"
#include "appcore/savedraft.h"
#include "appcore/sessionguard.h"
#include "appcore/sessionwatch.h"
#include "appcore/sidebaritem.h"
#include "appcore/toast.h"
#include "appcore/windowlayout.h"
#include "client/cache.h"
#include "client/cacheowner.h"
#include "client/devicerecords.h"
#include "client/keyringtimeout.h"
#include "client/sessionstore.h"
#include "core/clock.h"
#include "records/browserow.h"
#include "records/deeplink.h"
#include "records/folder.h"
#include "records/itemdetail.h"
#include "records/me.h"
#include "records/place.h"
#include "records/saveresult.h"
#include "records/savesurface.h"
#include "records/sidebar.h"
#include "records/viewid.h"
#include "state/countdelta.h"
#include "state/counteditlog.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <type_traits>

namespace mavix {

class APIClient;
class DeviceIDStoring;
class FeaturesPrefs;
class InsightsModel;
class ItemStore;
class MemoryFallbackSessionStore;
class ListModel;
class PlanModel;
class RecheckGate;
class SearchModel;
class SessionStoring;
class Settings;
class SidebarCursor;
class SidebarState;
namespace test {
struct AppModelSeed;
}

// What the app model builds on. The program passes the keychain stores, the user's settings
// file and the compiled-in origin; tests pass memory stores, memory settings, a manual clock
// and a local origin.
struct AppModelSetup
{
    QUrl origin; // the service's origin; also the web origin that links are read against
    // A session the store refuses is kept in memory for the life of the model.
    std::shared_ptr<SessionStoring> sessionStore;
    std::shared_ptr<DeviceIDStoring> deviceStore;
    std::optional<QString> cacheBase; // none: the folder every program of the user shares
    std::shared_ptr<Clock> clock; // what timers sleep on; none: Clock::steady()
    std::function<QDateTime()> now; // the date ages are judged by; none: the system's
    RecheckGate *gate = nullptr; // the re-ask budget; none: RecheckGate::shared()
    KeyringLimit keyringLimit; // how long the session and device stores may take
    // A request that moves no data for this long fails as timed out.
    std::chrono::milliseconds requestTimeout = std::chrono::seconds(60);
    DesktopHooks desktop;
};

// The application's single state object: it owns the service client, the cache and every
// library model, the navigation and selection state, what is presented over the window
// (presentation(): the sheets, menus and toasts) and the window layout that survives a restart
// (layout()). Views draw its fields and call its operations.
//
// Observed fields are Qt properties that notify only on a real change; the side effects of a
// setter (writing a layout setting, clearing the hovered row, moving the focus pane) run on
// every store. Plain fields are public members that nobody watches.
//
// Operations are spread over source files by concern: construction and the fields here
// (appmodel.cpp), navigation and links (appmodelnavigation.cpp), the per-view lists
// (appmodellists.cpp), session loads and sign-out (appmodelsession.cpp), items, menus and
// toasts (appmodelitems.cpp), the sidebar's lines and keys (appmodelsidebar.cpp), saving and
// sign-in (appmodelsave.cpp), optimistic state and read edits (appmodeledits.cpp), folder edits
// and visits (appmodelfolders.cpp), an item's notes (appmodelnotes.cpp), single keys
// (appmodelkeys.cpp), the account and its devices (appmodelaccount.cpp).
//
// Lives on the GUI thread. Work it starts checks its session token (session()) after every
// wait, so nothing begun before a sign-out writes anything after it.
class AppModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY signedInChanged)
    Q_PROPERTY(bool awaitingKeyring READ awaitingKeyring NOTIFY awaitingKeyringChanged)
    Q_PROPERTY(std::optional<mavix::Me> me READ me NOTIFY meChanged)
    Q_PROPERTY(std::optional<mavix::Sidebar> sidebar READ sidebar NOTIFY sidebarChanged)
    Q_PROPERTY(QList<mavix::Folder> folders READ folders NOTIFY foldersChanged)
    Q_PROPERTY(std::optional<mavix::Place> place READ place NOTIFY placeChanged)
    Q_PROPERTY(
        std::optional<QString> homeYear READ homeYear WRITE setHomeYear NOTIFY homeYearChanged)
    Q_PROPERTY(QStringList itemPath READ itemPath NOTIFY itemPathChanged)
    Q_PROPERTY(std::optional<mavix::ItemRef> openItem READ openItem WRITE setOpenItem NOTIFY
                   openItemChanged)
    Q_PROPERTY(QSet<QString> typingSources READ typingSources NOTIFY typingSourcesChanged)
    Q_PROPERTY(mavix::Pane pane READ pane WRITE setPane NOTIFY paneChanged)

public:
    // Texts the model shows.
    static inline const QString rereadToastText = QStringLiteral("Reading the page again");
    static inline const QString emptySaveMessage = QStringLiteral("Paste a link or type some text");
    static inline const QString savedNewText
        = QStringLiteral("Added. The librarian will read it in a moment.");
    static inline const QString savedAgainText
        = QStringLiteral("Already in your library, added again.");
    static QString folderMadeText(const QString &name) { return "Folder " + name + " made"; }
    static QString addedToFolderText(const QString &name) { return "Added to " + name; }
    static inline const QString markedReadText = QStringLiteral("Marked as read");
    static inline const QString markedUnreadText = QStringLiteral("Marked as unread");
    static QString deviceMergedText(const QString &name) { return "This is " + name + " again"; }
    // The toast of a web address that no browser took.
    static QString noBrowserText(const QUrl &url)
    {
        return "Couldn't open a web browser for " + url.host() + ".";
    }
    static inline const QString offlineCopyClearedText = QStringLiteral("Offline copy cleared");
    // A sign-out whose service did not take the news within `signOutWait`.
    static inline const QString signedOutUntoldText = QStringLiteral(
        "Signed out on this computer. The server couldn't be told, so the session there ends on "
        "its own.");

    // An item's states as the service names them, and the toast that confirms a move into each.
    static inline const QString activeState = QStringLiteral("active");
    static inline const QString archivedState = QStringLiteral("archived");
    static inline const QString trashedState = QStringLiteral("trashed");
    static inline const QString archivedText = QStringLiteral("Archived");
    static inline const QString restoredText = QStringLiteral("Restored");
    static inline const QString trashedText = QStringLiteral("Moved to trash");

    // Waits and ages, in the model's clock and dates.
    static constexpr Clock::Duration toastTime = std::chrono::seconds(3);
    static constexpr Clock::Duration undoToastTime = std::chrono::seconds(5);
    static constexpr Clock::Duration rowMenuWait = std::chrono::milliseconds(600);
    static constexpr Clock::Duration sidebarCursorDelay = std::chrono::milliseconds(160);
    static constexpr Clock::Duration listFilterDelay = std::chrono::milliseconds(250);
    static constexpr double activeRefreshAge = 300; // seconds
    // How long a sign-out waits for the service before it ends the session here alone.
    static constexpr double signOutWait = 5; // seconds
    // How long the second key after "g" is awaited.
    static constexpr Clock::Duration goPrefixWait = std::chrono::milliseconds(1500);
    // How long construction waits for the session's first read before the window shows
    // waiting for the keyring instead: short enough that nobody sees an empty screen.
    static constexpr std::chrono::milliseconds firstReadGlance {100};

    // Builds the client, the cache and every model, reads the layout settings, installs the
    // deep-link handler and handles a parked link. Sends nothing. The settings must outlive
    // the model.
    AppModel(AppModelSetup setup, Settings &settings, QObject *parent = nullptr);
    ~AppModel() override;

    // --- Owned services and models ---
    APIClient &api() const { return *m_api; }
    const Cache &cache() const { return m_cache; }
    SearchModel &search() const { return *m_search; }
    ItemStore &items() const { return *m_items; }
    InsightsModel &insights() const { return *m_insights; }
    PlanModel &plan() const { return *m_plan; }
    FeaturesPrefs &features() const { return *m_features; }
    SidebarState &sidebarState() const { return *m_sidebarState; }
    // What is presented over the window: find, the sheets and dialogs, the menus, the toast.
    Presentation &presentation() const { return *m_presentation; }
    // The window's columns and their sizes, kept in the settings.
    WindowLayout &layout() const { return *m_layout; }
    // The keyboard cursor over the sidebar, made on first use.
    SidebarCursor &sidebarCursor();
    const DesktopHooks &desktop() const { return m_desktop; }
    // Ended by every sign-out: work that talks to the service takes a token when it starts and
    // writes nothing once the token is no longer current.
    const SessionGuard &session() const { return m_session; }
    const QUrl &origin() const { return m_origin; }
    // Where the service's web pages live (plan, settings, help): the build's MAVIX_WEB_URL when
    // set, else the service's origin.
    QUrl webOrigin() const;
    // A page of the web origin: `path` appended to the origin's path as one more component.
    QUrl webPage(const QString &path) const;
    // What the model's timers sleep on; views time their own short delays on it too.
    const std::shared_ptr<Clock> &clock() const { return m_clock; }
    // The date that ages and days are judged by.
    QDateTime now() const;

    // --- Observed fields ---
    bool signedIn() const { return m_signedIn; }
    // The session's first read has not answered yet (signedIn() is false meanwhile); it ends
    // with the answer or with the keyring's time limit, which starts signed in.
    bool awaitingKeyring() const { return m_awaitingKeyring; }
    const std::optional<Me> &me() const { return m_me; }
    const std::optional<Sidebar> &sidebar() const { return m_sidebar; }
    const QList<Folder> &folders() const { return m_folders; }
    // A change closes the item pages, the row menu and the year page and refreshes the new
    // view's list when it is stale.
    const std::optional<Place> &place() const { return m_place; }
    const std::optional<QString> &homeYear() const { return m_homeYear; }
    void setHomeYear(const std::optional<QString> &year);
    // Opening the first page or closing the last closes the menus and moves the focus pane.
    const QStringList &itemPath() const { return m_itemPath; }
    const std::optional<ItemRef> &openItem() const { return m_openItem; }
    void setOpenItem(const std::optional<ItemRef> &item);
    const QSet<QString> &typingSources() const { return m_typingSources; }
    // Adds or removes a focused text input; observers hear of every call.
    void setTyping(const QString &source, bool on);
    // setTyping for a text input that may outlive the model (a TypingSource's setter).
    std::function<void(const QString &source, bool on)> typingSetter();
    // Entering the sidebar puts the sidebar cursor on the current place.
    Pane pane() const { return m_pane; }
    void setPane(Pane pane);
    bool goPrefix() const { return m_goPrefix; }
    // Stops waiting for the key after "g", and its timer.
    void endGoPrefix();

    // --- Requests to the views: each emits its signal ---
    // Asks the preview pane to scroll one step down (1) or up (-1).
    void requestPreviewScroll(int direction) { emit previewScrollRequested(direction); }
    // Asks the item page's add-note field to take the keyboard, now or once the page shows.
    void requestNoteFocus() { emit noteFocusRequested(); }
    // Asks the list's filter field to take the keyboard.
    void requestListFilterFocus() { emit listFilterFocusRequested(); }

    // --- Plain fields: nobody watches them ---
    std::optional<QString> hoveredRow;
    // How far Page Down (direction 1) and Page Up (-1) move the list's selection and the
    // sidebar's cursor: the rows or stops of a page, measured by the view on screen (1 without).
    using PageMeasure = std::function<int(int direction)>;
    PageMeasure listPage;
    PageMeasure sidebarPage;

    // --- Navigation and links (appmodelnavigation.cpp) ---
    void go(const Place &target);
    std::optional<ViewID> currentView() const;
    void openYear(const QString &year);
    void showYear(const QString &year);
    // The item that item commands and keys act on.
    std::optional<ItemRef> currentItem();
    // Whether an item is shown as a page (the open item, or the last of the item path).
    bool itemPageOpen() const;
    // Like currentItem(), but a row under the pointer wins.
    std::optional<ItemRef> pointedItem();
    // The first loaded row with the id: the current view's list first, then every list.
    std::optional<BrowseRow> row(const QString &id);
    QString title(const Place &place) const;
    void handleLink(const DeepLink &link);

    // --- The per-view lists (appmodellists.cpp) ---
    // The view's list model, made on first use; lives until sign-out or sign-in.
    ListModel &list(const ViewID &view);
    // The list models made so far.
    // The loaded lists in one fixed order: by view case as ViewID declares them (Everything,
    // Recently added, ..., Trash, then lists, topics, ...), then by id and path.
    QList<ListModel *> lists() const;

    // --- Session loads and sign-out (appmodelsession.cpp) ---
    QCoro::Task<> loadSession();
    // Reloads what the window shows, as the Reload command: the shown list (on Home the
    // insights, Recently added and Recently viewed), the sidebar and the folders.
    QCoro::Task<> reload();
    void refreshStale();
    void signOut();

    // --- Items, menus, toasts, going back (appmodelitems.cpp) ---
    void open(const QString &itemID);
    // The service counted a load of the item as the user viewing it (an item page's first
    // load): the Recently viewed lists load again when next shown, and the sidebar's count takes
    // the item once a session (at once from a row that tells it was not viewed, else by loading
    // the sidebar).
    void viewedAtService(const QString &itemID);
    void openItemMenu(const ItemRef &item);
    void reread(const QString &itemID);
    // The re-ask budget of automatic re-asks (the setup's, else RecheckGate::shared()).
    RecheckGate &gate() const;
    void showToast(const Toast &toast);
    void showError(const std::exception_ptr &error);
    void showError(const std::exception &error);
    // Follows a time-out's text while the service is asked what became of the change: the
    // request may have been taken though no answer came.
    static inline const QString mayHaveGoneThroughText
        = QStringLiteral("It may have gone through all the same.");
    void goBack();
    void stepPlace(int step);
    void findInCurrentList(bool scoped);

    // --- An item's notes (appmodelnotes.cpp) ---
    // What is typed for an item's notes lives here for the run of the session, so it survives
    // the page leaving the item; sign-out empties it. Each request checks the session after its
    // wait: an answer that comes after a sign-out writes nothing.
    static inline const QString noteAddedText = QStringLiteral("Note added");
    static inline const QString noteChangedText = QStringLiteral("Note changed");
    static inline const QString noteDeletedText = QStringLiteral("Note deleted");
    // The text a note is sent with: whitespace and line breaks cut from both ends.
    static QString noteToSend(const QString &text) { return text.trimmed(); }
    // Whether text is worth an Add or a Save: something is left to send.
    static bool canSubmitNote(const QString &text) { return !noteToSend(text).isEmpty(); }
    // Each item's new note, not sent yet; a failed add puts its text back ahead of anything
    // typed since.
    QString noteDraft(const QString &itemID) const { return m_noteDrafts.value(itemID); }
    void setNoteDraft(const QString &itemID, const QString &text);
    // Sends the item's draft as a new note (nothing for blank text). The draft empties first,
    // so two quick adds send one note. Taken: "Note added", then the item loads again. After a
    // time-out the item is loaded to see whether the note came: only when it did not (or the
    // item did not load) does the text go back.
    void addNote(const QString &itemID);
    // How many new notes of the item are on their way (notesSendingChanged).
    int notesSending(const QString &itemID) const { return m_notesSending.value(itemID); }
    // The item's open note editor, if any.
    std::optional<NoteEdit> noteEdit(const QString &itemID) const;
    // Opens the editor on the note with its text; an editor open on another note closes.
    void beginNoteEdit(const QString &itemID, const Note &note);
    void setNoteEditText(const QString &itemID, const QString &text);
    void cancelNoteEdit(const QString &itemID);
    // Sends the editor's text for the note: blank keeps the editor open, unchanged text closes
    // it without a request. The editor stays open, and takes typing, while the change is on its
    // way; once taken it closes unless more was typed meanwhile, which waits for the next save.
    void saveNoteEdit(const QString &itemID, const Note &note);
    // Deletes the note; taken: the item loads again, then "Note deleted" with an undo that
    // adds its text again (a failed undo is reported and puts the text in the draft).
    void deleteNote(const QString &itemID, const Note &note);

    // --- Optimistic item edits (appmodeledits.cpp) ---
    // Moves the item to the state ("active", "archived", "trashed"): the loaded lists, the
    // sidebar counts, the cached detail and the open item change at once, then the service is
    // told. Confirmed: the toast text with an undo. Refused: everything is put back and the
    // error shown. The request runs on by itself.
    void setItemState(const ItemRef &item, const QString &state, const QString &toastText);
    // Flips the item's read flag in the same way; the toast says "Marked as read" or "Marked as
    // unread".
    void toggleRead(const ItemRef &item);

    // --- Folder edits and visits (appmodelfolders.cpp) ---
    // Files the item into the folder at the service; when it is taken, the counts, the tree and
    // the cached detail follow and a toast offers to take it out again. Runs on by itself.
    void add(const ItemRef &item, const Folder &folder);
    // Makes a top-level folder of the user's own and fetches the tree again; with an item, files
    // the item into the new folder. Every failure shows as a toast. Runs on by itself.
    QCoro::Task<> createFolder(QString name, std::optional<ItemRef> adding);
    // Opens the item's page in the browser (web pages only) and tells the service.
    void visit(const ItemRef &item);

    // --- The sidebar (appmodelsidebar.cpp) ---
    // Every line of the sidebar in drawing order: the tree, or the filter results while a
    // filter is typed, then the footer.
    QList<SidebarItem> sidebarItems() const;
    // Runs a line's stop: opens its place, flips its toggle or starts its action.
    void activateSidebarStop(const SidebarStop &stop);
    // Opens a place from the sidebar and hands the keyboard to the list.
    void selectSidebarPlace(const Place &place);
    // A key while the sidebar has the keyboard: true when used, none to let the general key
    // table go on with it; never false.
    std::optional<bool> handleSidebarKey(const QString &key);
    // Shows or hides the sidebar column, first handing the keyboard to the list.
    void toggleSidebar();
    // Shows the sidebar and asks its filter field to take the keyboard.
    void focusSidebarFilter();

    // --- Single keys (appmodelkeys.cpp) ---
    // Acts on one key pressed without Ctrl, Alt or Meta, named as the key source names it
    // ("j", "?", "return", "escape", "down", ...). True when the key was used; a key that is
    // not used goes on to the rest of the window.
    bool handleKey(const QString &key);
    // Moves the list's selection by step rows (1 down, -1 up); the list scrolls to it at once.
    void moveSelection(ListModel &list, int step);

    // How a request's failure is met: shown as a toast, or quiet. Either way a 401 signs out.
    enum class OnFailure { show, quiet };

    // --- The account and the devices (appmodelaccount.cpp) ---
    // Each checks the session after its wait: an answer that comes after a sign-out is dropped.
    // Loads the account record unless one is held. A failure leaves none and is not shown (a
    // 401 signs out). `stop` abandons the request.
    QCoro::Task<> loadMe(std::stop_token stop);
    // The account's devices. A failure is not shown (a 401 signs out).
    QCoro::Task<Reply<QList<DeviceSummary>>> loadDevices(std::stop_token stop);
    // The id this device is known by, read on the keyring thread within its time limit; none
    // when none is stored or the keyring does not answer in time.
    QCoro::Task<std::optional<QString>> thisDeviceID() const;
    // Gives a device a new name at the service.
    QCoro::Task<Reply<void>> renameDevice(QString id, QString name, OnFailure onFailure);
    // Merges this device (`id`) into another of the account; the client then stores the other's
    // id as this device's. Taken: the toast "This is <name> again". A failure is not shown (a
    // 401 signs out).
    QCoro::Task<Reply<void>> mergeDevice(QString id, DeviceSummary into);
    // Tells the service, then signs out here whatever it answered. `signingOut` is presented
    // meanwhile; after `signOutWait` the session ends here all the same, with a toast that the
    // service was not told (as after any failure to tell it).
    QCoro::Task<> signOutAtService();
    // Ends at the service a session that only this run holds (the keyring would not take it),
    // so that quitting leaves none behind; nothing when the keyring holds the session.
    QCoro::Task<> endUnstoredSession(std::stop_token stop);
    // Deletes this computer's copy of the library (the cache files and the desktop search's
    // items) and says so; the session stays.
    void clearOfflineCopy();

    // --- Saving and sign-in (appmodelsave.cpp) ---
    // Sends what the user typed; throws the save's failure (APIError 400 for empty input).
    QCoro::Task<SaveResult> submitSave(QString value, QString note, SaveSurface surface);
    // Takes over a sign-in with this address (as sent to the service). Another account's
    // offline copy, or one whose owner is not known, is emptied before anything shows.
    void didSignIn(const QString &email, std::optional<SignInDevice> device);

signals:
    void signedInChanged();
    void awaitingKeyringChanged();
    void meChanged();
    void sidebarChanged();
    void foldersChanged();
    void placeChanged();
    void homeYearChanged();
    void itemPathChanged();
    // A choice was made that ends typing (a sidebar place picked): the shell takes the
    // keyboard focus out of any text field.
    void textEditingEnded();
    // The preview pane is asked to scroll one step down (1) or up (-1).
    void previewScrollRequested(int direction);
    void openItemChanged();
    // The service took a "Read again" of the item: views of it load it again.
    void rereadFinished(const QString &itemID);
    // Items changed at the service (an edit was taken, or Reload): item views load again.
    void itemsChanged();
    // The item page's add-note field is asked to take the keyboard.
    void noteFocusRequested();
    // The list's filter field is asked to take the keyboard.
    void listFilterFocusRequested();
    void typingSourcesChanged();
    // An item's unsent note text changed (typed, sent, or put back after a failed add).
    void noteDraftChanged(const QString &itemID);
    void notesSendingChanged(const QString &itemID);
    // An item's note editor opened, closed, changed its text or started or ended sending.
    void noteEditChanged(const QString &itemID);
    void paneChanged();
    // The service took a rename or a merge of a device: lists of the devices load again.
    void devicesChanged();

private:
    // The hooks with an open that reports a page no browser took.
    DesktopHooks reportingNoBrowser(DesktopHooks hooks);
    void installLinkHandler();
    // A 401 met by the model or a model it owns: signs out once.
    void signOutUnauthorised();
    // The account of the current session: the address it signed in with, else the one the
    // offline copy records; none when neither is known.
    std::optional<CacheOwner> sessionAccount() const;
    bool isUnauthorised(const std::exception_ptr &error) const;
    // Whether the session store still holds a token, read on the keyring thread. A keyring that
    // does not answer in time is no sign-out: the session then counts as still there.
    QCoro::Task<bool> sessionStillStored() const;
    // Says once a run, as a toast, why the keyring will not keep the session.
    void tellKeyringRefusal(StoreOutcome outcome);
    // A start without a session: tells why when the keyring could not keep one either.
    QCoro::Task<> tellKeyringRefusalAtStart();
    // The steps of a start without a session: the desktop's search forgets the library (another
    // program, the browser host meeting a 401, may have signed out since the index was
    // written), and the user learns why no session could be kept, if so.
    void startedSignedOut();
    // The session's first read, when it did not answer within the glance.
    QCoro::Task<> awaitFirstRead();
    void itemPathEmptinessChanged(bool nowEmpty);
    void placeChangedFrom(const std::optional<Place> &previous);
    void clearSessionPresentations();
    void applySave(const SaveResult &result);
    // The keys of handleKey(), step by step (appmodelkeys.cpp).
    bool handleGoPrefixKey(const QString &key);
    std::optional<bool> handleGlobalKey(const QString &key);
    struct KeyContext;
    KeyContext keyContext();
    bool handleGeneralKey(const QString &key, const KeyContext &context);
    std::optional<bool> handleListKey(const QString &key, const KeyContext &context);
    std::optional<bool> handleItemKey(const QString &key, const KeyContext &context);
    bool closeNearest(const KeyContext &context);
    bool pickFolderByKey();
    void startGoPrefix();
    void settleStaleMarks(CountEditLog::RefreshMark mark, bool gotSidebar, bool gotFolders);

    // What a task the model starts checks after every wait: the model is alive and not being
    // destroyed, and the session it began in is still the current one.
    using Watch = SessionWatch<AppModel>;
    Watch watch() { return Watch(this, m_lifetime.get_token()); }
    std::stop_token life() const { return m_lifetime.get_token(); }

    // Awaits one request of a task begun under `watching`: the answer or the failure, or a
    // dropped reply when the model went or the session changed meanwhile (a sign-out between
    // must leave nothing written). A failure is met as asked before the reply comes back.
    template<typename T>
    static QCoro::Task<Reply<T>> settle(Watch watching, QCoro::Task<T> request,
                                        OnFailure onFailure = OnFailure::show);
    // A toast's undo: runs once, and not at all once the model or its session has gone.
    std::function<void()> undoOnce(std::function<void(AppModel &)> undo);

    // Coroutines started and not kept; each checks its watch after every wait.
    QCoro::Task<> expireToast(QUuid id, Clock::Duration after);
    QCoro::Task<> withdrawRowMenu(QString itemID);
    QCoro::Task<> runReread(QString itemID);
    QCoro::Task<> runPlanReturn(std::optional<CheckoutHint> hint);
    void fillSaveDraftFromClipboard();
    QCoro::Task<> runPlanRefresh(bool planShown);
    QList<ViewID> reloadedViews() const;
    QCoro::Task<> endGoPrefixAfterWait(std::stop_source timer);

    // Tests whose subject is a view put a loaded session straight in through this seam.
    friend struct test::AppModelSeed;

    // Used only by the model's own operations.
    void setSignedIn(bool signedIn);
    void setMe(const std::optional<Me> &me);
    void setSidebar(const std::optional<Sidebar> &sidebar);
    void setFolders(const QList<Folder> &folders);
    void setPlace(const std::optional<Place> &place);
    void setItemPath(const QStringList &path);
    void setSidebarStale(const QSet<CountDelta::Section> &sections);
    void setGoPrefix(bool waiting);
    // Forgets every focused text input; observers hear only when there were some.
    void clearTyping();
    // The focused pane's own keys: a decision, or none to go on with the general keys.
    std::optional<bool> handlePaneKey(const QString &key);
    // The item page's keys while it has the focus; as handlePaneKey().
    std::optional<bool> handleItemPaneKey(const QString &key);
    // A list's first page of its default query: feeds the widget snapshot and the index.
    void handleFirstPage(const ViewID &view, const QList<BrowseRow> &rows);
    // What the item adds to the sidebar counts, from the first loaded row that lists it (with the
    // cached detail's folders) or else from the cached detail; none when neither holds it.
    std::optional<CountDelta::Facts> countFacts(const QString &itemID);
    // Shows the counts after the item changed from `from` to `to`. Without facts on either side
    // the change cannot be worked out, and every section is marked for reload instead. Nothing
    // happens before the sidebar has loaded.
    void applyCountChange(const std::optional<CountDelta::Facts> &from,
                          const std::optional<CountDelta::Facts> &to);
    // Every loaded row and the cached detail of the item get the read date (none: unread).
    void setReadLocally(const QString &itemID, const std::optional<QDateTime> &at);
    // The open item follows its cached detail when it is this item.
    void refreshOpenItem(const QString &itemID);
    // The counts, the tree and the cached detail after the service put the item into the folder
    // (added) or took it out. Without the item's folders known, the folder counts are marked for
    // reload instead.
    void applyFolderChange(const QString &itemID, const Folder &folder, bool added);
    // After an add into a folder just made (top-level, empty): it holds the item now.
    void countInNewFolder(const QString &folderID);
    // Tells the service that the item was opened; never fails.
    QCoro::Task<> recordOpen(ItemRef item);

    // The optimistic edits (appmodeledits.cpp): what one edit changed, its request and its undo.
    struct StateEdit;
    struct ReadEdit;
    void setStateLocally(const QString &itemID, const QString &state);
    // Meets the count log's answer to an edit that applied the change from `from` to `to`.
    void settleCountEdit(std::optional<CountEditLog::Rollback> answer,
                         const std::optional<CountDelta::Facts> &from,
                         const std::optional<CountDelta::Facts> &to);
    struct EditRequest;
    // Sends an edit's (or an undo's) request. Refused: the failure shows, the count change goes
    // back (or `raced` is marked when a sidebar load came in between) and `putBack` restores
    // the rest. Confirmed: the lists turn stale and the toast, if any, shows. Timed out: the
    // service's copy of the item decides between the two; without one, the edit stays on
    // screen and what it changed is loaded again.
    QCoro::Task<> sendEdit(QCoro::Task<> request, EditRequest edit);
    // Whether the service's copy of the item passes `shows`; none when no copy came.
    QCoro::Task<std::optional<bool>>
    serviceCopyShows(Watch watching, QString itemID, std::function<bool(const ItemDetail &)> shows);
    // A timed-out request's toast while what became of it is found out.
    void showTimedOut(const std::exception_ptr &failure);
    void undoStateEdit(const StateEdit &edit);
    void undoReadToggle(const ReadEdit &edit);
    // Folder edits (appmodelfolders.cpp).
    // Whether the item is filed in the folder, from the cached detail or the folder's loaded
    // list; none when neither tells.
    std::optional<bool> filedIn(const QString &itemID, const Folder &folder);
    // True when the service took the item. `wasThere`: whether the item was in the folder
    // before, when the caller knows.
    QCoro::Task<bool> runAdd(ItemRef item, Folder folder, std::optional<bool> wasThere);
    QCoro::Task<> runUndoAdd(ItemRef item, Folder folder);
    QCoro::Task<> refreshFolderOnScreen(Folder folder);
    // Notes (appmodelnotes.cpp).
    void setNoteEdit(const QString &itemID, const std::optional<NoteEdit> &edit);
    QCoro::Task<> runAddNote(QString itemID, QString text);
    // After an add timed out: whether the item, loaded again, holds a note of this text that
    // is not one of `known`; none when the item did not load.
    QCoro::Task<std::optional<bool>> noteArrived(Watch watching, QString itemID, QString text,
                                                 QSet<QString> known);
    void setNotesSending(const QString &itemID, int count);
    QCoro::Task<> runEditNote(QString itemID, QString noteID, QString text);
    QCoro::Task<> runDeleteNote(QString itemID, Note note);
    QCoro::Task<> runUndoNoteDelete(QString itemID, Note note);
    // Loads the item again without counting a view; a failure leaves the cached detail (a 401
    // signs out). False when the session changed meanwhile.
    QCoro::Task<bool> reloadItem(Watch watching, QString itemID);
    void clearNoteTexts();

    // Inner steps of the operations; tests of those reach them through test::AppModelSeed.
    // `path` under `origin` as one more component; an empty path is the origin itself.
    static QUrl webPageOf(const QUrl &origin, const QString &path);
    bool homeShown() const;
    // The places that stepping to the previous or next list walks through.
    QList<Place> placeOrder() const;
    // Drops every list model; views then get fresh ones.
    void clearLists();
    QCoro::Task<> loadSidebar();
    // Takes every library item out of the desktop search (sign-out, clearing this computer's
    // copy).
    void removeDesktopSearchItems();
    // After the service took an edit: the item views load again, the insights and the open item's
    // detail turn stale, and so does every loaded list except the one on screen.
    void markStaleAfterEdit();
    // How far "pagedown" and "pageup" move in a pane with pageSize rows or stops to a page, and
    // "home" and "end" (to the first or last); none for any other key.
    static std::optional<int> pagingStep(const QString &key, const PageMeasure &page);

    const QUrl m_origin;
    Settings &m_settings;
    const std::shared_ptr<Clock> m_clock;
    const std::function<QDateTime()> m_now;
    const DesktopHooks m_desktop;
    const Cache m_cache;
    std::unique_ptr<FeaturesPrefs> m_features;
    std::unique_ptr<SidebarState> m_sidebarState;
    std::unique_ptr<Presentation> m_presentation;
    std::unique_ptr<WindowLayout> m_layout;
    // Owned: deleted by the destructor before the client they hold a reference to.
    QHash<ViewID, ListModel *> m_lists;
    quint64 m_linkHandlerToken = 0;
    // Stopped first thing on destruction: wakes the model's sleeps and aborts its requests.
    std::stop_source m_lifetime;
    // Ended by every sign-out: work that began under an older session writes nothing.
    SessionGuard m_session;
    bool m_signingOut = false;
    // Whose session this is, when known (the address it signed in with), and whose session a
    // save draft kept through a sign-out was typed in: it comes back only for that account.
    std::optional<CacheOwner> m_account;
    std::optional<CacheOwner> m_draftOwner;
    // A first load of this session has ended (with or without a sidebar).
    bool m_sessionLoaded = false;

    bool m_signedIn = false;
    bool m_awaitingKeyring = false;
    // The keyring's refusal to keep the session has been told; it is told once a run.
    bool m_toldKeyringRefusal = false;
    std::optional<Me> m_me;
    std::optional<Sidebar> m_sidebar;
    QList<Folder> m_folders;
    std::optional<Place> m_place = Place::everything();
    std::optional<QString> m_homeYear;
    QStringList m_itemPath;
    std::optional<ItemRef> m_openItem;
    QHash<QString, QString> m_noteDrafts;
    QHash<QString, int> m_notesSending;
    QSet<QString> m_viewsCounted; // items whose view the sidebar's count has taken
    QHash<QString, NoteEdit> m_noteEdits;
    RecheckGate *m_gate = nullptr;
    QSet<QString> m_typingSources;
    Pane m_pane = Pane::list;
    bool m_goPrefix = false;
    QSet<CountDelta::Section> m_sidebarStale;
    std::optional<QDateTime> m_lastSidebarRefresh;
    CountEditLog m_countLog;
    QSet<QString> m_viewedHere; // items opened on this computer this session
    // The pane that had the keyboard before the first item page opened.
    Pane m_paneBeforeItem = Pane::list;
    // Stops the wait for the key after "g".
    std::optional<std::stop_source> m_goPrefixTimer;

    // The client and what holds it come last, so they go first: the requests the client aborts
    // as it goes resume work that still sees this model (its session, what it presents, its
    // layout) and may read it.
    // The setup's session store, keeping a session the keyring refused for this run.
    std::shared_ptr<MemoryFallbackSessionStore> m_sessionStore;
    std::shared_ptr<APIClient> m_api;
    std::unique_ptr<ItemStore> m_items;
    std::unique_ptr<SearchModel> m_search;
    std::unique_ptr<InsightsModel> m_insights;
    std::unique_ptr<PlanModel> m_plan;
    std::unique_ptr<SidebarCursor> m_sidebarCursor;
};

template<typename T>
QCoro::Task<Reply<T>> AppModel::settle(Watch watching, QCoro::Task<T> request, OnFailure onFailure)
{
    Reply<T> reply;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(request);
            reply.value.emplace();
        } else {
            reply.value.emplace(co_await std::move(request));
        }
    } catch (...) {
        reply.failure = std::current_exception();
    }
    if (reply.failure && watching.current()) {
        if (onFailure == OnFailure::show)
            watching->showError(reply.failure);
        else if (watching->isUnauthorised(reply.failure))
            watching->signOutUnauthorised();
    }
    if (!watching.current()) {
        reply.value.reset();
        reply.failure = nullptr;
        reply.dropped = true;
    }
    co_return reply;
}

} // namespace mavix
