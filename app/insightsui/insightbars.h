#pragma once

#include "ui/palette.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;

namespace mavix {

// Labelled horizontal bars that compare counts: the largest count fills the track. Rows may be
// clickable (pickable rows, when the bars have onPick), and each row may carry content under it.
class InsightBars : public QWidget
{
    Q_OBJECT

public:
    struct Row
    {
        QString key; // identity, and what onPick receives
        QString label;
        qint64 n = 0;
        std::optional<QString> icon; // address of the row's tile icon
        std::optional<PaletteColor> color; // the bar's; kindColor("articles") when none
        bool pickable = false;
    };
    // Content shown under the row of a key; null for none.
    using Extra = std::function<QWidget *(const QString &key)>;

    InsightBars(const QList<Row> &rows, bool showIcons,
                std::function<void(const QString &)> onPick = {},
                const std::optional<QString> &identifier = {}, Extra extra = {},
                QWidget *parent = nullptr);

    // The row widgets, in order.
    QList<QAbstractButton *> rowWidgets() const { return m_rows; }
    // The count that fills a whole track: the largest, at least 1.
    static qint64 top(const QList<Row> &rows);

private:
    QList<QAbstractButton *> m_rows;
};

} // namespace mavix
