/*
 * Converts device records between the service's JSON and value types, and reduces a verification
 * answer to what a sign-in needs. Each decode wraps its JSON in a JsonReader along with the path
 * it was given, and device lists are read entry by entry through DeviceSummary::decode. An absent
 * optional field stays absent through decoding, toJson and hashing rather than becoming an empty
 * text or false. SignInDevice::from is where absence ends and defaults take over.
 */
#include "devicerecords.h"

#include "records/jsonreader.h"

#include <QHashFunctions>

namespace mavix {

namespace {

// Tests presence, not content: an empty text or a false is still written, and only an absent value
// leaves its key out.
template<typename T>
void insertIfPresent(QJsonObject &object, const QString &key, const std::optional<T> &value)
{
    if (value)
        object.insert(key, QJsonValue(*value));
}

// The presence flag is hashed along with the value, so an absent text and a present empty one,
// which compare unequal, feed in different input. The leading :: is needed because this
// namespace's own qHash hides Qt's overload for bool.
template<typename T>
size_t hashOptional(const std::optional<T> &value, size_t seed)
{
    return value ? qHashMulti(seed, true, *value) : ::qHash(false, seed);
}

} // namespace

DeviceSummary DeviceSummary::decode(const QJsonValue &json, const QString &path)
{
    const JsonReader reader(json, path);
    DeviceSummary device;
    device.id = reader.string(u"id");
    device.name = reader.string(u"name");
    device.autoName = reader.optionalString(u"auto_name");
    device.platform = reader.optionalString(u"platform");
    device.model = reader.optionalString(u"model");
    device.os = reader.optionalString(u"os");
    if (const auto clients = reader.optionalList(u"clients", &JsonReader::toString))
        device.clients = QStringList(*clients);
    device.lastSeenAt = reader.optionalString(u"last_seen_at");
    device.current = reader.optionalBoolean(u"current");
    return device;
}

QJsonObject DeviceSummary::toJson() const
{
    QJsonObject object {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}};
    insertIfPresent(object, QStringLiteral("auto_name"), autoName);
    insertIfPresent(object, QStringLiteral("platform"), platform);
    insertIfPresent(object, QStringLiteral("model"), model);
    insertIfPresent(object, QStringLiteral("os"), os);
    if (clients)
        object.insert(QStringLiteral("clients"), QJsonArray::fromStringList(*clients));
    insertIfPresent(object, QStringLiteral("last_seen_at"), lastSeenAt);
    insertIfPresent(object, QStringLiteral("current"), current);
    return object;
}

// The comparison is case-sensitive: "macos" gives "laptopcomputer", while "macOS", an unknown word
// or an absent platform ends at "desktopcomputer".
QString DeviceSummary::symbol() const
{
    const QString word = platform.value_or(QString());
    if (word == QLatin1String("macos"))
        return QStringLiteral("laptopcomputer");
    if (word == QLatin1String("ipados"))
        return QStringLiteral("ipad");
    if (word == QLatin1String("ios"))
        return QStringLiteral("iphone");
    if (word == QLatin1String("chrome") || word == QLatin1String("firefox"))
        return QStringLiteral("globe");
    return QStringLiteral("desktopcomputer");
}

// Covers the same nine fields as the defaulted ==. Each result seeds the next step, so a text
// counts differently in model than in os.
size_t qHash(const DeviceSummary &device, size_t seed)
{
    seed = qHashMulti(seed, device.id, device.name);
    for (const auto *text :
         {&device.autoName, &device.platform, &device.model, &device.os, &device.lastSeenAt})
        seed = hashOptional(*text, seed);
    seed = hashOptional(device.clients, seed);
    return hashOptional(device.current, seed);
}

DevicesResponse DevicesResponse::decode(const QJsonValue &json, const QString &path)
{
    const JsonReader reader(json, path);
    return DevicesResponse {reader.list(u"devices", &DeviceSummary::decode)};
}

VerifyResponse VerifyResponse::decode(const QJsonValue &json, const QString &path)
{
    const JsonReader reader(json, path);
    VerifyResponse response;
    if (const auto device = reader.optionalObject(u"device")) {
        response.device = D {device->string(u"id"), device->string(u"name"),
                             device->optionalBoolean(u"needs_name")};
    }
    // An absent list stays distinct from an empty one here; SignInDevice::from treats both as
    // empty.
    response.devices = reader.optionalList(u"devices", &DeviceSummary::decode);
    return response;
}

std::optional<SignInDevice> SignInDevice::from(const VerifyResponse &response)
{
    if (!response.device)
        return std::nullopt;
    SignInDevice signIn;
    // Only id and name come from the answer's device; the optional fields of signIn.device stay
    // absent.
    signIn.device.id = response.device->id;
    signIn.device.name = response.device->name;
    signIn.needsName = response.device->needsName.value_or(false);
    signIn.others = response.devices.value_or(QList<DeviceSummary>());
    return signIn;
}

} // namespace mavix
