/*
 * Signs people in with a mailed code and keeps their sessions and devices in the store. A code
 * request leaves a pending code in memory; verifying it finds or creates the account, files the
 * device if one was sent, and stores a session under the hash of a fresh token that goes out in a
 * cookie. Later requests turn that cookie back into a Session through sessionOf, and the account
 * and device methods trust the Session they are given. Pending codes live only in m_codes, so a
 * restart forgets them, while sessions are rows in the store. Refusals are thrown as RequestError
 * with an HTTP status.
 */
#include "authroutes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace sample {

namespace {

bool looksLikeEmail(const QString &email)
{
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return email.size() <= 254 && pattern.match(email).hasMatch();
}

// Draws from 0 to 999999 and pads with zeros on the left, so 4217 becomes 004217 and a code has
// six characters whatever the number.
QString sixDigits()
{
    return QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10,
                                    QLatin1Char('0'));
}

// Compares without stopping at the first difference, so timing tells nothing about the code.
bool sameSecret(const QString &a, const QString &b)
{
    // Unequal lengths may return early, since the length of a code is no secret. The check also
    // keeps b[i] within range in the loop.
    if (a.size() != b.size())
        return false;
    // Gathers the differing bits of each pair of characters. Once a bit is set, OR never clears
    // it, so 0 at the end means that every pair matched.
    char16_t difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= a[i].unicode() ^ b[i].unicode();
    return difference == 0;
}

// Reads the clients column back into a list. Text that is not a JSON array gives an empty list,
// and an element that is not a string becomes an empty text.
QStringList jsonTexts(const QString &json)
{
    QStringList texts;
    for (const QJsonValue &value : QJsonDocument::fromJson(json.toUtf8()).array())
        texts.append(value.toString());
    return texts;
}

// The inverse of jsonTexts; an empty list is written as [] and not as NULL.
QString compactJson(const QStringList &texts)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact));
}

// A missing member and an explicit null both count as not given. An empty text is still a value,
// and any other type is refused with 400.
std::optional<QString> optionalMember(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw RequestError(400, QStringLiteral("\"device.%1\" must be a text.").arg(key));
    return value.toString();
}

} // namespace

AuthRoutes::AuthRoutes(const ServiceContext &context)
    : m_context(context)
{
}

// Works the same for known and unknown addresses; the account is only created once the code has
// been verified.
Reply AuthRoutes::requestCode(const Request &request)
{
    const QString email = BodyReader(request.body).text(QStringLiteral("email")).trimmed();
    if (!looksLikeEmail(email))
        throw RequestError(400, QStringLiteral("That doesn't look like an e-mail address."));
    const PendingCode pending {sixDigits(), m_context.now().addSecs(codeMinutes * 60)};
    // Inserting replaces an earlier entry for the address, so asking again makes the old code
    // useless and gives back the full number of tries. The key is lower-cased to match the lookup
    // in verify.
    m_codes.insert(email.toLower(), pending);
    m_context.mail(QStringLiteral("Sign-in code for %1: %2 (valid for %3 minutes)")
                       .arg(email, pending.code)
                       .arg(codeMinutes));
    return Reply::empty();
}

// Spends the code first, then builds the account, device and session in that order, because each
// one needs the id of the one before.
Reply AuthRoutes::verify(const Request &request)
{
    const BodyReader body(request.body);
    const QString email = body.text(QStringLiteral("email")).trimmed();
    const QString code = body.text(QStringLiteral("code")).trimmed();
    std::optional<QJsonObject> device;
    // Checked before the code is looked up, so a device that is not an object costs neither a try
    // nor the code.
    if (body.has(QStringLiteral("device"))) {
        if (!body.object().value(u"device").isObject())
            throw RequestError(400, QStringLiteral("\"device\" must be an object."));
        device = body.object().value(u"device").toObject();
    }

    const QString key = email.toLower();
    const auto pending = m_codes.find(key);
    // An unknown address, a used code and an expired one get the same answer. A code still works
    // at the exact moment it expires.
    if (pending == m_codes.end() || pending->expires < m_context.now())
        throw RequestError(400, QStringLiteral("That code has expired. Ask for a new one."));
    if (!sameSecret(pending->code, code)) {
        // With five tries the counter goes 4, 3, 2, 1, 0 and the fifth wrong code removes the
        // entry. After that even the right code is answered as expired. The iterator must not be
        // used once the entry is erased.
        if (--pending->triesLeft <= 0)
            m_codes.erase(pending);
        throw RequestError(400, QStringLiteral("That code didn't work."));
    }
    // Removed before the store is touched, so the code cannot open a second session.
    m_codes.erase(pending);

    const QString accountId = accountFor(email);
    QJsonObject answer;
    QString deviceId;
    if (device) {
        const auto [id, needsName] = deviceFor(accountId, *device);
        deviceId = id;
        // Read back from the store because a known device keeps the name it already has, whatever
        // the request sent, and a new one may have been given a default or shortened name.
        const QString name
            = m_context.store.value(QStringLiteral("SELECT name FROM devices WHERE id = ?"), {id})
                  .toString();
        answer.insert(QStringLiteral("device"),
                      QJsonObject {{QStringLiteral("id"), id},
                                   {QStringLiteral("name"), name},
                                   {QStringLiteral("needs_name"), needsName}});
        // The current device is left out, as it is already in the answer; these are the account's
        // other devices.
        answer.insert(QStringLiteral("devices"), deviceList(accountId, id, id));
    }

    // The plain token goes only into the cookie and the table gets its hash, so a copy of the
    // table does not yield usable cookies. A sign-in without a device stores NULL as its device.
    const QString token = newSecret();
    m_context.store.run(QStringLiteral("INSERT INTO sessions VALUES (?, ?, ?, ?)"),
                        {secretHash(token), accountId, deviceId.isEmpty() ? QVariant() : deviceId,
                         m_context.nowText()});
    Reply reply = Reply::json(answer);
    // HttpOnly keeps page scripts from reading the token. With no Max-Age or Expires, the browser
    // treats it as a cookie for its own session.
    reply.addHeader("Set-Cookie",
                    "mavix_session=" + token.toLatin1() + "; Path=/; HttpOnly; SameSite=Lax");
    return reply;
}

// Needs no live session: an unknown token deletes no row, and the reply is the same either way.
Reply AuthRoutes::logout(const Request &request)
{
    if (const std::optional<QByteArray> token = request.cookie("mavix_session"))
        m_context.store.run(QStringLiteral("DELETE FROM sessions WHERE token_hash = ?"),
                            {secretHash(QString::fromLatin1(*token))});
    Reply reply = Reply::empty();
    // Max-Age=0 makes the browser drop the cookie. Name and path must match those set in verify,
    // or the old cookie would stay.
    reply.addHeader("Set-Cookie", "mavix_session=; Path=/; Max-Age=0");
    return reply;
}

std::optional<Session> AuthRoutes::sessionOf(const Request &request) const
{
    const std::optional<QByteArray> token = request.cookie("mavix_session");
    if (!token || token->isEmpty())
        return std::nullopt;
    // The token is hashed the same way as in verify, since the table holds no plain tokens. The
    // column order matters, because Session is filled by position below.
    QSqlQuery query = m_context.store.run(
        QStringLiteral("SELECT s.account_id, s.device_id, a.email FROM sessions s"
                       " JOIN accounts a ON a.id = s.account_id WHERE s.token_hash = ?"),
        {secretHash(QString::fromLatin1(*token))});
    if (!query.next())
        return std::nullopt;
    Session session {query.value(0).toString(), query.value(1).toString(),
                     query.value(2).toString()};
    // Looking up a session also marks its device as just seen, so this const method writes to the
    // store. A NULL device reads as an empty text and is skipped.
    if (!session.deviceId.isEmpty())
        m_context.store.run(QStringLiteral("UPDATE devices SET last_seen_at = ? WHERE id = ?"),
                            {m_context.nowText(), session.deviceId});
    return session;
}

// Matches without regard to case, but a new account keeps the address as it was typed at its first
// sign-in.
QString AuthRoutes::accountFor(const QString &email)
{
    const QVariant known = m_context.store.value(
        QStringLiteral("SELECT id FROM accounts WHERE lower(email) = lower(?)"), {email});
    if (known.isValid())
        return known.toString();

    const QString id = newID(QStringLiteral("acc_"));
    // The account and its starting devices go in together; a failure halfway must not leave an
    // account without them, because the next sign-in would find it and not add them.
    m_context.store.transaction([&] {
        m_context.store.run(QStringLiteral("INSERT INTO accounts VALUES (?, ?, ?)"),
                            {id, email, m_context.nowText()});
        // A new account starts with the devices of the sample library's other machines.
        const QJsonArray starting
            = QJsonDocument::fromJson(
                  m_context.store.meta(QStringLiteral("startingDevices")).toUtf8())
                  .array();
        for (const QJsonValue &device : starting) {
            QStringList clients;
            for (const QJsonValue &client : device[u"clients"].toArray())
                clients.append(client.toString());
            // Values go in by column position. Members that may be absent use toVariant, which
            // turns a missing one into an empty variant instead of an empty text.
            m_context.store.run(
                QStringLiteral("INSERT INTO devices VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {newID(QStringLiteral("dev_")), id, device[u"name"].toString(),
                 device[u"auto_name"].toVariant(), device[u"platform"].toVariant(),
                 device[u"model"].toVariant(), device[u"os"].toVariant(), compactJson(clients),
                 device[u"last_seen_at"].toVariant()});
        }
    });
    return id;
}

QPair<QString, bool> AuthRoutes::deviceFor(const QString &accountId, const QJsonObject &device)
{
    const std::optional<QString> knownId = optionalMember(device, QStringLiteral("id"));
    const QString autoName
        = optionalMember(device, QStringLiteral("auto_name")).value_or(QString());
    const std::optional<QString> client = optionalMember(device, QStringLiteral("client"));

    if (knownId) {
        // The account is part of the condition, so an id that belongs to another account is
        // treated as unknown and leads to a new device.
        QSqlQuery known = m_context.store.run(
            QStringLiteral("SELECT clients FROM devices WHERE id = ? AND account_id = ?"),
            {*knownId, accountId});
        if (known.next()) {
            QStringList clients = jsonTexts(known.value(0).toString());
            // A client is listed once per device, however often it signs in. The name is left
            // alone, and false tells the caller that no naming is needed.
            if (client && !clients.contains(*client))
                clients.append(*client);
            m_context.store.run(
                QStringLiteral("UPDATE devices SET clients = ?, last_seen_at = ? WHERE id = ?"),
                {compactJson(clients), m_context.nowText(), *knownId});
            return {*knownId, false};
        }
    }

    const QString id = newID(QStringLiteral("dev_"));
    // An automatic name of blanks only counts as none. The true returned below asks for a proper
    // name even when an automatic one was given.
    const QString name = autoName.trimmed().isEmpty() ? QStringLiteral("New device") : autoName;
    m_context.store.run(QStringLiteral("INSERT INTO devices VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                        {id, accountId, name.left(100), autoName.left(100),
                         nullable(optionalMember(device, QStringLiteral("platform"))),
                         nullable(optionalMember(device, QStringLiteral("model"))),
                         nullable(optionalMember(device, QStringLiteral("os"))),
                         compactJson(client ? QStringList {*client} : QStringList {}),
                         m_context.nowText()});
    return {id, true};
}

QJsonArray AuthRoutes::deviceList(const QString &accountId, const QString &currentId,
                                  const QString &leaveOut) const
{
    QJsonArray devices;
    // The device seen last comes first; the id settles ties so that the order is stable.
    QSqlQuery query = m_context.store.run(
        QStringLiteral("SELECT id, name, auto_name, platform, model, os, clients, last_seen_at"
                       " FROM devices WHERE account_id = ? ORDER BY last_seen_at DESC, id"),
        {accountId});
    while (query.next()) {
        const QString id = query.value(0).toString();
        if (id == leaveOut)
            continue;
        QJsonObject device {{QStringLiteral("id"), id},
                            {QStringLiteral("name"), query.value(1).toString()},
                            {QStringLiteral("clients"),
                             QJsonArray::fromStringList(jsonTexts(query.value(6).toString()))},
                            {QStringLiteral("current"), id == currentId}};
        // Must follow the SELECT: column 2 is auto_name and column 5 is os, hence the offset of 2.
        // NULL columns are left out of the object, not sent as null.
        const char *const optional[] = {"auto_name", "platform", "model", "os"};
        for (int column = 2; column <= 5; ++column) {
            if (!query.value(column).isNull())
                device.insert(QLatin1String(optional[column - 2]), query.value(column).toString());
        }
        if (!query.value(7).isNull())
            device.insert(QStringLiteral("last_seen_at"), query.value(7).toString());
        devices.append(device);
    }
    return devices;
}

// The update and delete statements below go by device id alone, so this check has to come before
// them. Another account's device looks the same as a missing one.
bool AuthRoutes::ownsDevice(const Session &session, const QString &id) const
{
    return m_context.store.count(
               QStringLiteral("SELECT count(*) FROM devices WHERE id = ? AND account_id = ?"),
               {id, session.accountId})
        > 0;
}

Reply AuthRoutes::me(const Session &session) const
{
    return Reply::json(QJsonObject {{QStringLiteral("account_id"), session.accountId},
                                    {QStringLiteral("library_id"), QStringLiteral("lib_sample")},
                                    {QStringLiteral("email"), session.email}});
}

// A session without a device lists them all with current set to false.
Reply AuthRoutes::devices(const Session &session) const
{
    return Reply::json(
        QJsonObject {{QStringLiteral("devices"), deviceList(session.accountId, session.deviceId)}});
}

Reply AuthRoutes::renameDevice(const Session &session, const QString &id, const Request &request)
{
    const QString name = BodyReader(request.body).filledText(QStringLiteral("name"), 100);
    if (!ownsDevice(session, id))
        throw RequestError(404, QStringLiteral("No such device."));
    m_context.store.run(QStringLiteral("UPDATE devices SET name = ? WHERE id = ?"), {name, id});
    return Reply::empty();
}

// Folds device id into device into, which keeps its own name and details.
Reply AuthRoutes::mergeDevice(const Session &session, const QString &id, const Request &request)
{
    const QString into = BodyReader(request.body).text(QStringLiteral("into"));
    if (!ownsDevice(session, id) || !ownsDevice(session, into))
        throw RequestError(404, QStringLiteral("No such device."));
    // Without this, the delete at the end would remove the very device that was to be kept.
    if (id == into)
        throw RequestError(400, QStringLiteral("A device cannot be merged into itself."));
    m_context.store.transaction([&] {
        QStringList clients = jsonTexts(
            m_context.store
                .value(QStringLiteral("SELECT clients FROM devices WHERE id = ?"), {into})
                .toString());
        // Adds only what is new: a and b merged with b and c gives a, b, c.
        for (const QString &client :
             jsonTexts(m_context.store
                           .value(QStringLiteral("SELECT clients FROM devices WHERE id = ?"), {id})
                           .toString())) {
            if (!clients.contains(client))
                clients.append(client);
        }
        m_context.store.run(QStringLiteral("UPDATE devices SET clients = ? WHERE id = ?"),
                            {compactJson(clients), into});
        // Sessions move before the row is deleted, so the people signed in on the old device stay
        // signed in and no session names a device that is gone.
        m_context.store.run(QStringLiteral("UPDATE sessions SET device_id = ? WHERE device_id = ?"),
                            {into, id});
        m_context.store.run(QStringLiteral("DELETE FROM devices WHERE id = ?"), {id});
    });
    return Reply::empty();
}

} // namespace sample
