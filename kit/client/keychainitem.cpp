#include "keychainitem.h"

#include "client/secretservicebus.h"
#include "client/secretservicereader.h"
#include "core/mavixconfig.h"

// GLib names a struct field "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <dlfcn.h>

#include <atomic>
#include <memory>
#include <vector>

namespace mavix {

namespace {

// libsecret, with the GLib object and bus libraries it brings, loads at the first write (on the
// keyring thread) instead of with the program: they cost a start a noticeable share of its
// dynamic linking and a second bus connection, and reads go over Qt D-Bus
// (SecretServiceReader). GLib itself comes with Qt.
struct SecretLibrary
{
    decltype(&::g_bus_get_sync) g_bus_get_sync = nullptr;
    decltype(&::g_dbus_connection_set_exit_on_close) g_dbus_connection_set_exit_on_close = nullptr;
    decltype(&::g_object_unref) g_object_unref = nullptr;
    decltype(&::secret_service_get_type) secret_service_get_type = nullptr;
    decltype(&::secret_service_open_sync) secret_service_open_sync = nullptr;
    decltype(&::secret_service_search_sync) secret_service_search_sync = nullptr;
    decltype(&::secret_item_get_attributes) secret_item_get_attributes = nullptr;
    decltype(&::secret_item_delete_sync) secret_item_delete_sync = nullptr;
    decltype(&::secret_item_create_sync) secret_item_create_sync = nullptr;
    decltype(&::secret_collection_for_alias_sync) secret_collection_for_alias_sync = nullptr;
    decltype(&::secret_collection_get_locked) secret_collection_get_locked = nullptr;
    decltype(&::secret_service_unlock_sync) secret_service_unlock_sync = nullptr;
    decltype(&::secret_value_new) secret_value_new = nullptr;
    decltype(&::secret_value_unref) secret_value_unref = nullptr;
};

template<typename Function>
bool resolve(void *library, const char *name, Function *&function)
{
    function = reinterpret_cast<Function *>(::dlsym(library, name));
    return function != nullptr;
}

SecretLibrary loadSecretLibrary()
{
    // Never closed: the GLib types it registers live as long as the process.
    void *library = ::dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return {};
    SecretLibrary loaded;
#define MAVIX_RESOLVE(name) resolve(library, #name, loaded.name)
    const bool complete = MAVIX_RESOLVE(g_bus_get_sync)
        && MAVIX_RESOLVE(g_dbus_connection_set_exit_on_close) && MAVIX_RESOLVE(g_object_unref)
        && MAVIX_RESOLVE(secret_service_get_type) && MAVIX_RESOLVE(secret_service_open_sync)
        && MAVIX_RESOLVE(secret_service_search_sync) && MAVIX_RESOLVE(secret_item_get_attributes)
        && MAVIX_RESOLVE(secret_item_delete_sync) && MAVIX_RESOLVE(secret_item_create_sync)
        && MAVIX_RESOLVE(secret_collection_for_alias_sync)
        && MAVIX_RESOLVE(secret_collection_get_locked) && MAVIX_RESOLVE(secret_service_unlock_sync)
        && MAVIX_RESOLVE(secret_value_new) && MAVIX_RESOLVE(secret_value_unref);
#undef MAVIX_RESOLVE
    return complete ? loaded : SecretLibrary {};
}

// The library, or none when it is not installed: then there is no keychain.
const SecretLibrary *secretLibrary()
{
    static const SecretLibrary library = loadSecretLibrary();
    return library.secret_value_unref ? &library : nullptr;
}

// The loaded library; called only where a SecretServiceSession has found it.
const SecretLibrary &secret()
{
    return *secretLibrary();
}

constexpr const char *serviceAttribute = "service";
constexpr const char *accountAttribute = "account";
constexpr const char *groupAttribute = "group";

// Items are keyed by their attributes alone, whatever program or schema wrote them.
const SecretSchema *itemSchema()
{
    static const SecretSchema schema = [] {
        SecretSchema result {};
        result.name = "codes.brenz.mavix.token";
        result.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
        result.attributes[0] = {serviceAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
        result.attributes[1] = {accountAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
        result.attributes[2] = {groupAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return result;
    }();
    return &schema;
}

struct ObjectUnref
{
    void operator()(gpointer object) const { secret().g_object_unref(object); }
};
template<typename T>
using ObjectPtr = std::unique_ptr<T, ObjectUnref>;

struct HashTableUnref
{
    void operator()(GHashTable *table) const { g_hash_table_unref(table); }
};
using HashTablePtr = std::unique_ptr<GHashTable, HashTableUnref>;

struct SecretValueUnref
{
    void operator()(SecretValue *value) const { secret().secret_value_unref(value); }
};
using SecretValuePtr = std::unique_ptr<SecretValue, SecretValueUnref>;

// The Secret Service for one keychain operation. Proxies made here deliver their signals to a
// main context of this object's own, so nothing of libsecret ever runs on the caller's event
// loop, and everything is released when the operation ends: no proxy outlives a keychain that
// restarted. The bus is held for the whole operation with exit-on-close turned off, so losing
// the session bus never ends the program.
class SecretServiceSession
{
public:
    SecretServiceSession()
        : m_context(g_main_context_new())
    {
        g_main_context_push_thread_default(m_context);
        // Without a configured bus GLib would start one (dbus-launch) when a display is set.
        if (!secretLibrary() || !sessionBusAddress())
            return;
        m_bus = secret().g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        if (!m_bus)
            return;
        secret().g_dbus_connection_set_exit_on_close(m_bus, FALSE);
        m_service = secret().secret_service_open_sync(secret().secret_service_get_type(), nullptr,
                                                      SECRET_SERVICE_NONE, nullptr, nullptr);
    }

    ~SecretServiceSession()
    {
        if (m_service)
            secret().g_object_unref(m_service);
        if (m_bus)
            secret().g_object_unref(m_bus);
        // The released proxies free their signal subscriptions from idle callbacks in this
        // context; run them before the context goes.
        while (g_main_context_iteration(m_context, FALSE)) { }
        g_main_context_pop_thread_default(m_context);
        g_main_context_unref(m_context);
    }

    SecretServiceSession(const SecretServiceSession &) = delete;
    SecretServiceSession &operator=(const SecretServiceSession &) = delete;

    SecretService *service() const { return m_service; }

private:
    GMainContext *m_context;
    GDBusConnection *m_bus = nullptr;
    SecretService *m_service = nullptr;
};

HashTablePtr searchAttributes(const QString &account, const std::optional<QString> &group)
{
    HashTablePtr attributes(g_hash_table_new_full(g_str_hash, g_str_equal, nullptr, g_free));
    g_hash_table_insert(attributes.get(), const_cast<char *>(serviceAttribute),
                        g_strdup(MavixConfig::keychainService.toUtf8().constData()));
    g_hash_table_insert(attributes.get(), const_cast<char *>(accountAttribute),
                        g_strdup(account.toUtf8().constData()));
    if (group)
        g_hash_table_insert(attributes.get(), const_cast<char *>(groupAttribute),
                            g_strdup(group->toUtf8().constData()));
    return attributes;
}

// The Secret Service matches any item that has at least the searched attributes; only an item
// whose group is exactly ours (or, without a group, that has none) is ours.
bool hasGroup(SecretItem *item, const std::optional<QString> &group)
{
    const HashTablePtr attributes(secret().secret_item_get_attributes(item));
    const auto *found
        = static_cast<const char *>(g_hash_table_lookup(attributes.get(), groupAttribute));
    if (!group)
        return found == nullptr;
    return found != nullptr && group->toUtf8() == found;
}

std::vector<ObjectPtr<SecretItem>> matchingItems(SecretService *service, const QString &account,
                                                 const std::optional<QString> &group)
{
    const HashTablePtr attributes = searchAttributes(account, group);
    GList *found = secret().secret_service_search_sync(service, itemSchema(), attributes.get(),
                                                       SECRET_SEARCH_ALL, nullptr, nullptr);
    std::vector<ObjectPtr<SecretItem>> items;
    for (GList *entry = found; entry; entry = entry->next) {
        ObjectPtr<SecretItem> item(static_cast<SecretItem *>(entry->data));
        if (hasGroup(item.get(), group))
            items.push_back(std::move(item));
    }
    g_list_free(found);
    return items;
}

void removeItems(SecretService *service, const QString &account,
                 const std::optional<QString> &group)
{
    for (const auto &item : matchingItems(service, account, group))
        secret().secret_item_delete_sync(item.get(), nullptr, nullptr);
}

ObjectPtr<SecretCollection> defaultCollection(SecretService *service)
{
    return ObjectPtr<SecretCollection>(secret().secret_collection_for_alias_sync(
        service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, nullptr));
}

// Whether the default collection can take an item now. A missing one is never created: that
// would ask the user for a new keyring password from inside a sign-in.
StoreOutcome collectionState(SecretCollection *collection)
{
    if (!collection)
        return StoreOutcome::noKeyring;
    return secret().secret_collection_get_locked(collection) ? StoreOutcome::locked
                                                             : StoreOutcome::stored;
}

// The Secret Service's own unlock prompt, shown at most once in the life of the process: a
// user who dismissed it is not asked again at every save.
bool unlockedOnRequest(SecretService *service, SecretCollection *collection)
{
    static std::atomic<bool> asked = false;
    if (asked.exchange(true))
        return false;
    GList *objects = g_list_append(nullptr, collection);
    const gint unlocked
        = secret().secret_service_unlock_sync(service, objects, nullptr, nullptr, nullptr);
    g_list_free(objects);
    return unlocked > 0;
}

} // namespace

KeychainItem::KeychainItem(QString account, std::optional<QString> group, QString label)
    : m_account(std::move(account))
    , m_group(std::move(group))
    , m_label(std::move(label))
{
}

std::optional<QString> KeychainItem::load() const
{
    // Locked items stay locked: unlocking would prompt the user from inside a request.
    return SecretServiceReader(m_account, m_group).read().value;
}

StoreOutcome KeychainItem::save(const QString &value) const
{
    const SecretServiceSession session;
    if (!session.service())
        return StoreOutcome::noKeyring;
    removeItems(session.service(), m_account, m_group);

    const ObjectPtr<SecretCollection> collection = defaultCollection(session.service());
    StoreOutcome outcome = collectionState(collection.get());
    if (outcome == StoreOutcome::locked && unlockedOnRequest(session.service(), collection.get()))
        outcome = StoreOutcome::stored;
    if (outcome != StoreOutcome::stored)
        return outcome;

    const QByteArray bytes = value.toUtf8();
    const SecretValuePtr stored(
        secret().secret_value_new(bytes.constData(), bytes.size(), "text/plain"));
    const HashTablePtr attributes = searchAttributes(m_account, m_group);
    // Never "replace": the service would overwrite any item that has our attributes among its
    // own, such as the same account in another group.
    const ObjectPtr<SecretItem> added(secret().secret_item_create_sync(
        collection.get(), itemSchema(), attributes.get(), m_label.toUtf8().constData(),
        stored.get(), SECRET_ITEM_CREATE_NONE, nullptr, nullptr));
    // The keyring took neither the item nor a refusal it explained: it went away or failed.
    return added ? StoreOutcome::stored : StoreOutcome::noKeyring;
}

StoreOutcome KeychainItem::canStore()
{
    return SecretServiceReader::defaultCollectionState();
}

void KeychainItem::remove() const
{
    const SecretServiceSession session;
    if (session.service())
        removeItems(session.service(), m_account, m_group);
}

} // namespace mavix
