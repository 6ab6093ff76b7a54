/*
 * Keeps the dismissed tips and the folded flag in memory and mirrors them to the settings. Each
 * later change goes through a store method, which assigns and notifies, and only then to the
 * settings, so a slot called directly by the signal still finds the old value there.
 */
#include "featuresprefs.h"

#include "core/assignandnotify.h"
#include "core/settings.h"

namespace mavix {

FeaturesPrefs::FeaturesPrefs(Settings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_dismissed(settings.stringList(dismissedKey).value_or(QStringList()))
    , m_collapsed(settings.boolean(collapsedKey).value_or(false))
{
    // A list written by hand may repeat an id; each counts once.
    m_dismissed.removeDuplicates();
}

void FeaturesPrefs::dismiss(const QString &id)
{
    if (m_dismissed.contains(id))
        return;
    storeDismissed(m_dismissed + QStringList {id});
    m_settings.setStringList(dismissedKey, m_dismissed);
}

void FeaturesPrefs::setCollapsed(bool collapsed)
{
    storeCollapsed(collapsed);
    m_settings.setBoolean(collapsedKey, collapsed);
}

void FeaturesPrefs::reset()
{
    storeDismissed({});
    storeCollapsed(false);
    // With the keys gone, the next start falls back to the constructor's defaults.
    m_settings.remove(dismissedKey);
    m_settings.remove(collapsedKey);
}

void FeaturesPrefs::storeDismissed(const QStringList &dismissed)
{
    assignAndNotify(this, m_dismissed, dismissed, &FeaturesPrefs::dismissedChanged);
}

void FeaturesPrefs::storeCollapsed(bool collapsed)
{
    assignAndNotify(this, m_collapsed, collapsed, &FeaturesPrefs::collapsedChanged);
}

} // namespace mavix
