#pragma once

#include <QString>

#include <stdexcept>

namespace mavix {

// The one failure of the intents' own: no session is stored, so nothing was sent.
class IntentError : public std::runtime_error
{
public:
    enum class Case { signedOut };

    explicit IntentError(Case which = Case::signedOut);

    static inline const QString signedOutMessage = QStringLiteral("Open Mavix and sign in first.");

    Case which() const { return m_case; }
    QString message() const { return signedOutMessage; }
    // Every value is equal: there is one case.
    friend bool operator==(const IntentError &, const IntentError &) { return true; }

private:
    Case m_case;
};

} // namespace mavix
