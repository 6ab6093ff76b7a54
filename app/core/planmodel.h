#pragma once

#include "records/checkouthint.h"

#include <QObject>

#include <QCoroTask>

#include <optional>

namespace mavix {

class APIClient;
class Settings;

// The state of the plan page and the billing card. So far only what the app model calls: the
// re-check when the application becomes active, the return from the web checkout and sign-out.
class PlanModel : public QObject
{
    Q_OBJECT

public:
    // Sends nothing. The client and the settings must outlive the model.
    PlanModel(APIClient &api, Settings &settings, QObject *parent = nullptr);

    // Reloads what a pending checkout or portal visit, or the shown plan page, needs.
    QCoro::Task<> refreshOnActive(bool planShown);
    // Takes the browser's return from the checkout or the portal.
    QCoro::Task<> handleReturn(std::optional<CheckoutHint> hint);
    // Stops the loads and forgets everything loaded and pending.
    void signOut();

private:
    APIClient &m_api;
    Settings &m_settings;
};

} // namespace mavix
