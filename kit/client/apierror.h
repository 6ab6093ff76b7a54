#pragma once

#include <QString>

#include <stdexcept>

namespace mavix {

// A failure the service reported: an HTTP status outside 200–299 and the message for the user.
// Its text (message(), what()) is the message alone, shown unchanged in toasts and forms.
// The client makes a few of its own: 0 "No response", 500 "Signed in, but no session came back",
// 502 "dodo_failed" (a checkout or portal address that is no web address).
class APIError : public std::runtime_error
{
public:
    APIError(int status, const QString &message);

    int status() const { return m_status; }
    QString message() const { return m_message; }
    QString errorDescription() const { return m_message; }
    bool isSignedOut() const { return m_status == 401; }

    static inline const QString noResponseMessage = QStringLiteral("No response");
    static inline const QString noSessionMessage
        = QStringLiteral("Signed in, but no session came back");
    static inline const QString dodoFailedMessage = QStringLiteral("dodo_failed");

private:
    int m_status;
    QString m_message;
};

// No answer came back: the network failed, the request timed out or the caller cancelled it.
// The session and the cache are untouched.
class TransportError : public std::runtime_error
{
public:
    enum class Reason {
        network, // no connection, refused, reset, failed handshake, ...
        timedOut, // no data moved for the client's time-out
        cancelled, // the caller's stop token asked for it (or the client was destroyed)
    };

    TransportError(Reason reason, const QString &message);

    Reason reason() const { return m_reason; }
    QString message() const { return m_message; }
    bool isCancelled() const { return m_reason == Reason::cancelled; }
    bool isTimedOut() const { return m_reason == Reason::timedOut; }

private:
    Reason m_reason;
    QString m_message;
};

// The transport failure of a request whose caller stopped it (its stop token) or whose client
// was destroyed. Callers that only drop stale work catch this one.
class OperationCancelled : public TransportError
{
public:
    OperationCancelled();
};

// A request the client refuses to send because it would not reach the endpoint it names: an id
// that is empty, "." or "..", or a path holding such a segment. Nothing is sent.
class InvalidRequestError : public std::invalid_argument
{
public:
    explicit InvalidRequestError(const QString &message);

    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace mavix
