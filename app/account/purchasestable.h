#pragma once

#include "records/billingrecords.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QWidget>

namespace mavix {

// The purchases of the plan page in four equal columns (date, what, amount, status) under a
// header row on the muted surface, with hairlines between rows, clipped to a rounded rectangle
// on the raised surface. Each row is one accessible element named by its cells. Every cell is
// plain text; a status the table does not know shows as the service sent it.
class PurchasesTable : public QWidget
{
    Q_OBJECT

public:
    static inline const QStringList headerCells {QStringLiteral("Date"), QStringLiteral("What"),
                                                 QStringLiteral("Amount"),
                                                 QStringLiteral("Status")};

    PurchasesTable(const QList<BillingPurchase> &purchases, const QDateTime &now,
                   QWidget *parent = nullptr);

    // The four cells of a purchase's row.
    static QStringList cells(const BillingPurchase &purchase, const QDateTime &now);

    // The rows, header first.
    QList<QWidget *> rows() const { return m_rows; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QWidget *> m_rows;
};

} // namespace mavix
