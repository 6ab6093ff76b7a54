/*
 * Loads the dismissed entries and folded state once, at construction; missing settings mean
 * nothing dismissed and an unfolded card.
 */
#include "core/featuresprefs.h"

#include "core/settings.h"

namespace mavix {

FeaturesPrefs::FeaturesPrefs(Settings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_dismissed(settings.stringList(dismissedKey).value_or(QStringList()))
    , m_collapsed(settings.boolean(collapsedKey).value_or(false))
{
}

} // namespace mavix
