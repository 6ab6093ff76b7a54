#pragma once

#include "httpexchange.h"
#include "servicecontext.h"

#include <QHash>

#include <optional>

namespace sample {

// Sign-in by e-mailed code, sessions and the account's devices. The "mail" is the service's
// terminal: a code is printed there and nowhere else, lives ten minutes, works once and is
// forgotten after five wrong tries.
class AuthRoutes
{
public:
    explicit AuthRoutes(const ServiceContext &context);

    Reply requestCode(const Request &request);
    Reply verify(const Request &request);
    Reply logout(const Request &request);

    // The caller of a request whose session cookie names a live session; none otherwise.
    std::optional<Session> sessionOf(const Request &request) const;

    Reply me(const Session &session) const;
    Reply devices(const Session &session) const;
    Reply renameDevice(const Session &session, const QString &id, const Request &request);
    Reply mergeDevice(const Session &session, const QString &id, const Request &request);

    static constexpr int maxCodeTries = 5;
    static constexpr int codeMinutes = 10;

private:
    struct PendingCode
    {
        QString code;
        QDateTime expires;
        int triesLeft = maxCodeTries;
    };

    QString accountFor(const QString &email);
    // The device a sign-in is filed under, and whether the person should name it.
    QPair<QString, bool> deviceFor(const QString &accountId, const QJsonObject &device);
    QJsonArray deviceList(const QString &accountId, const QString &currentId,
                          const QString &leaveOut = {}) const;
    bool ownsDevice(const Session &session, const QString &id) const;

    const ServiceContext &m_context;
    QHash<QString, PendingCode> m_codes; // by lower-cased e-mail address
};

} // namespace sample
