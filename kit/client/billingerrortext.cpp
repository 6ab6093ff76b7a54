/*
 * Turns a failed billing call into a sentence for the user. billingText() unwraps the exception,
 * errorText() chooses between the service's message and a fixed text, and knownErrorText() holds
 * the table of codes. Whatever none of these steps recognises ends at the same general sentence.
 */
#include "billingerrortext.h"

#include "client/apierror.h"

namespace mavix {

namespace {

const QString general = QStringLiteral("Something went wrong. Please try again.");

} // namespace

std::optional<QString> knownErrorText(const QString &code)
{
    if (code == QLatin1String("free_limit"))
        return QStringLiteral("Your library has reached the 1,000-link free limit. Everything is "
                              "still here and readable; add a Dreb Pack or Dreb Yearly to save "
                              "more.");
    if (code == QLatin1String("no_links"))
        return QStringLiteral("You're out of drebs, so the librarian can't do this yet. Add a "
                              "Dreb Pack or Dreb Yearly on the Plan page.");
    if (code == QLatin1String("has_year"))
        return QStringLiteral("You already have Dreb Yearly. Manage it from the Plan page.");
    if (code == QLatin1String("payments_not_live"))
        return QStringLiteral("Payments open soon \u2014 thanks for your patience.");
    if (code == QLatin1String("rate_limited") || code == QLatin1String("search_limit"))
        return QStringLiteral("Too many requests. Please try again in a little while.");
    if (code == QLatin1String("no_customer"))
        return QStringLiteral(
            "There's nothing to manage yet. Buy a Dreb Pack or Dreb Yearly first.");
    return std::nullopt;
}

QString errorText(const std::optional<QString> &code, const std::optional<QString> &message)
{
    if (!code)
        return general;
    // For these two codes the service's own message wins: "rate_limited" with "Wait a minute"
    // shows "Wait a minute", while "has_year" shows its fixed text whatever the message.
    const bool saysItself
        = *code == QLatin1String("rate_limited") || *code == QLatin1String("search_limit");
    if (saysItself && message && !message->isEmpty())
        return *message;
    return knownErrorText(*code).value_or(general);
}

QString billingText(const std::exception &error)
{
    // The APIError's message is passed as the code, with no separate message, so a "rate_limited"
    // failure shows the fixed sentence here.
    if (const auto *apiError = dynamic_cast<const APIError *>(&error))
        return errorText(apiError->message());
    return general;
}

QString billingText(const std::exception_ptr &error)
{
    if (!error)
        return general;
    // An exception_ptr gives no direct access to its object, so it is rethrown to learn the type;
    // the second catch takes whatever isn't a std::exception.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &caught) {
        return billingText(caught);
    } catch (...) {
        return general;
    }
}

} // namespace mavix
