// The year insights of InsightsModel: one fetch per year at a time, each year with its own
// failure count and back-off, all thrown away at sign-out and when the main insights are
// recomputed.

#include "insightsmodel.h"

#include "client/serviceapis.h"
#include "insights/insightsfailure.h"

#include <algorithm>

namespace mavix {

InsightsModel::YearState InsightsModel::yearState(const QString &year) const
{
    return m_years.value(year, YearState {});
}

void InsightsModel::loadYear(const QString &year, bool manual)
{
    if (m_signedOut)
        return;
    const YearState state = yearState(year);
    switch (state.kind) {
    case YearState::Kind::loaded:
    case YearState::Kind::loading:
    case YearState::Kind::missing:
        return;
    case YearState::Kind::failed:
        if (!manual && isWithinBackoff(state.retryAt))
            return;
        break;
    case YearState::Kind::idle:
        break;
    }
    // Taken before any signal: code that a signal reaches may throw all years away.
    const quint64 epoch = m_yearEpoch;
    ++m_yearsInFlight;
    setYear(year, YearState::of(YearState::Kind::loading));
    noteBusy();
    // A year fetch is never cancelled while the model lives; its epoch decides whether its
    // answer still counts.
    (void)fetchYear(m_yearFetches, year, epoch);
}

QCoro::Task<> InsightsModel::fetchYear(std::shared_ptr<ModelTask> fetches, QString year,
                                       quint64 epoch)
{
    const QPointer<InsightsModel> self(this);
    // Kept here: the model may go while its request is under way.
    const std::shared_ptr<InsightsAPI> api = m_api;
    std::optional<std::optional<YearInsights>> answer;
    std::exception_ptr failure;
    try {
        answer = co_await api->insightsYear(year, fetches->token());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || fetches->isCancelled())
        co_return;
    takeYearAnswer(year, epoch, std::move(answer), failure);
}

void InsightsModel::takeYearAnswer(const QString &year, quint64 epoch,
                                   std::optional<std::optional<YearInsights>> answer,
                                   std::exception_ptr failure)
{
    if (epoch != m_yearEpoch)
        return; // signed out or recomputed since the fetch started
    m_yearsInFlight = std::max(0, m_yearsInFlight - 1);
    if (yearState(year).kind == YearState::Kind::loading)
        applyYearOutcome(year, std::move(answer), failure);
    noteBusy();
}

void InsightsModel::applyYearOutcome(const QString &year,
                                     std::optional<std::optional<YearInsights>> answer,
                                     std::exception_ptr failure)
{
    if (!failure) {
        m_yearFailures.remove(year);
        setYear(year,
                answer->has_value() ? YearState::loaded(std::move(**answer))
                                    : YearState::of(YearState::Kind::missing));
        return;
    }
    const InsightsFailure described = InsightsFailure::from(failure);
    if (described.isSignedOut()) {
        if (m_years.remove(year) > 0)
            emit yearsChanged();
        setSignedOut(true);
        return;
    }
    const int failures = m_yearFailures.value(year, 0) + 1;
    m_yearFailures.insert(year, failures);
    setYear(year, YearState::failed(described.message, backoffEnd(failures)));
}

void InsightsModel::forgetYears()
{
    const bool hadYears = !m_years.isEmpty();
    m_years.clear();
    m_yearFailures.clear();
    m_yearsInFlight = 0;
    ++m_yearEpoch;
    noteBusy();
    if (hadYears)
        emit yearsChanged();
}

void InsightsModel::setYear(const QString &year, const YearState &state)
{
    const auto found = m_years.constFind(year);
    if (found != m_years.cend() && *found == state)
        return;
    m_years.insert(year, state);
    emit yearsChanged();
}

} // namespace mavix
