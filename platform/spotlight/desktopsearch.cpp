/*
 * Offers the search index to the desktop over D-Bus through two adaptors and hands the user's
 * choice back to the application through callbacks. registerOn() publishes the object and the bus
 * name; unregister() takes both back, also on destruction.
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
    // The object goes up before the name, so a caller that finds the name also finds the object.
    // If the name is refused, for example because another process owns it, the object is withdrawn
    // again.
    if (!connection.registerObject(objectPath, this))
        return false;
    if (!connection.registerService(busName)) {
        connection.unregisterObject(objectPath);
        return false;
    }
    m_connection = connection;
    return true;
}

void DesktopSearch::unregister()
{
    // m_connection is set only once both registrations have succeeded, so this does nothing before
    // that or on a second call.
    if (!m_connection)
        return;
    m_connection->unregisterService(busName);
    m_connection->unregisterObject(objectPath);
    m_connection.reset();
}

QStringList DesktopSearch::find(const QStringList &terms, qsizetype limit) const
{
    QStringList ids;
    for (const SearchableItem &item : m_index.search(terms, limit))
        ids.append(item.id);
    return ids;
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
    // simplified() trims the text and turns each run of white space into one space; empty text is
    // passed on as well.
    if (m_actions.openSearch)
        m_actions.openSearch(text.simplified());
}

} // namespace mavix
