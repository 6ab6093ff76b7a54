#pragma once

#include <QString>

#include <stdexcept>

namespace mavix {

// The failures of the intents' own, before anything was sent: no session is stored, or none
// can be read because no keyring answers or it is locked (the message says which).
class IntentError : public std::runtime_error
{
public:
    enum class Case { signedOut, keyringRefused };

    explicit IntentError(Case which = Case::signedOut);
    // Case::keyringRefused, with the text that names the keyring's state.
    static IntentError keyringRefused(const QString &message);

    static inline const QString signedOutMessage = QStringLiteral("Open Mavix and sign in first.");

    Case which() const { return m_case; }
    QString message() const { return m_message; }
    friend bool operator==(const IntentError &a, const IntentError &b)
    {
        return a.m_case == b.m_case && a.m_message == b.m_message;
    }

private:
    IntentError(Case which, const QString &message);

    Case m_case;
    QString m_message;
};

} // namespace mavix
