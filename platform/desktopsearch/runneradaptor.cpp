/*
 * Translates calls on the runner interface into calls on DesktopSearch and its items into replies.
 * The stream operators fix the order of fields on the bus, and the constructor registers the types
 * the slots return. Match() hands out item ids, and Run() passes such an id back to be activated,
 * using the token that SetActivationToken() may have stored just before.
 */
#include "runneradaptor.h"

#include "desktopsearch.h"
#include "searchindex.h"

#include <QDBusMetaType>

namespace mavix {

QDBusArgument &operator<<(QDBusArgument &argument, const RunnerMatch &match)
{
    argument.beginStructure();
    // The order of the fields is the wire signature, so the reading operator must take them in the
    // same order.
    argument << match.id << match.text << match.iconName << match.type << match.relevance
             << match.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, RunnerMatch &match)
{
    argument.beginStructure();
    argument >> match.id >> match.text >> match.iconName >> match.type >> match.relevance
        >> match.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const RunnerAction &action)
{
    argument.beginStructure();
    argument << action.id << action.text << action.iconName;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, RunnerAction &action)
{
    argument.beginStructure();
    argument >> action.id >> action.text >> action.iconName;
    argument.endStructure();
    return argument;
}

RunnerAdaptor::RunnerAdaptor(DesktopSearch *search)
    : QDBusAbstractAdaptor(search)
    , m_search(search)
{
    // QtDBus can only marshal types registered with it, and a list counts as a type of its own
    // beside its element.
    qDBusRegisterMetaType<RunnerMatch>();
    qDBusRegisterMetaType<QList<RunnerMatch>>();
    qDBusRegisterMetaType<RunnerAction>();
    qDBusRegisterMetaType<QList<RunnerAction>>();
}

QList<RunnerAction> RunnerAdaptor::Actions()
{
    return {};
}

QList<RunnerMatch> RunnerAdaptor::Match(const QString &query)
{
    const QList<SearchableItem> found
        = m_search->search(DesktopSearch::termsOf(query), DesktopSearch::runnerLimit);
    QList<RunnerMatch> matches;
    // The search gives newest first, so relevance falls with i: four items get 0.7, 0.575, 0.45
    // and 0.325, and however many there are it stays above 0.2. With no items the loop never runs,
    // so nothing is divided by zero.
    for (qsizetype i = 0; i < found.size(); ++i) {
        const SearchableItem &item = found.at(i);
        // Newer entries first, all below what the runner is sure of.
        const double relevance = 0.7 - 0.5 * double(i) / double(found.size());
        matches.append(RunnerMatch {.id = item.id,
                                    .text = item.title,
                                    .iconName = QStringLiteral("bookmarks"),
                                    .type = possibleMatch,
                                    .relevance = relevance,
                                    .properties = {{QStringLiteral("subtext"), item.site()}}});
    }
    return matches;
}

void RunnerAdaptor::SetActivationToken(const QString &token)
{
    // Capped and checked like every other field of a call from the bus.
    if (token.size() <= DesktopSearch::maxTermLength)
        m_search->setActivation(ActivationToken {token, {}, {}});
}

void RunnerAdaptor::Run(const QString &matchId, const QString &actionId)
{
    // Actions() offers none, so there is nothing to tell apart here.
    Q_UNUSED(actionId);
    m_search->activate(matchId);
}

} // namespace mavix
