#pragma once

#include "insights/insightsmath.h"
#include "records/insightcard.h"
#include "ui/chartwidget.h"

#include <QList>

namespace mavix {

class FlowLayout;

// The mix of kinds as one capsule-shaped strip of coloured segments, with a wrapping legend of
// the kinds and their shares under it. Each segment names its kind and count in a tooltip. An
// accessibility container whose elements are the legend's entries.
class KindMixBar : public ChartWidget
{
    Q_OBJECT

public:
    // One folded kind with its share of the whole, in whole percent.
    struct Share
    {
        QString kind;
        qint64 n = 0;
        qint64 percent = 0;

        friend bool operator==(const Share &, const Share &) = default;
    };

    static constexpr int stripHeight = 14;
    static constexpr int gap = 2;

    explicit KindMixBar(QWidget *parent = nullptr);

    void setKinds(const QList<NameCount> &kinds);
    const QList<Share> &shares() const { return m_shares; }

    // The kinds folded into the chart's slots, each with its share of the total (of at least 1).
    static QList<Share> shares(const QList<NameCount> &kinds);
    // Each segment's width within a strip `width` wide: its share of what the gaps leave, but at
    // least 2, so the segments together may pass the width (the capsule cuts them off).
    static QList<double> segmentWidths(const QList<Share> &shares, double width);

    const QWidget *strip() const { return m_strip; }
    QList<QWidget *> legendItems() const { return m_items; }

private:
    QList<Share> m_shares;
    QWidget *m_strip;
    FlowLayout *m_legend;
    QList<QWidget *> m_items;
};

} // namespace mavix
