// The subject sections of the insights page: What you save, Your biggest areas, Interests on
// the move, Why you saved them and Waiting for you.
#include "insightsui/insightssections.h"

#include "insightsui/blockpainting.h"
#include "insightsui/countchip.h"
#include "insightsui/insightbars.h"
#include "insightsui/insightsection.h"
#include "insightsui/insightswords.h"
#include "insightsui/kindmixbar.h"
#include "insightsui/kindsbyyearchart.h"
#include "insightsui/minicard.h"
#include "insightsui/pageparts.h"
#include "insightsui/trendlist.h"
#include "insightsui/twocolumn.h"
#include "records/displaytexts.h"
#include "ui/elidedtext.h"
#include "ui/flowlayout.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"

#include <QLocale>
#include <QVBoxLayout>

namespace mavix::InsightsSections {

namespace {

using blockpainting::formattedCount;

// The sub-topics of an area as count chips, under the area's bar.
QWidget *areaKids(const InsightsMain::Area &area,
                  const std::function<void(const QString &)> &openTopic)
{
    // Created without a parent; the caller hands it on as the result of the extra callback in
    // biggestAreas.
    auto *kids = new QWidget;
    auto *flow = new FlowLayout(6, kids);
    flow->setContentsMargins(6, 0, 0, 6);
    for (const TopicCount &kid : area.kids) {
        // The chip's callback holds its own copies of the id and of openTopic, because the area
        // and the parameter are references that may be gone by the time of a click.
        auto *chip = new CountChip(kid.name, kid.n, [openTopic, id = kid.id] {
            // Calling an empty std::function throws, so an action that was not supplied makes the
            // click do nothing.
            if (openTopic)
                openTopic(id);
        });
        chip->setObjectName(QStringLiteral("insights.areas.kid.") + kid.id);
        flow->addWidget(chip);
    }
    return kids;
}

// Makes one bar for each area and lets the bars ask, by row key, for a widget with the area's
// sub-topics.
QWidget *biggestAreas(const QList<InsightsMain::Area> &areas, const InsightsActions &actions)
{
    QList<InsightBars::Row> rows;
    // The id goes first as the row's key. The extra callback below finds the area again by that
    // same value, so the two must stay in step.
    for (const InsightsMain::Area &area : areas)
        rows.append({area.id, area.name, area.n, std::nullopt, std::nullopt, true});
    // Captures the areas by value, so the lookup does not depend on the caller's inputs staying
    // alive. The copy is cheap, since a QList shares its data until it is changed.
    auto extra = [areas, openTopic = actions.openTopic](const QString &key) -> QWidget * {
        const auto found = std::find_if(areas.begin(), areas.end(),
                                        [&](const InsightsMain::Area &a) { return a.id == key; });
        // Null stands for "nothing under this bar", both for a key that matches no area and for an
        // area without sub-topics.
        if (found == areas.end() || found->kids.isEmpty())
            return nullptr;
        return areaKids(*found, openTopic);
    };
    auto *bars
        = new InsightBars(rows, false, actions.openTopic, QStringLiteral("insights.areas"), extra);
    return PageParts::section(QStringLiteral("Your biggest areas"), {}, bars);
}

// Turns trends, newcomers or quiet topics into list items; an entry type needs only an id and a
// name, and the note function words the rest. The note has to be passed as a std::function, since
// Entry cannot be deduced from a bare lambda.
template<typename Entry>
QList<TrendList::Item> trendItems(const QList<Entry> &entries,
                                  const std::function<QString(const Entry &)> &note)
{
    QList<TrendList::Item> items;
    for (const Entry &entry : entries)
        items.append({entry.id, entry.name, note(entry)});
    return items;
}

// Stacks four topic lists that differ in their note: the two trend lists show a change, newcomers
// a start date, quiet topics their last save.
QWidget *interestsOnTheMove(const AreasInputs &inputs, const InsightsActions &actions)
{
    const QLocale locale;
    const std::function<QString(const InsightsMain::Trend &)> change
        = [](const InsightsMain::Trend &t) {
              // The earlier period comes first, so the arrow reads forward in time: prev12 of 4
              // and last12 of 9 give "4 → 9", and a fading topic reads "9 → 4".
              return QString::number(t.prev12) + QStringLiteral(" → ") + QString::number(t.last12);
          };
    const std::function<QString(const InsightsMain::Newcomer &)> since
        = [locale](const InsightsMain::Newcomer &n) {
              return QString::number(n.n) + QStringLiteral(" since ")
                  + InsightsMath::longDate(n.first, locale);
          };
    const std::function<QString(const InsightsMain::Quiet &)> last
        = [](const InsightsMain::Quiet &q) {
              return InsightsWords::savesLastIn(q.n, q.last);
          };
    QVBoxLayout *layout = nullptr;
    QWidget *content = PageParts::stack(8, &layout);
    // None of the four lists is checked for entries here; each TrendList is made even when it has
    // nothing to show. Only this one passes true.
    layout->addWidget(new TrendList(QStringLiteral("Rising"), trendItems(inputs.rising, change),
                                    true, actions.openTopic));
    layout->addWidget(new TrendList(QStringLiteral("New this half-year"),
                                    trendItems(inputs.newcomers, since), false, actions.openTopic));
    layout->addWidget(new TrendList(QStringLiteral("Cooling off"),
                                    trendItems(inputs.fading, change), false, actions.openTopic));
    layout->addWidget(new TrendList(QStringLiteral("Gone quiet"), trendItems(inputs.quiet, last),
                                    false, actions.openTopic));
    return PageParts::section(QStringLiteral("Interests on the move"),
                              QStringLiteral("last 12 months vs the 12 before"), content);
}

QWidget *whyYouSaved(const IntentsInputs &inputs, const InsightsActions &actions)
{
    // Before the sidebar is loaded an empty list stands in, so the lookups below need no special
    // case. The optional is part of IntentsInputs, so the arrival of the lists counts as a change
    // and the rows are worked out again.
    const QList<SidebarList> lists = inputs.lists.value_or(QList<SidebarList>());
    QList<InsightBars::Row> rows;
    for (const InsightsMain::IntentCount &intent : inputs.intents) {
        // The intent's name serves as both key and label, which is why pick receives a name and
        // not an id. The last field is true only for an intent that has a matching list.
        rows.append({intent.name, intent.name, intent.n, std::nullopt,
                     intentColor(listTone(intent.name)),
                     InsightsMath::listID(intent.name, lists).has_value()});
    }
    // Looks the list up again by name in the captured copy, the same lookup that set the row's
    // last field. An intent without a list, or a missing action, makes the pick do nothing.
    auto pick = [lists, openList = actions.openList](const QString &name) {
        if (const std::optional<QString> id = InsightsMath::listID(name, lists); id && openList)
            openList(ViewID::list(*id));
    };
    return PageParts::section(QStringLiteral("Why you saved them"), {},
                              new InsightBars(rows, false, pick, QStringLiteral("insights.why")));
}

QWidget *waitingForYou(const IntentsInputs &inputs, const InsightsActions &actions)
{
    const InsightsMain::Depth &depth = inputs.depth;
    QVBoxLayout *layout = nullptr;
    QWidget *content = PageParts::stack(10, &layout);

    // The reading tile and the long-reads tile are always present; only the video tile between
    // them depends on its value. With videoMinutes at 0 there are two tiles, with 45 there are
    // three.
    QList<PageParts::TileSpec> tiles {{InsightsMath::hours(depth.readingMinutes),
                                       InsightsWords::readingIn(depth.unreadArticles),
                                       {},
                                       {}}};
    if (depth.videoMinutes >= 1) {
        tiles.append({InsightsMath::hours(depth.videoMinutes),
                      InsightsWords::videoIn(depth.videos),
                      {},
                      {}});
    }
    tiles.append(
        {formattedCount(depth.longReads), InsightsWords::longRead.of(depth.longReads), {}, {}});
    layout->addWidget(PageParts::tileArea(QStringLiteral("insights.waiting.tiles"), tiles, false));

    // The caption and its card appear together or not at all, as the card dereferences the
    // optional.
    if (depth.longest) {
        layout->addSpacing(4);
        layout->addWidget(new SectionLabel(QStringLiteral("Your longest saved read")));
        layout->addWidget(new MiniCard(*depth.longest, std::nullopt, actions.openItem));
    }
    // No value means there is no language line worth showing, and then the label is not created
    // either.
    if (const std::optional<QString> line = InsightsMath::languageLine(inputs.langs)) {
        auto *languages
            = PageParts::faintText(QStringLiteral("Languages: ") + *line, TextStyle::callout);
        languages->setObjectName(QStringLiteral("insights.languages"));
        layout->addWidget(languages);
    }
    return PageParts::section(QStringLiteral("Waiting for you"), {}, content);
}

} // namespace

QWidget *kindsSection(const KindsInputs &inputs, KindMixBar *mix, KindsByYearChart *byYear)
{
    // Worked out before the layout, because the result decides below whether the second chart
    // appears at all.
    const QList<InsightsMain::YearSummary> changes = InsightsMath::kindsByYear(inputs.years);
    QVBoxLayout *layout = nullptr;
    QWidget *content = PageParts::stack(10, &layout);
    // The mix bar is given its kinds and placed on every build, even for an empty list; it is the
    // page's own widget and is reused.
    mix->setKinds(inputs.kinds);
    PageParts::place(layout, mix);
    // A change needs at least two years to compare: a single year leaves out the caption and the
    // chart, even if changes has an entry. The byYear chart is then neither updated nor placed.
    if (inputs.years.size() > 1 && !changes.isEmpty()) {
        layout->addSpacing(6);
        layout->addWidget(new SectionLabel(QStringLiteral("How the mix changed")));
        byYear->setYears(changes);
        PageParts::place(layout, byYear);
    }
    return PageParts::container(QStringLiteral("insights.kinds"),
                                PageParts::section(QStringLiteral("What you save"), {}, content));
}

// Both halves form one element of the page, so a change in the fading list alone rebuilds the area
// bars as well.
QWidget *areasPair(const AreasInputs &inputs, const InsightsActions &actions)
{
    return new TwoColumn(biggestAreas(inputs.areas, actions), interestsOnTheMove(inputs, actions));
}

// The sidebar's lists matter only to the left half, but their arrival rebuilds both, since the
// halves share one set of inputs.
QWidget *intentsPair(const IntentsInputs &inputs, const InsightsActions &actions)
{
    return new TwoColumn(whyYouSaved(inputs, actions), waitingForYou(inputs, actions));
}

} // namespace mavix::InsightsSections
