#include "insightsui/namecloud.h"

#include "insights/insightsmath.h"
#include "insightsui/insightswords.h"
#include "ui/flowlayout.h"
#include "ui/painting.h"
#include "ui/plaintooltip.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"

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
    const qint64 first = items.isEmpty() ? 1 : items.first().n;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const NameCount &item = items[i];
        const bool leading = i < 3;
        const QFont::Weight weight = leading ? QFont::DemiBold : QFont::Normal;
        auto *word = new TextLabel(item.name, TextStyle::body, weight,
                                   leading ? Palette::ink : Palette::inkSecondary, this);
        // A word's size shows its count, so it runs between the scale's steps.
        word->setFont(painting::systemFont(wordSize(item.n, first), weight));
        const QString saves
            = QStringLiteral("in ") + InsightsWords::counted(item.n, InsightsWords::save);
        setPlainToolTip(word, item.name + QStringLiteral(": ") + saves);
        word->setAccessibleName(item.name + QStringLiteral(", ") + saves);
        flow->addWidget(word);
    }
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

} // namespace mavix
