/*
 * Defines the intents Mavix offers, what each one does and the words it answers with.
 * mavixIntents() ties every description to a function here, and a run passes that function the
 * shared context and the parsed arguments. Saving and finding check the sign-in and then call the
 * service client, while opening an item, a search or the clipboard save builds a DeepLink and
 * gives it to the application through handOn(). Failures are thrown and later put into words by
 * describeIntentFailure().
 */
#include "mavixintents.h"

#include "intenterror.h"
#include "itemquery.h"

#include "client/keyringtimeout.h"
#include "instance/singleinstance.h"
#include "records/saveinput.h"
#include "state/failuretext.h"

namespace mavix {

namespace {

const QString shortcutContext = QStringLiteral("shortcut");
const QString savedText = QStringLiteral("Saved to Mavix.");
const QString savedAgainText = QStringLiteral("Already in Mavix, saved again.");

QString saveDialog(const SaveResult &result)
{
    return result.isNew ? savedText : savedAgainText;
}

const QString nothingMatchedText = QStringLiteral("Nothing matched.");

QString foundDialog(qsizetype count)
{
    // Zero and one have sentences of their own, so the plural form below serves counts from 2 up.
    if (count == 0)
        return nothingMatchedText;
    if (count == 1)
        return QStringLiteral("Found 1 item.");
    return QStringLiteral("Found %1 items.").arg(count);
}

// Without a dialog the result carries the entities alone, with no sentence beside them.
IntentResult entityList(const QList<ItemEntity> &entities, std::optional<QString> dialog = {})
{
    QList<IntentEntity> list;
    for (const ItemEntity &entity : entities)
        list.append(entity.intentEntity());
    return IntentResult::list(std::move(dialog), list);
}

// --- The intents that talk to the service ---

QCoro::Task<IntentResult> saveLink(std::shared_ptr<IntentsContext> context,
                                   IntentArguments arguments)
{
    // Comes before the arguments are used, so a signed-out person hears about signing in first,
    // whatever was typed.
    co_await ItemQuery::requireSignedIn(context);
    const QUrl url = arguments.link("url");
    const QString address = url.toString(QUrl::FullyEncoded);
    const SaveResult result = co_await context->client().save(
        address, std::nullopt, arguments.text("note"), shortcutContext, SaveSurface::siri);
    const QString host = url.host();
    const ItemEntity entity {result.itemId, host.isEmpty() ? address : host, url,
                             host.isEmpty() ? std::nullopt : std::optional(host), std::nullopt};
    co_return IntentResult::one(saveDialog(result), entity.intentEntity());
}

QCoro::Task<IntentResult> saveText(std::shared_ptr<IntentsContext> context,
                                   IntentArguments arguments)
{
    co_await ItemQuery::requireSignedIn(context);
    // A missing text is treated as an empty one. Input that counts as empty ends with a sentence,
    // not an error, and nothing is sent.
    const SaveInput input(arguments.text("text").value_or(QString()));
    if (input.which() == SaveInput::Case::empty)
        co_return IntentResult::said(QStringLiteral("Nothing to save."));
    // Exactly one of these gets the value and the other stays unset, so the service receives
    // either a link or a text.
    std::optional<QString> url;
    std::optional<QString> text;
    (input.isLink() ? url : text) = input.value();
    const SaveResult result = co_await context->client().save(url, text, arguments.text("note"),
                                                              shortcutContext, SaveSurface::siri);
    co_return IntentResult::said(saveDialog(result));
}

QCoro::Task<IntentResult> findItems(std::shared_ptr<IntentsContext> context,
                                    IntentArguments arguments)
{
    co_await ItemQuery::requireSignedIn(context);
    const SearchResponse response = co_await context->client().search(
        arguments.text("query").value_or(QString()), arguments.flag("keyword"), std::nullopt);
    QList<ItemEntity> kept;
    for (const SearchResult &result : response.results) {
        // Results of other tiers are dropped before counting. A response with five results of
        // which two are matches says "Found 2 items.", and one with no matches says "Nothing
        // matched."
        if (result.tier == SearchTier::match)
            kept.append(ItemEntity::fromResult(result));
    }
    co_return entityList(kept, foundDialog(kept.size()));
}

QCoro::Task<IntentResult> queryItems(std::shared_ptr<IntentsContext> context,
                                     IntentArguments arguments)
{
    // A look-up that finds nothing says so; the entities alone speak for themselves.
    const auto found = [](const QList<ItemEntity> &entities) {
        return entityList(entities,
                          entities.isEmpty() ? std::optional(nothingMatchedText) : std::nullopt);
    };
    // The order of these checks sets the precedence: when an id is given, a matching text is
    // ignored.
    if (arguments.has("id"))
        co_return found(co_await ItemQuery::entities(context, arguments.list("id")));
    if (const std::optional<QString> text = arguments.text("matching"))
        co_return found(co_await ItemQuery::matching(context, *text));
    // Reached when neither argument is given. It needs no session, and an empty list is returned
    // without the "Nothing matched." sentence.
    co_return entityList(ItemQuery::suggested());
}

// --- The intents that open something in the application ---

QCoro::Task<IntentResult> handOn(std::shared_ptr<IntentsContext> context, DeepLink link)
{
    // An empty text means the link was taken. Anything else is the reason for the person, thrown
    // so that the run ends as a failure. The link is a parameter by value because the callers' own
    // copies end when they return.
    if (const QString problem = context->handToApp(link); !problem.isEmpty())
        throw std::runtime_error(problem.toStdString());
    co_return IntentResult::empty();
}

QCoro::Task<IntentResult> openItem(std::shared_ptr<IntentsContext> context,
                                   IntentArguments arguments)
{
    // This function is no coroutine: it returns the task of handOn(), so its own throw leaves the
    // call directly, before there is a task to await.
    const QString target = arguments.text("target").value_or(QString());
    const DeepLink link(DeepLink::Item {target});
    // The application reads the link back and refuses what names no item ("." or "..").
    if (!DeepLink::fromURL(link.url()))
        throw std::runtime_error(
            QStringLiteral("\"%1\" is not an item id.").arg(target).toStdString());
    return handOn(std::move(context), link);
}

QCoro::Task<IntentResult> openSearch(std::shared_ptr<IntentsContext> context,
                                     IntentArguments arguments)
{
    const DeepLink link(
        DeepLink::Search {arguments.text("query").value_or(QString()), std::nullopt, false});
    // The person gave a query, not a link: say what to shorten.
    if (link.urlText().toUtf8().size() > SingleInstance::maxMessageBytes)
        throw std::runtime_error(
            QStringLiteral("The query is too long: the search link it makes passes the %1 KiB "
                           "that Mavix takes.")
                .arg(SingleInstance::maxMessageBytes / 1024)
                .toStdString());
    return handOn(std::move(context), link);
}

QCoro::Task<IntentResult> saveClipboard(std::shared_ptr<IntentsContext> context, IntentArguments)
{
    // The clipboard is not read in this process; the link only carries the request to the
    // application.
    return handOn(std::move(context), DeepLink(DeepLink::Save {std::nullopt, true}));
}

// --- Descriptions ---

IntentParameter parameter(QString name, QString title, IntentValueType type, bool required,
                          std::optional<QString> description = {},
                          std::optional<QString> defaultValue = {})
{
    // The fields take the description before the type, unlike this function's arguments, which put
    // the optional ones last so that calls can leave them out.
    return {std::move(name), std::move(title),       std::move(description), type,
            required,        std::move(defaultValue)};
}

IntentParameter noteParameter(std::optional<QString> description)
{
    return parameter("note", "Note", IntentValueType::text, false, std::move(description));
}

using Perform = QCoro::Task<IntentResult> (*)(std::shared_ptr<IntentsContext>, IntentArguments);

Intent intent(IntentDescription description, Perform perform,
              const std::shared_ptr<IntentsContext> &context)
{
    // Captures the context by value, so every intent shares ownership of it and can run after
    // mavixIntents() has returned.
    return {std::move(description), [perform, context](IntentArguments arguments) {
                return perform(context, arguments);
            }};
}

QList<IntentShortcut> mavixShortcuts()
{
    // Each entry starts with the name of an intent in the catalog below, so renaming one means
    // changing both.
    return {
        {"search", {"Search {app}", "Find something in {app}"}, "Search", "magnifyingglass"},
        {"save-clipboard",
         {"Save clipboard to {app}", "Save this to {app}"},
         "Save Clipboard",
         "doc.on.clipboard"},
        {"open-item", {"Open <Item> in {app}"}, "Open Item", "doc.text"},
        {"find-items", {"Find items in {app}"}, "Find Items", "list.bullet.rectangle"},
    };
}

} // namespace

// The parameter names given here are the keys the functions above look up in their arguments, and
// the names in braces in the summaries refer to them too, so they must change together. The
// closing true is set on just the three intents that go through handOn(). Building the catalog
// creates no service client.
IntentCatalog mavixIntents(std::shared_ptr<IntentsContext> context)
{
    const auto text = IntentValueType::text;
    IntentCatalog catalog;
    catalog.appName = QStringLiteral("Mavix");
    catalog.shortcuts = mavixShortcuts();
    catalog.intents = {
        intent({"save-link",
                "Save Link to Mavix",
                "Save {url} to Mavix",
                {parameter("url", "Link", IntentValueType::link, true),
                 noteParameter(QStringLiteral("Why you are saving it; helps you find it later."))}},
               saveLink, context),
        intent({"save-text",
                "Save Text to Mavix",
                "Save {text} to Mavix",
                {parameter("text", "Text", text, true), noteParameter(std::nullopt)}},
               saveText, context),
        intent({"find-items",
                "Find Items in Mavix",
                "Find {query} in Mavix",
                {parameter("query", "Search for", text, true),
                 parameter("keyword", "Keywords only", IntentValueType::flag, false,
                           QStringLiteral("Match every word instead of the meaning."),
                           QStringLiteral("false"))}},
               findItems, context),
        intent({"open-item",
                "Open Item in Mavix",
                {},
                {parameter("target", "Item", IntentValueType::item, true)},
                true},
               openItem, context),
        intent(
            {"search", "Search Mavix", {}, {parameter("query", "Search for", text, false)}, true},
            openSearch, context),
        intent({"save-clipboard", "Save Clipboard to Mavix", {}, {}, true}, saveClipboard, context),
        intent({"items",
                ItemEntity::typeTitle,
                "Saved items by {id}, by {matching} text, or the suggested ones",
                {parameter("id", "Item", IntentValueType::items, false,
                           QStringLiteral("Looks these items up, one at a time; an id the "
                                          "library refuses is left out.")),
                 parameter("matching", "Matching", text, false,
                           QStringLiteral("Items suggested for this text, as typed (when no "
                                          "--id is given)."))}},
               queryItems, context),
    };
    return catalog;
}

QString describeIntentFailure(std::exception_ptr failure)
{
    try {
        // Rethrown to sort it by type, so the pointer must not be null. The two specific types
        // bring their own text; the rest, including the runtime errors thrown by the opening
        // intents, go to the general description.
        std::rethrow_exception(failure);
    } catch (const IntentError &error) {
        return error.message();
    } catch (const KeyringTimeout &error) {
        return error.errorDescription();
    } catch (...) {
        return Failure::description(std::current_exception());
    }
}

} // namespace mavix
