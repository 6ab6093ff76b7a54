/*
 * Finds items for the intents. The look-ups by id and by text first pass requireSignedIn(), then
 * await the shared client and convert its records to entities; the suggested rows come from the
 * cache alone. The coroutines take their arguments by value, because a reference could dangle once
 * they suspend.
 */
#include "itemquery.h"

#include "intenterror.h"

#include "client/apierror.h"
#include "client/keyringtext.h"
#include "client/widgetrows.h"

namespace mavix::ItemQuery {

QCoro::Task<> requireSignedIn(std::shared_ptr<IntentsContext> context)
{
    const bool signedIn = co_await context->client().signedIn();
    if (signedIn)
        co_return;
    // Asked only after no session was found, to tell a keyring that refuses from one that works
    // but holds nothing. Without a refusal text the person is simply signed out.
    const StoreOutcome keyring = co_await context->client().canStoreSession();
    if (const std::optional<QString> refusal = KeyringText::forOtherPrograms(keyring))
        throw IntentError::keyringRefused(*refusal);
    throw IntentError(IntentError::Case::signedOut);
}

QCoro::Task<QList<ItemEntity>> entities(std::shared_ptr<IntentsContext> context, QStringList ids)
{
    co_await requireSignedIn(context);
    QList<ItemEntity> found;
    for (const QString &id : ids) {
        try {
            // Awaited inside the loop, so the next id is asked for only after this one is
            // answered, which keeps the order of the ids.
            const ItemDetail detail = co_await context->client().item(id, false);
            found.append(ItemEntity::fromDetail(detail));
        } catch (const APIError &error) {
            // A 401 has signed every program out; any other status refuses this id alone.
            if (error.isSignedOut())
                throw IntentError(IntentError::Case::signedOut);
        } catch (const InvalidRequestError &) {
            // An id that can name no item: nothing was sent.
        }
    }
    co_return found;
}

QCoro::Task<QList<ItemEntity>> matching(std::shared_ptr<IntentsContext> context, QString text)
{
    co_await requireSignedIn(context);
    const QList<Suggestion> suggestions
        = co_await context->client().suggest(std::move(text), std::nullopt);
    QList<ItemEntity> found;
    for (const Suggestion &suggestion : suggestions)
        found.append(ItemEntity::fromSuggestion(suggestion));
    co_return found;
}

QList<ItemEntity> suggested(const Cache &cache)
{
    QList<ItemEntity> found;
    for (const BrowseRow &row : readWidgetRows(cache))
        found.append(ItemEntity::fromRow(row));
    return found;
}

} // namespace mavix::ItemQuery
