/*
 * Reads the old flag and sets it under one lock, so two threads cannot both see it unset.
 */
#include "runonce.h"

namespace mavix {

bool RunOnce::claim()
{
    QMutexLocker locker(&m_lock);
    const bool ranBefore = m_ran;
    m_ran = true;
    return !ranBefore;
}

} // namespace mavix
