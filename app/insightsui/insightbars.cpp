#include "insightsui/insightbars.h"

#include "insightsui/barrow.h"

#include <QVBoxLayout>

namespace mavix {

qint64 InsightBars::top(const QList<Row> &rows)
{
    qint64 largest = 1;
    for (const Row &row : rows)
        largest = std::max(largest, row.n);
    return largest;
}

InsightBars::InsightBars(const QList<Row> &rows, bool showIcons,
                         std::function<void(const QString &)> onPick,
                         const std::optional<QString> &identifier, Extra extra, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    const qint64 largest = top(rows);
    for (const Row &row : rows) {
        std::optional<QString> rowIdentifier;
        if (identifier)
            rowIdentifier = *identifier + QStringLiteral(".bar.") + row.key;
        std::function<void()> action;
        if (row.pickable && onPick)
            action = [onPick, key = row.key] {
                onPick(key);
            };
        auto *bar = new BarRow(row, largest, showIcons, rowIdentifier, std::move(action), this);
        m_rows.append(bar);
        QWidget *under = extra ? extra(row.key) : nullptr;
        if (!under) {
            // A list may be long (a year's topics): a row without extra content takes no
            // layout of its own.
            column->addWidget(bar);
            continue;
        }
        // A row and its extra content stand together, with no spacing between them.
        auto *pair = new QVBoxLayout;
        pair->setSpacing(0);
        pair->addWidget(bar);
        pair->addWidget(under);
        column->addLayout(pair);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

} // namespace mavix
