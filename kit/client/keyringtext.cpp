/*
 * Turns the outcome of a keyring store into the words shown to the user. Both functions switch
 * over the same three outcomes and give no text when the token is stored. They differ in the
 * advice: the app's user is still signed in for this run, while another program's user has no
 * session to work with.
 */
#include "keyringtext.h"

namespace mavix::KeyringText {

std::optional<QString> forApp(StoreOutcome outcome)
{
    switch (outcome) {
    case StoreOutcome::stored:
        return std::nullopt;
    case StoreOutcome::noKeyring:
        return QStringLiteral(
            "Mavix can't remember your sign-in: no keyring answers. You stay signed in until "
            "Mavix quits; start your desktop's keyring (such as GNOME Keyring) to stay signed "
            "in next time.");
    case StoreOutcome::locked:
        return QStringLiteral(
            "Mavix can't remember your sign-in: your keyring is locked. You stay signed in "
            "until Mavix quits; unlock your keyring to stay signed in next time.");
    }
    // The switch has no default, which lets a compiler warn about an outcome it misses; a value
    // outside the enumerators ends here without a message.
    return std::nullopt;
}

std::optional<QString> forOtherPrograms(StoreOutcome outcome)
{
    switch (outcome) {
    case StoreOutcome::stored:
        return std::nullopt;
    case StoreOutcome::noKeyring:
        return QStringLiteral(
            "Mavix can't read your sign-in: no keyring answers. Start your desktop's keyring "
            "(such as GNOME Keyring), then sign in to Mavix again.");
    case StoreOutcome::locked:
        return QStringLiteral(
            "Mavix can't read your sign-in: your keyring is locked. Unlock your keyring, then "
            "try again.");
    }
    // As in forApp(), reached only by a value that is none of the enumerators.
    return std::nullopt;
}

} // namespace mavix::KeyringText
