#include "shellsearchadaptor.h"

#include "desktopsearch.h"
#include "searchindex.h"

#include <QDBusMetaType>

namespace mavix {

namespace {

// The shell's time of the user's click; 0 means it has none.
ActivationToken userAction(uint timestamp)
{
    ActivationToken token;
    if (timestamp != 0)
        token.timestamp = timestamp;
    return token;
}

// The shell shows a handful of results per program; more would only be dropped.
constexpr qsizetype shellLimit = 20;

} // namespace

ShellSearchAdaptor::ShellSearchAdaptor(DesktopSearch *search)
    : QDBusAbstractAdaptor(search)
    , m_search(search)
{
    qDBusRegisterMetaType<QList<QVariantMap>>();
}

QStringList ShellSearchAdaptor::GetInitialResultSet(const QStringList &terms)
{
    return m_search->find(terms, shellLimit);
}

QStringList ShellSearchAdaptor::GetSubsearchResultSet(const QStringList &previousResults,
                                                      const QStringList &terms)
{
    // The index is small: searching it again is as cheap as narrowing and sees new entries.
    Q_UNUSED(previousResults);
    return m_search->find(terms, shellLimit);
}

QList<QVariantMap> ShellSearchAdaptor::GetResultMetas(const QStringList &identifiers)
{
    QList<QVariantMap> metas;
    for (const SearchableItem &item : m_search->entries(identifiers))
        metas.append(QVariantMap {{QStringLiteral("id"), item.id},
                                  {QStringLiteral("name"), item.title},
                                  {QStringLiteral("description"), item.site()}});
    return metas;
}

void ShellSearchAdaptor::ActivateResult(const QString &identifier, const QStringList &terms,
                                        uint timestamp)
{
    Q_UNUSED(terms);
    m_search->setActivation(userAction(timestamp));
    m_search->activate(identifier);
}

void ShellSearchAdaptor::LaunchSearch(const QStringList &terms, uint timestamp)
{
    m_search->setActivation(userAction(timestamp));
    m_search->launchSearch(DesktopSearch::cappedTerms(terms).join(QLatin1Char(' ')));
}

} // namespace mavix
