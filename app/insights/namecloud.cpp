/*
 * Builds a flow of words, each sized by its count relative to the first item's count, and puts the
 * count itself into the tool tip and the accessible name.
 */
#include "insights/namecloud.h"

#include "insights/blockpainting.h"
#include "insights/insightsmath.h"
#include "ui/flowlayout.h"
#include "ui/plaintooltip.h"
#include "ui/textlabel.h"

namespace mavix {

qreal NameCloud::wordSize(qint64 n, qint64 first)
{
    // Counts are never below 0 from a sound answer; one that is still gets a readable word.
    return std::clamp(InsightsMath::cloudSize(n, first), smallestSize, largestSize);
}

NameCloud::NameCloud(const QList<NameCount> &items, QWidget *parent)
    : QWidget(parent)
{
    auto *flow = new FlowLayout(spacing, this);
    // Every size is relative to this count, so the order of the items matters: a later item with a
    // larger count is still held to largestSize. An empty list takes 1 and adds no word.
    const qint64 first = items.isEmpty() ? 1 : items.first().n;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const NameCount &item = items[i];
        const bool leading = i < 3;
        auto *word = new TextLabel(item.name, wordSize(item.n, first),
                                   leading ? QFont::DemiBold : QFont::Normal,
                                   leading ? Palette::ink : Palette::inkSecondary, this);
        const QString count = blockpainting::formattedCount(item.n);
        setPlainToolTip(word,
                        item.name + QStringLiteral(": in ") + count + QStringLiteral(" saves"));
        word->setAccessibleName(item.name + QStringLiteral(", in ") + count
                                + QStringLiteral(" saves"));
        flow->addWidget(word);
    }
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The height depends on the width, since a narrower cloud wraps its words onto more lines.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

} // namespace mavix
