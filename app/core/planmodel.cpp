/*
 * Keeps references to the client and settings; both coroutines finish at once without a request,
 * whatever their argument.
 */
#include "core/planmodel.h"

namespace mavix {

PlanModel::PlanModel(APIClient &api, Settings &settings, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_settings(settings)
{
}

QCoro::Task<> PlanModel::refreshOnActive(bool)
{
    co_return;
}

QCoro::Task<> PlanModel::handleReturn(std::optional<CheckoutHint>)
{
    co_return;
}

void PlanModel::signOut()
{
}

} // namespace mavix
