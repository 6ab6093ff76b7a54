#pragma once

#include "records/billingrecords.h"
#include "records/planstates.h"
#include "records/product.h"

#include <QColor>
#include <QList>
#include <QUrl>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace mavix {

class AppModel;
class FailureRow;
class MavixButton;
class PurchasesTable;
class TextLabel;
class UsageBars;

// The sections of the plan page below the plan card. Each draws the app model's plan model when
// its owner calls refresh(), changing only what changed; their buttons start the plan model's
// operations and never wait for them.

// "Usage · last 30 days": loading, a failure row with "Retry", the empty state or the bars with
// the totals, and the estimated cost when the service sends one.
class UsageSection : public QWidget
{
    Q_OBJECT

public:
    static inline const QString emptyText = QStringLiteral(
        "No drebing yet in the last 30 days. Save a link and the librarian gets to work.");
    static inline const QString costPrefix = QStringLiteral("Estimated AI cost, 30 days: ");

    explicit UsageSection(AppModel &model, QWidget *parent = nullptr);

    void refresh();

    UsageBars *bars() const { return m_bars; }

private:
    AppModel &m_model;
    FailureRow *m_failure;
    TextLabel *m_loading;
    QWidget *m_empty;
    TextLabel *m_emptyAllTime;
    QWidget *m_body;
    UsageBars *m_bars;
    TextLabel *m_line;
    TextLabel *m_allTime;
    TextLabel *m_cost;
};

// "Get more drebs": the yearly plan, then the pack, for the page's list of actions, each in a
// box with its buy button.
class OffersSection : public QWidget
{
    Q_OBJECT

public:
    explicit OffersSection(AppModel &model, QWidget *parent = nullptr);

    // The products to offer for the page's actions: the yearly plan first, each at most once.
    static QList<const Product *> products(const QList<ProductKey> &actions);

    void refresh(const QList<ProductKey> &actions);

    QList<MavixButton *> buyButtons() const { return m_buttons; }

private:
    QWidget *makeOffer(const Product &product);

    AppModel &m_model;
    QWidget *m_row;
    QList<QString> m_shownKeys;
    QList<MavixButton *> m_buttons;
};

// "Purchases": loading, a failure row with "Retry", the table, or "Nothing bought yet.".
class PurchasesSection : public QWidget
{
    Q_OBJECT

public:
    static inline const QString nothingText = QStringLiteral("Nothing bought yet.");

    explicit PurchasesSection(AppModel &model, QWidget *parent = nullptr);

    void refresh();

    PurchasesTable *table() const { return m_table; }

private:
    AppModel &m_model;
    QVBoxLayout *m_layout;
    FailureRow *m_failure;
    TextLabel *m_loading;
    TextLabel *m_nothing;
    PurchasesTable *m_table = nullptr;
    QList<BillingPurchase> m_tabled;
    QString m_tabledDay;
};

// The tax and refund terms with links to the refund, terms and privacy pages of the web origin,
// then for free accounts the free-tier summary. A link goes to the desktop's opener, and only
// when it is an http or https address.
class FinePrint : public QWidget
{
    Q_OBJECT

public:
    struct Link
    {
        QString label;
        QString path;
    };
    static inline const QList<Link> links {{QStringLiteral("Refunds"), QStringLiteral("refunds")},
                                           {QStringLiteral("Terms"), QStringLiteral("terms")},
                                           {QStringLiteral("Privacy"), QStringLiteral("privacy")}};

    explicit FinePrint(AppModel &model, QWidget *parent = nullptr);

    // The linked text as rich text: our constant texts escaped, each label linked to the web
    // origin's page and drawn in `linkColor` (a rich text takes its link colour when it is set,
    // not from the label's palette).
    static QString linkedText(bool unlimited, const QList<QUrl> &pages, const QColor &linkColor);
    // Whether the free-tier line shows under the links.
    static bool showsFreeTier(bool unlimited, const NextStep &step);

    void refresh(bool unlimited, const NextStep &step);

    QLabel *linkedLabel() const { return m_linked; }
    TextLabel *freeTier() const { return m_freeTier; }
    // Opens a link's address through the desktop when it is http or https; true when it did.
    bool openLink(const QString &address) const;

protected:
    void changeEvent(QEvent *event) override;

private:
    // The faint text and its links in the secondary colour, for the current appearance.
    void applyColours();
    void showLinkedText();

    AppModel &m_model;
    bool m_unlimited = false;
    QLabel *m_linked;
    TextLabel *m_freeTier;
};

} // namespace mavix
