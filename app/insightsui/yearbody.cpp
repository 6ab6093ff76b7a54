#include "insightsui/yearbody.h"

#include "insights/insightsmath.h"
#include "insightsui/adaptivegrid.h"
#include "insightsui/blockpainting.h"
#include "insightsui/insightbars.h"
#include "insightsui/insightsection.h"
#include "insightsui/insightswords.h"
#include "insightsui/kindmixbar.h"
#include "insightsui/minicard.h"
#include "insightsui/monthbarschart.h"
#include "insightsui/pageparts.h"
#include "insightsui/stattile.h"
#include "insightsui/twocolumn.h"
#include "ui/compactlayout.h"
#include "ui/elidedtext.h"
#include "ui/environment.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

namespace mavix {

namespace {

using blockpainting::formattedCount;

constexpr int picksColumnWidth = 260;

QList<PageParts::TileSpec> yearTiles(const YearInsights &year)
{
    QList<PageParts::TileSpec> tiles {
        {formattedCount(year.activeDays), InsightsWords::activeDay.of(year.activeDays), {}, {}},
        {formattedCount(year.newSites), InsightsWords::newSiteFound.of(year.newSites), {}, {}},
        {QString::number(InsightsMath::percent(year.dead, year.n)) + QLatin1Char('%'),
         QStringLiteral("links gone since"),
         {},
         {}},
    };
    if (year.busiest) {
        tiles.append({formattedCount(year.busiest->n),
                      QStringLiteral("on ") + InsightsMath::longDate(year.busiest->d, QLocale())
                          + QStringLiteral(", the busiest day"),
                      year.busiest->about ? std::optional<QString>(QStringLiteral("mostly ")
                                                                   + year.busiest->about->topic)
                                          : std::nullopt,
                      {}});
    }
    return tiles;
}

QList<InsightBars::Row> topicRows(const QList<TopicCount> &topics)
{
    QList<InsightBars::Row> rows;
    for (const TopicCount &topic : topics)
        rows.append({topic.id, topic.name, topic.n, std::nullopt, std::nullopt, true});
    return rows;
}

QWidget *yearHero(const YearInsights &year, QWidget **tilesHolder)
{
    auto *hero = new InsightsGroup(QStringLiteral("insights.year.hero"));
    QVBoxLayout *column = PageParts::column(hero, 14);
    column->setContentsMargins(4, 6, 4, 0);
    const QFont totalFont = PageParts::headlineFont();
    auto *total = new FittedText(formattedCount(year.n), totalFont, Palette::ink);
    total->setObjectName(QStringLiteral("insights.year.total"));
    const QFont sentenceFont = PageParts::headlineSentenceFont();
    auto *sentence = new SpansText(
        {{InsightsWords::thingSaved.of(year.n) + QStringLiteral(" in ") + year.y
              + (year.signature ? QStringLiteral(" · the year of ") + year.signature->name
                                : QString()),
          sentenceFont, Palette::inkSecondary}});
    sentence->setObjectName(QStringLiteral("insights.year.sentence"));
    column->addLayout(PageParts::headline(total, totalFont, sentence, sentenceFont));
    auto *holder = new QWidget;
    PageParts::column(holder, 0);
    column->addWidget(holder);
    *tilesHolder = holder;
    return hero;
}

QWidget *picksSection(const YearInsights &year, const InsightsActions &actions)
{
    auto *grid = new AdaptiveGrid(picksColumnWidth, 8);
    grid->setObjectName(QStringLiteral("insights.year.picks"));
    for (const InsightCard &pick : year.picks)
        grid->addWidget(new MiniCard(pick, std::nullopt, actions.openItem));
    return PageParts::section(QStringLiteral("From your ") + year.y,
                              QStringLiteral("one or two from each month"), grid);
}

QWidget *aboutAndKind(const YearInsights &year, const InsightsActions &actions)
{
    auto *topics = new InsightBars(topicRows(year.topics), false, actions.openTopic,
                                   QStringLiteral("insights.year.topics"));
    QVBoxLayout *layout = nullptr;
    QWidget *kind = PageParts::stack(10, &layout);
    auto *mix = new KindMixBar;
    mix->setKinds(year.kinds);
    layout->addWidget(mix);
    if (!year.intents.isEmpty()) {
        QStringList parts;
        for (const NameCount &intent : year.intents)
            parts << intent.name + QLatin1Char(' ') + QString::number(intent.n);
        layout->addSpacing(4);
        layout->addWidget(new SectionLabel(QStringLiteral("Why")));
        auto *line = PageParts::faintText(parts.join(QStringLiteral(" · ")), TextStyle::callout);
        line->setObjectName(QStringLiteral("insights.year.intents"));
        layout->addWidget(line);
    }
    return new TwoColumn(PageParts::section(QStringLiteral("What it was about"), {}, topics),
                         PageParts::section(QStringLiteral("What kind"), {}, kind));
}

QWidget *fromAndPeople(const YearInsights &year, const InsightsActions &actions)
{
    auto *sites = new InsightBars(PageParts::siteRows(year.sites), true, actions.openSite,
                                  QStringLiteral("insights.year.sites"));
    QVBoxLayout *layout = nullptr;
    QWidget *people = PageParts::stack(10, &layout);
    if (year.first) {
        layout->addWidget(new SectionLabel(QStringLiteral("First save of the year")));
        layout->addWidget(new MiniCard(*year.first, std::nullopt, actions.openItem));
    }
    if (!year.senders.isEmpty()) {
        layout->addSpacing(4);
        layout->addWidget(new SectionLabel(QStringLiteral("Who sent you the most")));
        // Drawn like the other bars, but a sender opens nothing.
        layout->addWidget(new InsightBars(PageParts::nameRows(year.senders), false));
    }
    return new TwoColumn(
        PageParts::container(QStringLiteral("insights.year.sites"),
                             PageParts::section(QStringLiteral("Where from"), {}, sites)),
        PageParts::section(QStringLiteral("Firsts and people"), {}, people));
}

} // namespace

YearBody::YearBody(const YearInsights &year, InsightsActions actions, QWidget *parent)
    : QWidget(parent)
    , m_year(year)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("insights.year.body"));
    QVBoxLayout *column = PageParts::column(this, 14);
    column->addWidget(m_hero = yearHero(year, &m_tiles));
    placeTiles();

    auto *months = new MonthBarsChart;
    months->setMonths(year.y, year.months);
    column->addWidget(
        PageParts::container(QStringLiteral("insights.year.months"),
                             PageParts::section(QStringLiteral("Month by month"), {}, months)));
    if (!year.picks.isEmpty())
        column->addWidget(picksSection(year, m_actions));
    column->addWidget(aboutAndKind(year, m_actions));
    column->addWidget(fromAndPeople(year, m_actions));
    column->addStretch();
}

bool YearBody::event(QEvent *event)
{
    if (event->type() == EnvironmentChangeEvent::eventType()
        || event->type() == QEvent::ParentChange)
        placeTiles();
    return QWidget::event(event);
}

// Two columns of stretched tiles on the compact layout, else tiles flowing at their width.
void YearBody::placeTiles()
{
    if (!m_tiles)
        return;
    const bool compact = CompactLayout::isCompact(this);
    if (compact == m_tilesCompact && !m_tiles->findChildren<StatTile *>().isEmpty())
        return;
    m_tilesCompact = compact;
    for (QWidget *old : m_tiles->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        old->hide();
        old->deleteLater();
    }
    QWidget *area
        = PageParts::tileArea(QStringLiteral("insights.year.tiles"), yearTiles(m_year), compact);
    m_tiles->layout()->addWidget(area);
}

} // namespace mavix
