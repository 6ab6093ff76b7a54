/*
 * Reads one secret from the Secret Service over blocking D-Bus calls and tells whether the default
 * collection can take one. read() opens a private bus, searches by attributes, keeps only an item
 * with the exact group and fetches its secret through a short-lived transfer session. Unlocked
 * matches are tried before locked ones. Each helper turns a failed call into an empty result, so
 * only the search reply tells a missing service from a missing item.
 */
#include "secretservicereader.h"

#include "client/secretservicebus.h"
#include "core/mavixconfig.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

#include <atomic>
#include <memory>

namespace mavix {

namespace {

using Attributes = QMap<QString, QString>;

const QString secretsName = QStringLiteral("org.freedesktop.secrets");
const QString servicePath = QStringLiteral("/org/freedesktop/secrets");
const QString serviceInterface = QStringLiteral("org.freedesktop.Secret.Service");
const QString itemInterface = QStringLiteral("org.freedesktop.Secret.Item");
const QString sessionInterface = QStringLiteral("org.freedesktop.Secret.Session");
const QString collectionInterface = QStringLiteral("org.freedesktop.Secret.Collection");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString groupKey = QStringLiteral("group");

// Errors that say nothing on the bus serves secrets (and none can be started for it).
bool meansNoService(const QDBusMessage &reply)
{
    // Other errors, such as a timeout, are not in the list, so read() reports them as none rather
    // than as a missing service.
    static const QStringList names {
        QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"),
        QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"),
        QStringLiteral("org.freedesktop.DBus.Error.Spawn.ServiceNotFound"),
        QStringLiteral("org.freedesktop.DBus.Error.Disconnected"),
        QStringLiteral("org.freedesktop.DBus.Error.NoServer"),
    };
    return names.contains(reply.errorName());
}

// A private connection for one read, closed when the read ends: the read runs on the keyring
// thread, possibly before the application object exists, and shares nothing with the
// application's own bus connection.
class PrivateBus
{
public:
    // Qt keeps connections by name and hands back the existing one for a name in use, so each bus
    // needs a name of its own. m_name must stay declared before m_bus, whose initialiser reads it.
    explicit PrivateBus(const QString &address)
        : m_name(QStringLiteral("mavix-secret-read-%1").arg(nextNumber()))
        , m_bus(QDBusConnection::connectToBus(address, m_name))
    {
    }
    // This only releases the name; the connection itself closes once m_bus, its last reference, is
    // destroyed after this body.
    ~PrivateBus() { QDBusConnection::disconnectFromBus(m_name); }
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    bool isConnected() const { return m_bus.isConnected(); }

    QDBusMessage call(const QString &path, const QString &interface, const QString &method,
                      const QList<QVariant> &arguments = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(secretsName, path, interface, method);
        message.setArguments(arguments);
        // Block waits without running an event loop, as a pool thread needs. A failure comes back
        // as an error message and not as an exception, so callers must check the reply's type.
        return m_bus.call(message, QDBus::Block);
    }

private:
    static int nextNumber()
    {
        // Atomic because buses may be created on several threads at once.
        static std::atomic<int> number = 0;
        return number++;
    }

    QString m_name;
    QDBusConnection m_bus;
};

template<typename T>
T argumentAs(const QDBusMessage &reply, int index)
{
    const QList<QVariant> arguments = reply.arguments();
    // A reply that is too short gives a default value: an empty list or an empty path.
    if (index >= arguments.size())
        return {};
    return qdbus_cast<T>(arguments.at(index));
}

// One property of an object of the Secret Service; none when it cannot be read.
std::optional<QVariant> property(PrivateBus &bus, const QString &path, const QString &interface,
                                 const QString &name)
{
    // Get wraps the property's value in a D-Bus variant, which is taken off before returning.
    const QDBusMessage reply
        = bus.call(path, propertiesInterface, QStringLiteral("Get"), {interface, name});
    if (reply.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    return argumentAs<QDBusVariant>(reply, 0).variant();
}

std::optional<Attributes> itemAttributes(PrivateBus &bus, const QDBusObjectPath &item)
{
    const auto attributes = property(bus, item.path(), itemInterface, QStringLiteral("Attributes"));
    if (!attributes)
        return std::nullopt;
    return qdbus_cast<Attributes>(*attributes);
}

// The Secret Service matches any item that has at least the searched attributes; only an item
// whose group is exactly ours (or, without a group, that has none) is ours.
bool hasGroup(PrivateBus &bus, const QDBusObjectPath &item, const std::optional<QString> &group)
{
    const std::optional<Attributes> attributes = itemAttributes(bus, item);
    // An item whose attributes cannot be read is never taken for ours.
    if (!attributes)
        return false;
    const auto found = attributes->constFind(groupKey);
    // A search by service and account alone also returns that account's items of any group;
    // without a group of our own, those are turned down here.
    if (!group)
        return found == attributes->cend();
    return found != attributes->cend() && *found == *group;
}

std::optional<QDBusObjectPath> firstOurs(PrivateBus &bus, const QList<QDBusObjectPath> &items,
                                         const std::optional<QString> &group)
{
    // The first match in the service's order wins, and each item tested costs one bus call.
    for (const QDBusObjectPath &item : items) {
        if (hasGroup(bus, item, group))
            return item;
    }
    return std::nullopt;
}

// The item's secret through a "plain" transfer session (docs/keychain.md says why plain).
std::optional<QString> itemSecret(PrivateBus &bus, const QDBusObjectPath &item)
{
    const QDBusMessage opened
        = bus.call(servicePath, serviceInterface, QStringLiteral("OpenSession"),
                   {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))});
    if (opened.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    // OpenSession answers with the algorithm's output first and the session's path second, hence
    // index 1.
    const auto session = argumentAs<QDBusObjectPath>(opened, 1);

    const QDBusMessage reply = bus.call(item.path(), itemInterface, QStringLiteral("GetSecret"),
                                        {QVariant::fromValue(session)});
    // The session is closed before the reply is examined, so a failed GetSecret does not leave it
    // open. The answer to Close is not needed.
    bus.call(session.path(), sessionInterface, QStringLiteral("Close"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;

    // (session, parameters, value, content type)
    const auto secret = reply.arguments().constFirst().value<QDBusArgument>();
    QDBusObjectPath secretSession;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
    // The fields can only be read in the order they were sent, so all four are extracted although
    // only the value is used.
    secret.beginStructure();
    secret >> secretSession >> parameters >> value >> contentType;
    secret.endStructure();
    return secretText(value);
}

// A private connection to the session bus, or none when there is no bus to reach.
std::unique_ptr<PrivateBus> connectedBus()
{
    // Qt can send an attribute map only once its type is registered; the static does this once,
    // before the first search.
    static const QMetaType registered = qDBusRegisterMetaType<Attributes>();
    Q_UNUSED(registered);
    const std::optional<QString> address = sessionBusAddress();
    if (!address)
        return nullptr;
    auto bus = std::make_unique<PrivateBus>(*address);
    // A bus that did not connect is destroyed on return, which also releases its name.
    return bus->isConnected() ? std::move(bus) : nullptr;
}

} // namespace

SecretServiceReader::SecretServiceReader(QString account, std::optional<QString> group)
    : m_account(std::move(account))
    , m_group(std::move(group))
{
}

SecretServiceReader::Result SecretServiceReader::read() const
{
    const std::unique_ptr<PrivateBus> connected = connectedBus();
    if (!connected)
        return {};
    PrivateBus &bus = *connected;

    Attributes query {{QStringLiteral("service"), MavixConfig::keychainService},
                      {QStringLiteral("account"), m_account}};
    // The group narrows the search when there is one. A search cannot ask for a missing attribute,
    // so firstOurs() still checks the results.
    if (m_group)
        query.insert(groupKey, *m_group);
    const QDBusMessage found = bus.call(
        servicePath, serviceInterface, QStringLiteral("SearchItems"), {QVariant::fromValue(query)});
    if (found.type() != QDBusMessage::ReplyMessage)
        return {meansNoService(found) ? Outcome::noService : Outcome::none, std::nullopt};

    // SearchItems returns two lists, unlocked items at index 0 and locked ones at index 1. An
    // unlocked item of ours settles the answer, even when its secret cannot be read.
    if (const auto item = firstOurs(bus, argumentAs<QList<QDBusObjectPath>>(found, 0), m_group)) {
        std::optional<QString> value = itemSecret(bus, *item);
        // Braced values are evaluated from left to right, so value is tested before it is moved
        // from.
        return {value ? Outcome::found : Outcome::none, std::move(value)};
    }
    // Attributes stay readable on a locked item, so the group can be checked without unlocking
    // anything.
    if (firstOurs(bus, argumentAs<QList<QDBusObjectPath>>(found, 1), m_group))
        return {Outcome::locked, std::nullopt};
    return {Outcome::none, std::nullopt};
}

StoreOutcome SecretServiceReader::defaultCollectionState()
{
    const std::unique_ptr<PrivateBus> bus = connectedBus();
    if (!bus)
        return StoreOutcome::noKeyring;
    const QDBusMessage alias = bus->call(servicePath, serviceInterface, QStringLiteral("ReadAlias"),
                                         {QStringLiteral("default")});
    // "/" is the Secret Service's word for no such collection.
    const auto collection = argumentAs<QDBusObjectPath>(alias, 0);
    // On an error reply the path read above means nothing, so the type is tested first.
    if (alias.type() != QDBusMessage::ReplyMessage || collection.path().isEmpty()
        || collection.path() == u"/")
        return StoreOutcome::noKeyring;
    const auto locked
        = property(*bus, collection.path(), collectionInterface, QStringLiteral("Locked"));
    // A collection whose lock state cannot be read counts as no keyring.
    if (!locked)
        return StoreOutcome::noKeyring;
    // Here stored means only that the collection is unlocked; nothing has been written.
    return locked->toBool() ? StoreOutcome::locked : StoreOutcome::stored;
}

} // namespace mavix
