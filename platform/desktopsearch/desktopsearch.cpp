/*
 * Answers desktop search calls on D-Bus from the index and passes picks on to the supplied
 * actions. The constructor attaches both adaptors, so they exist before registerOn exports the
 * object. Lists of terms and ids are shortened before the index is asked. m_connection is set only
 * once registration has fully succeeded, and unregister goes by it.
 */
#include "desktopsearch.h"

#include "runneradaptor.h"
#include "searchindex.h"
#include "shellsearchadaptor.h"

#include <QDBusConnectionInterface>

namespace mavix {

DesktopSearch::DesktopSearch(const SearchIndex &index, DesktopSearchActions actions,
                             QObject *parent)
    : QObject(parent)
    , m_index(index)
    , m_actions(std::move(actions))
{
    // Adaptors are children: they export this object's interfaces on the bus.
    new ShellSearchAdaptor(this);
    new RunnerAdaptor(this);
}

DesktopSearch::~DesktopSearch()
{
    unregister();
}

bool DesktopSearch::registerOn(QDBusConnection connection)
{
    if (!connection.isConnected())
        return false;
    // The object goes first, so a caller that sees the bus name already finds something at the
    // path.
    if (!connection.registerObject(objectPath, this))
        return false;
    if (!connection.registerService(busName)) {
        // Undoes the first step, so a failed call leaves nothing exported.
        connection.unregisterObject(objectPath);
        return false;
    }
    m_connection = connection;
    return true;
}

void DesktopSearch::unregister()
{
    if (!m_connection)
        return;
    m_connection->unregisterService(busName);
    m_connection->unregisterObject(objectPath);
    m_connection.reset();
}

QStringList DesktopSearch::cappedTerms(const QStringList &terms)
{
    QStringList capped;
    for (const QString &term : terms.mid(0, maxTerms))
        capped.append(term.left(maxTermLength));
    return capped;
}

QStringList DesktopSearch::termsOf(const QString &query)
{
    // Long enough for maxTerms terms of the longest length; the rest is never split.
    const QString read = query.left(maxTerms * (maxTermLength + 1));
    // The cut falls at 32 * 257 = 8224 characters. Doubled spaces produce no terms, but they do
    // count towards that cut.
    return cappedTerms(read.split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

QStringList DesktopSearch::cappedIds(const QStringList &ids)
{
    return ids.mid(0, maxIds);
}

QList<SearchableItem> DesktopSearch::search(const QStringList &terms, qsizetype limit) const
{
    // Capping terms that are already capped changes nothing, so callers may pass either kind.
    return m_index.search(cappedTerms(terms), limit);
}

QStringList DesktopSearch::find(const QStringList &terms, qsizetype limit) const
{
    QStringList ids;
    for (const SearchableItem &item : search(terms, limit))
        ids.append(item.id);
    return ids;
}

QList<SearchableItem> DesktopSearch::entries(const QStringList &ids) const
{
    QList<SearchableItem> found;
    for (const QString &id : cappedIds(ids)) {
        if (std::optional<SearchableItem> item = m_index.item(id))
            found.append(std::move(*item));
    }
    return found;
}

void DesktopSearch::onActivation(std::function<void(const ActivationToken &token)> handler)
{
    m_activation = std::move(handler);
}

void DesktopSearch::setActivation(const ActivationToken &token) const
{
    // An empty token is dropped, so the handler only receives one it can use.
    if (m_activation && !token.isEmpty())
        m_activation(token);
}

void DesktopSearch::activate(const QString &id) const
{
    // The caller is any program on the user's bus: open only what the index offered.
    if (!m_actions.openItem || !m_index.item(id))
        return;
    m_actions.openItem(id);
}

void DesktopSearch::launchSearch(const QString &text) const
{
    // Terms are split at spaces only, so simplified() turns remaining tabs and line breaks into
    // single spaces: "a<tab>b  c" becomes "a b c".
    if (m_actions.openSearch)
        m_actions.openSearch(termsOf(text).join(QLatin1Char(' ')).simplified());
}

} // namespace mavix
