#pragma once

#include "records/billingrecords.h"
#include "records/planstates.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

class QScrollArea;

namespace mavix {

class AppModel;
class Banner;
class FailureRow;
class FinePrint;
class ElidedText;
class OffersSection;
class PlanCardView;
class PurchasesSection;
class TextLabel;
class UsageSection;

// The page of the place "plan": "Loading…" until the plan model has a summary, a failure row
// with "Try again" while the first load failed, then the content: the checkout banner, the next
// step, the plan card, usage, the offers, purchases and the fine print. Draws the app model's
// plan model and owns no data: it follows the model's change signals in place (an open info
// tip stays open) and asks for a full load each time it is shown. Its buttons start the plan
// model's operations and never wait for them. With `panel` set it draws its own top bar.
class PlanView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maxWidth = 680;
    static constexpr int padding = 20;
    static constexpr int spacing = 24;
    static inline const QString failedText = QStringLiteral("Couldn't load your plan.");

    explicit PlanView(AppModel &model, bool panel = true, QWidget *parent = nullptr);

    // The step's actions that the page offers: the pack always; the yearly plan unless one is
    // active; the portal while the history is unknown or failed, or lists a payment through
    // the payment provider.
    static QList<ProductKey> pageActions(const NextStep &step, const BillingSummary &summary,
                                         const QDateTime &now,
                                         const std::optional<QList<BillingPurchase>> &purchases,
                                         bool historyFailed);

    QScrollArea *scroll() const { return m_scroll; }
    TextLabel *loading() const { return m_loading; }
    FailureRow *failure() const { return m_failure; }
    QWidget *content() const { return m_content; }
    Banner *banner() const { return m_banner; }
    QWidget *stepBlock() const { return m_step; }
    PlanCardView *card() const { return m_card; }
    UsageSection *usage() const { return m_usage; }
    OffersSection *offers() const { return m_offers; }
    PurchasesSection *purchases() const { return m_purchases; }
    FinePrint *finePrint() const { return m_fine; }

public slots:
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *makeState();
    QWidget *makeContent();

    AppModel &m_model;
    QScrollArea *m_scroll = nullptr;
    TextLabel *m_loading = nullptr;
    FailureRow *m_failure = nullptr;
    QWidget *m_content = nullptr;
    Banner *m_banner = nullptr;
    QWidget *m_step = nullptr;
    ElidedText *m_stepTitle = nullptr;
    TextLabel *m_stepBody = nullptr;
    PlanCardView *m_card = nullptr;
    UsageSection *m_usage = nullptr;
    OffersSection *m_offers = nullptr;
    PurchasesSection *m_purchases = nullptr;
    FinePrint *m_fine = nullptr;
};

} // namespace mavix
