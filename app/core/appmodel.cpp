/*
 * Builds the application's central model and holds its observable state. The constructor reads the
 * saved layout, creates the client and the models that use it, settles the sign-in state and
 * connects incoming links last. Most setters go through assign, which stores a value and signals
 * only a difference; the layout setters also write the settings, and the setters for place, item
 * path and pane go on to follow-up work. The link, cursor and typing callbacks hold a QPointer, so
 * they do nothing once the model is gone.
 */
#include "core/appmodel.h"

#include "client/apiclient.h"
#include "client/recheckgate.h"
#include "core/deeplinkinbox.h"
#include "core/featuresprefs.h"
#include "core/planmodel.h"
#include "core/settings.h"
#include "core/sidebarstate.h"
#include "insights/insightsmodel.h"
#include "state/itemstore.h"
#include "state/listmodel.h"
#include "state/searchmodel.h"
#include "state/sidebarcursor.h"

#include <QPointer>

namespace mavix {

namespace {

constexpr qsizetype itemCapacity = 64;
constexpr double itemMaxAge = 60;

// Stores value into field and emits changed when it differs.
template<typename T, typename Signal>
void assign(AppModel *model, T &field, const T &value, Signal changed)
{
    // Setting an equal value is silent, so a listener may set the same value again without
    // starting a signal loop.
    if (field == value)
        return;
    // The field is stored before the signal, so listeners that read the model back see the new
    // value.
    field = value;
    emit(model->*changed)();
}

// Raised to lower when not above it, then lowered to upper when not below it.
double clamped(double value, double lower, double upper)
{
    // The negated comparison also catches NaN, which compares false with everything: a NaN width
    // becomes the lower bound instead of passing through both tests.
    if (!(value > lower))
        value = lower;
    if (!(value < upper))
        value = upper;
    return value;
}

} // namespace

AppModel::AppModel(AppModelSetup setup, Settings &settings, QObject *parent)
    : QObject(parent)
    , m_origin(setup.origin)
    , m_settings(settings)
    , m_clock(setup.clock ? setup.clock : Clock::steady())
    , m_now(setup.now ? setup.now : [] { return QDateTime::currentDateTimeUtc(); })
    , m_desktop(std::move(setup.desktop))
    , m_cache(setup.cacheBase)
{
    m_gate = setup.gate;
    readLayout();
    // The client has to exist before the item store, search, insights and plan models, since each
    // of them is handed it below.
    m_api = std::make_shared<APIClient>(
        m_origin, setup.sessionStore, m_cache, setup.deviceStore,
        APIClientOptions {std::chrono::seconds(60), setup.gate, setup.keyringLimit});
    m_features = std::make_unique<FeaturesPrefs>(settings);
    m_sidebarState = std::make_unique<SidebarState>(settings);
    m_items = std::make_unique<ItemStore>(*m_api, itemCapacity, itemMaxAge, m_clock);
    // A row must never contradict the item's newer copy shown beside it.
    connect(m_items.get(), &ItemStore::received, this, [this](const ItemDetail &detail) {
        for (ListModel *list : std::as_const(m_lists))
            list->takeNewerCopy(detail);
    });
    m_search
        = std::make_unique<SearchModel>(*m_api, SearchModel::appTiming(), &m_settings, m_clock);

    InsightsModel::Options insightsOptions;
    insightsOptions.clock = m_clock;
    insightsOptions.now = m_now;
    insightsOptions.gate = setup.gate;
    m_insights = std::make_unique<InsightsModel>(m_api, insightsOptions);
    // Only a change to signed out acts here; the same signal also fires when the flag clears, and
    // that must not sign anyone out.
    connect(m_insights.get(), &InsightsModel::signedOutChanged, this, [this] {
        if (m_insights->signedOut())
            signOutUnauthorised();
    });

    m_plan = std::make_unique<PlanModel>(*m_api, settings, m_clock, m_now,
                                         setup.gate ? *setup.gate : RecheckGate::shared(),
                                         [this](const QUrl &url) { m_desktop.callOpenURL(url); });
    // Read once before any window shows, in order after every keyring call queued before it.
    // A keyring that does not answer in time starts signed in: the first request decides, as
    // the load after start does.
    m_signedIn = m_api->isSignedInWithinLimit().value_or(true);
    // Another program (the browser host meeting a 401) may have signed out since the index
    // was written: the desktop's search must not show the library of no session.
    if (!m_signedIn)
        m_desktop.callRemoveAllIndexedItems();
    // Comes last because a parked link is handled inside this call, when the client, the models
    // and the sign-in state must already be in place.
    installLinkHandler();
}

AppModel::~AppModel()
{
    // The stop is requested first, while the client and the models still exist.
    m_lifetime.request_stop();
    DeepLinkInbox::shared().remove(m_linkHandlerToken);
    // List models go before the client they hold a reference to.
    qDeleteAll(m_lists);
    // qDeleteAll frees the lists but leaves their pointers in the container; clearing it keeps a
    // later walk over m_lists from touching freed objects.
    m_lists.clear();
}

// Assigns the fields directly instead of calling the setters, so loading neither emits signals nor
// writes the values back to the settings.
void AppModel::readLayout()
{
    m_showPreview = m_settings.boolean(previewKey).value_or(true);
    m_sidebarOpen = m_settings.boolean(sidebarKey).value_or(true);
    m_sidebarWidth = clamped(m_settings.number(sidebarWidthKey).value_or(defaultSidebarWidth),
                             minSidebarWidth, maxSidebarWidth);
    // Not clamped here: the next store clamps it.
    m_previewWidthFraction = m_settings.number(previewFractionKey).value_or(defaultPreviewFraction);
}

void AppModel::installLinkHandler()
{
    QPointer<AppModel> self(this);
    // Installing comes before asking for a parked link, so later links reach the handler and one
    // that came earlier is taken here. The token lets the destructor remove exactly this handler.
    m_linkHandlerToken = DeepLinkInbox::shared().install([self](const DeepLink &link) {
        if (self)
            self->handleLink(link);
    });
    if (const std::optional<DeepLink> parked = DeepLinkInbox::shared().takeParked())
        handleLink(*parked);
}

// Created on first use, then reused. The cursor reports a place through its callback, which
// navigates with go().
SidebarCursor &AppModel::sidebarCursor()
{
    if (!m_sidebarCursor) {
        QPointer<AppModel> self(this);
        m_sidebarCursor = std::make_unique<SidebarCursor>(
            sidebarCursorDelay,
            [self](const Place &place) {
                if (self)
                    self->go(place);
            },
            m_clock);
    }
    return *m_sidebarCursor;
}

QDateTime AppModel::now() const
{
    return m_now();
}

QUrl AppModel::webOrigin() const
{
    // The address set at build time wins; when it is empty, the web pages are taken to live at the
    // service's own origin.
    const QString configured = QStringLiteral(MAVIX_WEB_URL);
    return configured.isEmpty() ? m_origin : QUrl(configured);
}

QUrl AppModel::webPage(const QString &path) const
{
    return webPageOf(webOrigin(), path);
}

// Appends path below the origin's own path instead of replacing it: origin path "/app" with "help"
// gives "/app/help", and an empty origin path gives "/help". The path is expected without a
// leading slash, which would otherwise be doubled.
QUrl AppModel::webPageOf(const QUrl &origin, const QString &path)
{
    if (path.isEmpty())
        return origin;
    QUrl page = origin;
    QString base = origin.path();
    if (!base.endsWith(u'/'))
        base += u'/';
    page.setPath(base + path);
    return page;
}

// --- Observed fields ---

void AppModel::setSignedIn(bool signedIn)
{
    assign(this, m_signedIn, signedIn, &AppModel::signedInChanged);
}

void AppModel::setMe(const std::optional<Me> &me)
{
    assign(this, m_me, me, &AppModel::meChanged);
}

void AppModel::setSidebar(const std::optional<Sidebar> &sidebar)
{
    assign(this, m_sidebar, sidebar, &AppModel::sidebarChanged);
}

void AppModel::setFolders(const QList<Folder> &folders)
{
    assign(this, m_folders, folders, &AppModel::foldersChanged);
}

void AppModel::setPlace(const std::optional<Place> &place)
{
    if (m_place == place)
        return;
    // assign cannot be used here, because the follow-up needs the place that was left. Listeners
    // of placeChanged run before that follow-up.
    const std::optional<Place> previous = std::exchange(m_place, place);
    emit placeChanged();
    placeChangedFrom(previous);
}

void AppModel::setHomeYear(const std::optional<QString> &year)
{
    assign(this, m_homeYear, year, &AppModel::homeYearChanged);
}

void AppModel::setItemPath(const QStringList &path)
{
    // Taken before the assignment overwrites the old path. Only crossing between empty and
    // non-empty triggers the follow-up: going from no item to one does, going one item deeper does
    // not.
    const bool wasEmpty = m_itemPath.isEmpty();
    assign(this, m_itemPath, path, &AppModel::itemPathChanged);
    if (wasEmpty != path.isEmpty())
        itemPathEmptinessChanged(path.isEmpty());
}

void AppModel::itemPathEmptinessChanged(bool nowEmpty)
{
    // Menus belong to the screen being left, so both opening the first item and closing the last
    // one shut them.
    setItemMenuOpen(false);
    setMenuFor(std::nullopt);
    setMenuAttached(false);
    if (!nowEmpty) {
        // Only the list and preview panes give way to the item, and only they are remembered. From
        // another pane, such as the sidebar, the pane stays and the remembered one keeps its
        // earlier value.
        if (m_pane == Pane::list || m_pane == Pane::preview) {
            paneBeforeItem = m_pane;
            setPane(Pane::item);
        }
        return;
    }
    // If the user has moved to another pane meanwhile, closing the item must not pull them back.
    if (m_pane != Pane::item)
        return;
    Pane back = paneBeforeItem;
    // The preview may have been switched off or hidden for lack of width while the item was open.
    // For example, preview, then item, then preview switched off returns to the list.
    if (back == Pane::preview && (!m_showPreview || m_previewHiddenForWidth))
        back = Pane::list;
    setPane(back);
}

void AppModel::setCompact(bool compact)
{
    assign(this, m_compact, compact, &AppModel::compactChanged);
}

void AppModel::setFindOpen(bool open)
{
    assign(this, m_findOpen, open, &AppModel::findOpenChanged);
}

void AppModel::setSaveDraft(const std::optional<SaveDraft> &draft)
{
    assign(this, m_saveDraft, draft, &AppModel::saveDraftChanged);
}

void AppModel::setFolderPickerFor(const std::optional<ItemRef> &item)
{
    // The hovered row is forgotten even when the value stays the same, and before listeners hear
    // of the change; the menu setters below do likewise.
    hoveredRow.reset();
    assign(this, m_folderPickerFor, item, &AppModel::folderPickerForChanged);
}

void AppModel::setNamingFolder(bool naming)
{
    assign(this, m_namingFolder, naming, &AppModel::namingFolderChanged);
}

void AppModel::setNamingFolderFor(const std::optional<ItemRef> &item)
{
    assign(this, m_namingFolderFor, item, &AppModel::namingFolderForChanged);
}

void AppModel::setActionsFor(const std::optional<ItemRef> &item)
{
    assign(this, m_actionsFor, item, &AppModel::actionsForChanged);
}

void AppModel::setMenuFor(const std::optional<QString> &id)
{
    hoveredRow.reset();
    assign(this, m_menuFor, id, &AppModel::menuForChanged);
}

void AppModel::setMenuAttached(bool attached)
{
    hoveredRow.reset();
    assign(this, m_menuAttached, attached, &AppModel::menuAttachedChanged);
}

void AppModel::setItemMenuOpen(bool open)
{
    hoveredRow.reset();
    assign(this, m_itemMenuOpen, open, &AppModel::itemMenuOpenChanged);
}

void AppModel::setShowKeys(bool show)
{
    assign(this, m_showKeys, show, &AppModel::showKeysChanged);
}

void AppModel::setShowPreview(bool show)
{
    // Written on every call, even when the field already matches, and before the signal, so a
    // listener reading the settings finds the new value.
    m_settings.setBoolean(previewKey, show);
    assign(this, m_showPreview, show, &AppModel::showPreviewChanged);
}

void AppModel::setSidebarOpen(bool open)
{
    m_settings.setBoolean(sidebarKey, open);
    assign(this, m_sidebarOpen, open, &AppModel::sidebarOpenChanged);
}

void AppModel::setSidebarWidth(double width)
{
    const double bounded = clamped(width, minSidebarWidth, maxSidebarWidth);
    // An out-of-range width calls the setter once more with the bounded value, which then passes
    // this test. Only bounded widths are therefore stored or signalled.
    if (bounded != width) {
        setSidebarWidth(bounded);
        return;
    }
    m_settings.setNumber(sidebarWidthKey, width);
    assign(this, m_sidebarWidth, width, &AppModel::sidebarWidthChanged);
}

void AppModel::setPreviewWidthFraction(double fraction)
{
    const double bounded = clamped(fraction, minPreviewFraction, maxPreviewFraction);
    // Same single repeat as for the sidebar width; this is also where an out-of-range fraction
    // read at start gets corrected.
    if (bounded != fraction) {
        setPreviewWidthFraction(bounded);
        return;
    }
    m_settings.setNumber(previewFractionKey, fraction);
    assign(this, m_previewWidthFraction, fraction, &AppModel::previewWidthFractionChanged);
}

void AppModel::setPreviewHiddenForWidth(bool hidden)
{
    assign(this, m_previewHiddenForWidth, hidden, &AppModel::previewHiddenForWidthChanged);
}

void AppModel::setPreviewScrollTick(int tick)
{
    assign(this, m_previewScrollTick, tick, &AppModel::previewScrollTickChanged);
}

void AppModel::setPreviewScrollDirection(int direction)
{
    assign(this, m_previewScrollDirection, direction, &AppModel::previewScrollDirectionChanged);
}

void AppModel::setToast(const std::optional<Toast> &toast)
{
    assign(this, m_toast, toast, &AppModel::toastChanged);
}

void AppModel::setOpenItem(const std::optional<ItemRef> &item)
{
    assign(this, m_openItem, item, &AppModel::openItemChanged);
}

void AppModel::setRereadID(const std::optional<QString> &id)
{
    assign(this, m_rereadID, id, &AppModel::rereadIDChanged);
}

void AppModel::setRereadCount(int count)
{
    assign(this, m_rereadCount, count, &AppModel::rereadCountChanged);
}

void AppModel::setChangeCount(int count)
{
    assign(this, m_changeCount, count, &AppModel::changeCountChanged);
}

void AppModel::setNoteFocusCount(int count)
{
    assign(this, m_noteFocusCount, count, &AppModel::noteFocusCountChanged);
}

void AppModel::setFilterFocusCount(int count)
{
    assign(this, m_filterFocusCount, count, &AppModel::filterFocusCountChanged);
}

// The returned function may outlive the model; it then does nothing.
std::function<void(const QString &source, bool on)> AppModel::typingSetter()
{
    const QPointer<AppModel> owner(this);
    return [owner](const QString &source, bool on) {
        if (owner)
            owner->setTyping(source, on);
    };
}

// Sources are tracked by name, so one field ending its typing does not cancel another's: with
// "find" and "note" both on, turning "find" off leaves "note". The signal is sent on each call,
// changed or not.
void AppModel::setTyping(const QString &source, bool on)
{
    if (on)
        m_typingSources.insert(source);
    else
        m_typingSources.remove(source);
    emit typingSourcesChanged();
}

void AppModel::clearTyping()
{
    if (m_typingSources.isEmpty())
        return;
    m_typingSources.clear();
    emit typingSourcesChanged();
}

void AppModel::setPane(Pane pane)
{
    const Pane previous = std::exchange(m_pane, pane);
    if (previous != pane)
        emit paneChanged();
    // The cursor is synced only on entering the sidebar; setting the sidebar pane again leaves a
    // cursor the user has moved where it is. Without a current place it starts at Everything.
    if (pane == Pane::sidebar && previous != Pane::sidebar)
        sidebarCursor().syncTo(m_place.value_or(Place::everything()));
}

void AppModel::setSidebarIsOverlay(bool overlay)
{
    assign(this, m_sidebarIsOverlay, overlay, &AppModel::sidebarIsOverlayChanged);
}

void AppModel::setGoPrefix(bool waiting)
{
    assign(this, m_goPrefix, waiting, &AppModel::goPrefixChanged);
}

void AppModel::setSidebarStale(const QSet<CountDelta::Section> &sections)
{
    assign(this, m_sidebarStale, sections, &AppModel::sidebarStaleChanged);
}

void AppModel::setNamingDevice(const std::optional<SignInDevice> &device)
{
    assign(this, m_namingDevice, device, &AppModel::namingDeviceChanged);
}

} // namespace mavix
