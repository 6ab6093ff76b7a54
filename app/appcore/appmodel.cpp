/*
 * Builds the application's state object, takes it apart again and stores its observed fields.
 * Construction runs from the client to the models that borrow it, then to the session's first
 * read, and ends with the link handler, which may navigate at once. After that, changes come in
 * through the setters: storing a place, an item path or a pane also triggers follow-up work, and
 * an item path can move the pane, which in turn can move the sidebar cursor. Callbacks handed to
 * longer-lived holders keep a QPointer to the model and do nothing once it has gone.
 */
#include "appcore/appmodel.h"

#include "appcore/deeplinkinbox.h"
#include "appcore/featuresprefs.h"
#include "appcore/planmodel.h"
#include "appcore/sidebarstate.h"
#include "client/apiclient.h"
#include "client/memoryfallbacksessionstore.h"
#include "client/recheckgate.h"
#include "core/assignandnotify.h"
#include "core/settings.h"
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

} // namespace

AppModel::AppModel(AppModelSetup setup, Settings &settings, QObject *parent)
    : QObject(parent)
    , m_origin(setup.origin)
    , m_settings(settings)
    , m_clock(setup.clock ? setup.clock : Clock::steady())
    , m_now(setup.now ? setup.now : [] { return QDateTime::currentDateTimeUtc(); })
    , m_desktop(reportingNoBrowser(std::move(setup.desktop)))
    , m_cache(setup.cacheBase)
{
    m_gate = setup.gate;
    m_presentation = std::make_unique<Presentation>();
    // hoveredRow is a plain field without a signal, so it is cleared here when the presentation
    // lets go of the hover.
    connect(m_presentation.get(), &Presentation::hoverReleased, this,
            [this] { hoveredRow.reset(); });
    m_layout = std::make_unique<WindowLayout>(settings);
    // The client gets this wrapper instead of the setup's store, so both work on the same fallback
    // copy of a refused session.
    m_sessionStore = std::make_shared<MemoryFallbackSessionStore>(setup.sessionStore);
    m_api = std::make_shared<APIClient>(
        m_origin, m_sessionStore, m_cache, setup.deviceStore,
        APIClientOptions {setup.requestTimeout, setup.gate, setup.keyringLimit});
    m_features = std::make_unique<FeaturesPrefs>(settings);
    m_sidebarState = std::make_unique<SidebarState>(settings);
    m_items = std::make_unique<ItemStore>(*m_api, itemCapacity, itemMaxAge, m_clock);
    // A row must never contradict the item's newer copy shown beside it.
    connect(m_items.get(), &ItemStore::received, this, [this](const ItemDetail &detail) {
        // as_const keeps the loop from detaching, and so copying, the hash.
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
    // The signal tells of a change in either direction, so the flag is read before signing out.
    connect(m_insights.get(), &InsightsModel::signedOutChanged, this, [this] {
        if (m_insights->signedOut())
            signOutUnauthorised();
    });

    // Pages open through m_desktop, so the plan's pages also get the toast when no browser takes
    // them. The bare `this` holds because m_plan is declared after m_desktop and is destroyed
    // before it.
    m_plan = std::make_unique<PlanModel>(*m_api, settings, m_clock, m_now,
                                         setup.gate ? *setup.gate : RecheckGate::shared(),
                                         [this](const QUrl &url) { m_desktop.callOpenURL(url); });
    // Read once before the first window, in order after every keyring call queued before it.
    // A keyring that has not answered within a glance leaves the window waiting for it
    // (awaitingKeyring) rather than empty; the answer then picks the face.
    if (const std::optional<bool> answered = m_api->isSignedInWithin(firstReadGlance)) {
        // Stored directly, without signedInChanged: nobody can have connected to the model while
        // it is still being constructed.
        m_signedIn = *answered;
        if (!m_signedIn)
            startedSignedOut();
    } else {
        m_awaitingKeyring = true;
        awaitFirstRead();
    }
    // Comes last because a parked link is handled inside this call and may need any of the models
    // made above.
    installLinkHandler();
}

// Every web button opens its page through the hook: a page that no browser took says so rather
// than doing nothing, whenever that becomes known.
DesktopHooks AppModel::reportingNoBrowser(DesktopHooks hooks)
{
    // Runs while m_desktop is being initialised, before the models exist, so it may only capture
    // the model, not use it. An empty hook stays empty instead of becoming a wrapper around
    // nothing.
    if (hooks.openURL)
        hooks.openURL = [self = QPointer<AppModel>(this), open = std::move(hooks.openURL)](
                            const QUrl &url, std::function<void(bool)> then) {
            open(url, [self, url, then = std::move(then)](bool opened) {
                if (!opened && self)
                    self->showToast(Toast::make(noBrowserText(url)));
                // The caller's continuation runs even when the model has gone; only the toast
                // depends on it.
                if (then)
                    then(opened);
            });
        };
    return hooks;
}

AppModel::~AppModel()
{
    // Both stops abort requests, so they come while the client still holds its replies.
    m_lifetime.request_stop();
    // Makes every token taken so far out of date, so work resumed by the aborted requests sees
    // that it must not write.
    m_session.end();
    DeepLinkInbox::shared().remove(m_linkHandlerToken);
    // List models go before the client they hold a reference to.
    qDeleteAll(m_lists);
    // qDeleteAll leaves the dead pointers in the hash. Work resumed while the client goes may
    // still read m_lists, so it has to find it empty.
    m_lists.clear();
    // The client and what holds it go next, as the members are declared (appmodel.h).
}

void AppModel::installLinkHandler()
{
    QPointer<AppModel> self(this);
    m_linkHandlerToken = DeepLinkInbox::shared().install([self](const DeepLink &link) {
        if (self)
            self->handleLink(link);
    });
    // Handles a link that arrived before there was a handler. Installing comes first, so no link
    // can fall between the two steps.
    if (const std::optional<DeepLink> parked = DeepLinkInbox::shared().takeParked())
        handleLink(*parked);
}

SidebarCursor &AppModel::sidebarCursor()
{
    // Made on first use; setPane() also gets here when the sidebar is first entered.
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
    const QString configured = QStringLiteral(MAVIX_WEB_URL);
    return configured.isEmpty() ? m_origin : QUrl(configured);
}

QUrl AppModel::webPage(const QString &path) const
{
    return webPageOf(webOrigin(), path);
}

// Joins with exactly one added slash: an origin path of "/app" and the path "plan" give
// "/app/plan", and an empty origin path gives "/plan". The path must come without a leading slash,
// or the result has two.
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
    assignAndNotify(this, m_signedIn, signedIn, &AppModel::signedInChanged);
}

void AppModel::setMe(const std::optional<Me> &me)
{
    assignAndNotify(this, m_me, me, &AppModel::meChanged);
}

void AppModel::setSidebar(const std::optional<Sidebar> &sidebar)
{
    assignAndNotify(this, m_sidebar, sidebar, &AppModel::sidebarChanged);
}

void AppModel::setFolders(const QList<Folder> &folders)
{
    assignAndNotify(this, m_folders, folders, &AppModel::foldersChanged);
}

void AppModel::setPlace(const std::optional<Place> &place)
{
    // Choosing the current place again does nothing: no signal, and none of the follow-up work in
    // placeChangedFrom().
    if (m_place == place)
        return;
    // The new place is stored before the signal, so observers already read it; the old one is kept
    // for the follow-up, which runs after them.
    const std::optional<Place> previous = std::exchange(m_place, place);
    emit placeChanged();
    placeChangedFrom(previous);
}

void AppModel::setHomeYear(const std::optional<QString> &year)
{
    assignAndNotify(this, m_homeYear, year, &AppModel::homeYearChanged);
}

void AppModel::setItemPath(const QStringList &path)
{
    // Taken before the store, which overwrites it. Going from no page to one, or from one to none,
    // counts as a change; going from one page to two does not, so menus and pane stay as they are.
    const bool wasEmpty = m_itemPath.isEmpty();
    assignAndNotify(this, m_itemPath, path, &AppModel::itemPathChanged);
    if (wasEmpty != path.isEmpty())
        itemPathEmptinessChanged(path.isEmpty());
}

void AppModel::itemPathEmptinessChanged(bool nowEmpty)
{
    m_presentation->setItemMenuOpen(false);
    m_presentation->setMenuFor(std::nullopt);
    m_presentation->setMenuAttached(false);
    if (!nowEmpty) {
        // With the focus in another pane, such as the sidebar, opening a page does not take it
        // away, and m_paneBeforeItem keeps its earlier value.
        if (m_pane == Pane::list || m_pane == Pane::preview) {
            m_paneBeforeItem = m_pane;
            setPane(Pane::item);
        }
        return;
    }
    // The focus was moved elsewhere while the page was open, so closing it leaves the focus there.
    if (m_pane != Pane::item)
        return;
    Pane back = m_paneBeforeItem;
    // The preview may have been hidden since the page opened; focus must not return to a column
    // that is not shown.
    if (back == Pane::preview && !m_layout->previewShown())
        back = Pane::list;
    setPane(back);
}

void AppModel::setOpenItem(const std::optional<ItemRef> &item)
{
    assignAndNotify(this, m_openItem, item, &AppModel::openItemChanged);
}

std::function<void(const QString &source, bool on)> AppModel::typingSetter()
{
    const QPointer<AppModel> owner(this);
    return [owner](const QString &source, bool on) {
        if (owner)
            owner->setTyping(source, on);
    };
}

void AppModel::setTyping(const QString &source, bool on)
{
    // A set, not a count: two "on" calls from one source are ended by a single "off".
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
    // Only on entry: setting the sidebar pane again leaves the cursor where the user has moved it.
    // Without a place, the cursor starts on Everything.
    if (pane == Pane::sidebar && previous != Pane::sidebar)
        sidebarCursor().syncTo(m_place.value_or(Place::everything()));
}

void AppModel::setGoPrefix(bool waiting)
{
    m_goPrefix = waiting;
}

void AppModel::setSidebarStale(const QSet<CountDelta::Section> &sections)
{
    // Replaces the whole set, so a caller that wants to add a section must pass the earlier ones
    // too.
    m_sidebarStale = sections;
}

} // namespace mavix
