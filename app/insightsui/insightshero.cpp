// The hero of the insights page: the headline count, its sentence and the stat tiles.
#include "insightsui/insightssections.h"

#include "insightsui/blockpainting.h"
#include "insightsui/insightswords.h"
#include "insightsui/pageparts.h"
#include "ui/painting.h"
#include "ui/textstyle.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

namespace mavix::InsightsSections {

namespace {

using blockpainting::formattedCount;

using PageParts::TileSpec;

// The order of the list is the order of the tiles. A tile's fields are its figure, its label, an
// optional detail and an action; the fixed tiles leave the action empty. The streak's dates are
// formatted only from a length of 1 up, so an empty streak shows its count without a range.
QList<TileSpec> heroTileSpecs(const HeroTilesInputs &inputs, const InsightsActions &actions)
{
    const QLocale locale;
    const InsightsMain::Span &streak = inputs.streak;
    QList<TileSpec> tiles {
        {formattedCount(inputs.months.thisMonth),
         QStringLiteral("this month"),
         formattedCount(inputs.months.lastMonth) + QStringLiteral(" last month"),
         {}},
        {formattedCount(inputs.totals.sites),
         InsightsWords::site.of(inputs.totals.sites),
         std::nullopt,
         {}},
        {formattedCount(inputs.totals.topics),
         InsightsWords::topic.of(inputs.totals.topics),
         std::nullopt,
         {}},
        {formattedCount(streak.len),
         QStringLiteral("day streak, best"),
         streak.len >= 1 ? std::optional<QString>(InsightsMath::longDate(streak.from, locale)
                                                  + QStringLiteral(" → ")
                                                  + InsightsMath::longDate(streak.to, locale))
                         : std::nullopt,
         {}},
        {QString::number(InsightsMath::deadShare(inputs.totals)) + QLatin1Char('%'),
         QStringLiteral("links gone"),
         InsightsWords::counted(inputs.totals.dead, InsightsWords::deadLink),
         {}},
    };
    // The hidden tile comes last, and only when the mode is "hidden" and at least one item is
    // hidden.
    if (inputs.mode == u"hidden" && inputs.hiddenCount >= 1) {
        // Copied out of actions, because the tile's closure runs at a later click, when the
        // reference may no longer hold. The copy may itself be empty, hence the check inside.
        const auto openList = actions.openList;
        tiles.append({formattedCount(inputs.hiddenCount), QStringLiteral("hidden"),
                      QStringLiteral("Adult items stay out of insights. Open Hidden to see them."),
                      [openList] {
                          if (openList)
                              openList(ViewID::hidden());
                      }});
    }
    return tiles;
}

} // namespace

HeadlineInputs HeadlineInputs::of(const InsightsResponse &response, const InsightsMain &main)
{
    // The first year is the first entry of the list as it arrives, with no sorting here; without
    // years the sentence drops its "since" part.
    return {main.totals.items,
            main.years.isEmpty() ? std::nullopt : std::optional<QString>(main.years.first().y),
            response.live};
}

// compact is one of the inputs so that a change of layout alone makes the tiles be built again.
HeroTilesInputs HeroTilesInputs::of(const InsightsMain &main, const Moment &moment, bool compact)
{
    return {main.totals,      InsightsMath::thisAndLastMonth(main.months, moment.now, moment.zone),
            main.streak,      main.mode,
            main.hiddenCount, compact};
}

QWidget *heroHeadline(const HeadlineInputs &inputs)
{
    auto *headline = new QWidget;
    // Without live data nothing is added. With 1200 items and 3 new ones, both the count and the
    // noun after it go by 1203.
    const qint64 added = inputs.live ? inputs.live->newSince : 0;
    const QFont countFont = PageParts::headlineFont();
    auto *count = new FittedText(formattedCount(inputs.items + added), countFont, Palette::ink);
    count->setObjectName(QStringLiteral("insights.hero.count"));

    const QFont sentenceFont = PageParts::headlineSentenceFont();
    QList<SpansText::Span> spans {
        {InsightsWords::thingSaved.of(inputs.items + added)
             + (inputs.firstYear ? QStringLiteral(" since ") + *inputs.firstYear : QString()),
         sentenceFont, Palette::inkSecondary}};
    if (added >= 1) {
        // A missing capped flag counts as false. When it is set, only this phrase changes to
        // "500+"; the large count still adds newSince as it came.
        const bool capped = inputs.live && inputs.live->capped.value_or(false);
        spans.append({QStringLiteral(" · ")
                          + (capped ? QStringLiteral("500+") : formattedCount(added))
                          + QStringLiteral(" added since the last update"),
                      textFont(TextStyle::body), intentColor(QStringLiteral("try"))});
    }
    auto *sentence = new SpansText(spans);
    sentence->setObjectName(QStringLiteral("insights.hero.sentence"));
    QHBoxLayout *row = PageParts::headline(count, countFont, sentence, sentenceFont);
    row->setContentsMargins(0, 0, 0, 0);
    // Setting the layout also makes headline the parent of the widgets in the row, so they are
    // deleted with it. The caller gets a headline without a parent and has to give it one.
    headline->setLayout(row);
    return headline;
}

QWidget *heroTiles(const HeroTilesInputs &inputs, const InsightsActions &actions)
{
    return PageParts::tileArea(QStringLiteral("insights.hero.tiles"),
                               heroTileSpecs(inputs, actions), inputs.compact);
}

} // namespace mavix::InsightsSections
