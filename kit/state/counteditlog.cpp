/*
 * Counts edits and shown sidebar loads so that each side can tell whether the other came in
 * between.
 */
#include "counteditlog.h"

namespace mavix {

CountEditLog::Token CountEditLog::began()
{
    ++m_pending;
    ++m_edits;
    return Token {m_epoch};
}

std::optional<CountEditLog::Rollback> CountEditLog::ended(Token token, bool failed)
{
    m_pending = qMax<qint64>(0, m_pending - 1);
    if (!failed)
        return std::nullopt;
    ++m_edits;
    // If the token holds epoch 3 and a load is shown meanwhile, m_epoch is 4 and the answer is
    // stale.
    return token.epoch == m_epoch ? Rollback::reverse : Rollback::stale;
}

void CountEditLog::noted()
{
    ++m_edits;
}

CountEditLog::RefreshMark CountEditLog::refreshBegan() const
{
    return RefreshMark {m_edits, m_pending > 0};
}

bool CountEditLog::refreshApplied(RefreshMark since)
{
    ++m_epoch;
    return m_edits != since.edits || m_pending > 0 || since.editsPending;
}

} // namespace mavix
