// The closing sections of the insights page: Your sources, Discovered this year, From your
// chats, Names that keep coming up, Link rot and Firsts.
#include "insightsui/insightssections.h"

#include "insightsui/blockpainting.h"
#include "insightsui/columngroups.h"
#include "insightsui/insightbars.h"
#include "insightsui/insightchips.h"
#include "insightsui/insightsection.h"
#include "insightsui/insightswords.h"
#include "insightsui/minicard.h"
#include "insightsui/namecloud.h"
#include "insightsui/pageparts.h"
#include "insightsui/rotrows.h"
#include "insightsui/sparkchart.h"
#include "insightsui/twocolumn.h"
#include "ui/elidedtext.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"

#include <QVBoxLayout>

namespace mavix::InsightsSections {

namespace {

using blockpainting::formattedCount;

using PageParts::nameRows;
using PageParts::siteRows;

// The right half of sourcesPair: bars for the newly found sites, then the yearly chart. The spark
// chart belongs to the page and outlives this section, so it is filled and placed here but never
// created.
QWidget *discoveredThisYear(const SourcesInputs &inputs, SparkChart *spark,
                            const InsightsActions &actions)
{
    QVBoxLayout *layout = nullptr;
    QWidget *content = PageParts::stack(10, &layout);
    if (!inputs.newSources.isEmpty()) {
        layout->addWidget(new InsightBars(siteRows(inputs.newSources), true, actions.openSite,
                                          QStringLiteral("insights.discovered")));
    } else {
        // An empty list gets this sentence in place of the bars; the yearly chart below is decided
        // separately, from the discovered map.
        layout->addWidget(PageParts::faintText(
            QStringLiteral("No new sites in the last 12 months."), TextStyle::body));
    }
    layout->addSpacing(6);
    layout->addWidget(new SectionLabel(QStringLiteral("New sites each year")));
    // A map iterates in ascending key order: the years in text order.
    SparkChart::Values series;
    for (auto it = inputs.discovered.cbegin(); it != inputs.discovered.cend(); ++it)
        series.append({it.key(), it.value()});
    // With no years at all the chart is neither given values nor placed, so it keeps whatever it
    // held before.
    if (!series.isEmpty()) {
        spark->setValues(series, InsightsWords::newSite);
        PageParts::place(layout, spark);
    }
    // The note counts the whole newSources list, which is not cut here, whereas "Your sources"
    // stops at ten.
    return PageParts::section(QStringLiteral("Discovered this year"),
                              formattedCount(inputs.newSources.size())
                                  + QStringLiteral(" of the sites you found in the last 12 months"),
                              content);
}

QWidget *firsts(const HistoryInputs &inputs, const Moment &moment, const InsightsActions &actions)
{
    QVBoxLayout *layout = nullptr;
    QWidget *content = PageParts::stack(8, &layout);
    // Both the caption and the card depend on the optional card, so the dereference below must
    // stay inside this check. Without a card the section starts at "How things arrived".
    if (inputs.oldest) {
        layout->addWidget(new SectionLabel(QStringLiteral("The oldest save that still works")));
        layout->addWidget(
            PageParts::ageCard(*inputs.oldest, moment.now, moment.zone, actions.openItem));
    }
    // Adds to the stack's own spacing of 8, so the next caption stands 12 below the card.
    layout->addSpacing(4);
    layout->addWidget(new SectionLabel(QStringLiteral("How things arrived")));
    auto *channels
        = PageParts::faintText(InsightsMath::channelLine(inputs.channels), TextStyle::callout);
    channels->setObjectName(QStringLiteral("insights.channels"));
    layout->addWidget(channels);
    return PageParts::section(QStringLiteral("Firsts"), {}, content);
}

} // namespace

QWidget *sourcesPair(const SourcesInputs &inputs, SparkChart *spark, const InsightsActions &actions)
{
    // The first ten in the order they arrive, as nothing is sorted here: 14 sites give ten bars, 3
    // sites give three.
    auto *sources = new InsightBars(siteRows(inputs.sites.mid(0, 10)), true, actions.openSite,
                                    QStringLiteral("insights.sources"));
    return new TwoColumn(
        PageParts::container(QStringLiteral("insights.sources"),
                             PageParts::section(QStringLiteral("Your sources"), {}, sources)),
        discoveredThisYear(inputs, spark, actions));
}

// Builds the section from top to bottom: count tiles, a hint when there are only notes to self,
// then the name lists. It takes the messages record itself instead of an inputs struct.
QWidget *chatsSection(const InsightsMain::Messages &messages)
{
    QVBoxLayout *layout = nullptr;
    QWidget *content = PageParts::stack(10, &layout);

    QList<PageParts::TileSpec> tiles;
    // The order of this list is the order of the tiles. The label of the third one is worded for
    // its count, the other two are fixed.
    for (const auto &[n, label] : QList<QPair<qint64, QString>> {
             {messages.received, QStringLiteral("sent to you")},
             {messages.sent, QStringLiteral("you sent")},
             {messages.selfNotes, InsightsWords::noteToSelf.of(messages.selfNotes)},
         }) {
        // A count of zero gets no tile: 12 received, 0 sent and 1 note to self make two tiles.
        if (n >= 1)
            tiles.append({formattedCount(n), label, {}, {}});
    }
    layout->addWidget(PageParts::tileArea(QStringLiteral("insights.chats.tiles"), tiles, false));
    // Equal counts mean that no item came from another chat: 40 notes among 40 items bring the
    // hint, 39 among 40 do not.
    if (messages.selfNotes == messages.items) {
        layout->addWidget(PageParts::faintText(
            QStringLiteral("All of them are links you sent yourself. Import your other chats to "
                           "see who sends you the most, and where your links go."),
            TextStyle::callout));
    }
    QList<ColumnGroups::Group> groups;
    const QList<QPair<QString, QList<NameCount>>> lists {
        {QStringLiteral("Who sends you the most"), messages.senders},
        {QStringLiteral("Where your links go"), messages.sentTo},
        {QStringLiteral("Busiest chats"), messages.chats},
    };
    // Lists without names are skipped together with their titles, so no title stands over an empty
    // column. The rest keep the order given above.
    for (const auto &[title, names] : lists) {
        if (!names.isEmpty())
            groups.append({title, nameRows(names)});
    }
    // Made only when at least one list has names, so that no empty widget takes up spacing in the
    // stack.
    if (!groups.isEmpty())
        layout->addWidget(new ColumnGroups(groups));
    return PageParts::container(QStringLiteral("insights.chats"),
                                PageParts::section(QStringLiteral("From your chats"),
                                                   InsightsWords::fromMessages(messages.items),
                                                   content));
}

QWidget *namesSection(const NamesInputs &inputs,
                      const std::function<void(const QString &)> &onPickTab)
{
    QStringList titles;
    QList<NameCount> items;
    // Collects every title for the chips and, in the same pass, the names of the current tab. Tabs
    // are matched by title, so titles have to be unique: of two equal ones the later would supply
    // the names. If none matches, the cloud is built from an empty list.
    for (const EntityTab &tab : inputs.tabs) {
        titles << tab.title;
        if (tab.title == inputs.current)
            items = tab.items;
    }
    // A pick only reaches the callback. The cloud below stays on inputs.current until the page
    // builds the section again with another current title.
    auto *chips = new InsightChips(titles, inputs.current, onPickTab);
    chips->setObjectName(QStringLiteral("insights.names.tabs"));
    return PageParts::container(QStringLiteral("insights.names"),
                                new InsightSection(QStringLiteral("Names that keep coming up"),
                                                   chips, new NameCloud(items)));
}

// Of the two halves only "Firsts" needs the moment, for the age on its card. inputs.thisYear is
// not read here; it is compared with the other inputs, so a new year makes them differ and the
// card is built afresh.
QWidget *historyPair(const HistoryInputs &inputs, const Moment &moment,
                     const InsightsActions &actions)
{
    return new TwoColumn(
        PageParts::container(
            QStringLiteral("insights.rot"),
            PageParts::section(QStringLiteral("Link rot"),
                               QStringLiteral("share of each year’s links that no longer load"),
                               new RotRows(InsightsMath::rotRows(inputs.years)))),
        firsts(inputs, moment, actions));
}

} // namespace mavix::InsightsSections
