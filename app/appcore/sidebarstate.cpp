/*
 * Holds the sidebar's look and writes the open set, the shut set and the "more" flag through to
 * the settings, while the filter and the all-topics flag last only as long as the object. Toggle
 * sorts a key to the right setter, and each setter signals only on a real change.
 */
#include "appcore/sidebarstate.h"

#include "core/settings.h"

#include <QStringList>

#include <algorithm>
#include <utility>

namespace mavix {

namespace {

// Removing reports whether the key was there, so one lookup decides between taking it out and
// putting it in.
QSet<QString> flipped(QSet<QString> set, const QString &key)
{
    if (!set.remove(key))
        set.insert(key);
    return set;
}

} // namespace

SidebarState::SidebarState(Settings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
    m_open = read(openKey);
    QSet<QString> shut = read(shutKey);
    // The flag makes this happen once, so a section the user opens later stays open at the next
    // start. Kinds has its own flag: a user already seeded with the first pair only gets Kinds
    // added.
    if (!m_settings.boolean(shutSeededKey).value_or(false)) {
        shut << QStringLiteral("sites") << QStringLiteral("imports");
        save(shut, shutKey);
        m_settings.setBoolean(shutSeededKey, true);
    }
    if (!m_settings.boolean(kindsShutSeededKey).value_or(false)) {
        shut << QStringLiteral("kinds");
        save(shut, shutKey);
        m_settings.setBoolean(kindsShutSeededKey, true);
    }
    m_shut = shut;
    m_showMore = m_settings.boolean(moreKey).value_or(false);
}

void SidebarState::setOpen(const QSet<QString> &open)
{
    save(open, openKey);
    // The exchange stores the new value before the signal, so a slot that reads the property sees
    // it.
    if (std::exchange(m_open, open) != open)
        emit openChanged();
}

void SidebarState::setShut(const QSet<QString> &shut)
{
    save(shut, shutKey);
    if (std::exchange(m_shut, shut) != shut)
        emit shutChanged();
}

void SidebarState::setShowMore(bool showMore)
{
    m_settings.setBoolean(moreKey, showMore);
    if (std::exchange(m_showMore, showMore) != showMore)
        emit showMoreChanged();
}

void SidebarState::setShowAllTopics(bool show)
{
    if (std::exchange(m_showAllTopics, show) != show)
        emit showAllTopicsChanged();
}

void SidebarState::setFilter(const QString &filter)
{
    if (std::exchange(m_filter, filter) != filter)
        emit filterChanged();
}

void SidebarState::toggle(const QString &key)
{
    if (key == moreToggle) {
        setShowMore(!m_showMore);
    } else if (key == allTopicsToggle) {
        setShowAllTopics(!m_showAllTopics);
    } else if (key.startsWith(sectionTogglePrefix)) {
        setShut(flipped(m_shut, key.mid(sectionTogglePrefix.size())));
    } else {
        setOpen(flipped(m_open, key));
    }
}

void SidebarState::save(const QSet<QString> &set, const QString &key)
{
    // A QSet has no fixed order; sorting makes equal sets store equal lists.
    QStringList sorted(set.begin(), set.end());
    std::sort(sorted.begin(), sorted.end());
    m_settings.setStringList(key, sorted);
}

QSet<QString> SidebarState::read(const QString &key) const
{
    const QStringList list = m_settings.stringList(key).value_or(QStringList());
    return QSet<QString>(list.begin(), list.end());
}

} // namespace mavix
