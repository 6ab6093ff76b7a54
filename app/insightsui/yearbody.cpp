/*
 * Builds the page for one year, with the top part at once and the lower sections through a queue
 * of steps run from the event loop. The constructor places the hero, tiles and month chart, then
 * queues a making step and a placing step for each lower section; m_made carries the section from
 * the one to the other. buildNextStep() takes one step at a time and posts the next until the
 * queue is empty, then releases the held height and emits completed(). Apart from that, event()
 * swaps the hero's tiles when the compact layout changes.
 */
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

// Gives three tiles for any year and a fourth only when the record has a busiest day. That fourth
// tile carries a "mostly …" note only if the day also has a topic.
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
    rows.reserve(topics.size());
    for (const TopicCount &topic : topics)
        rows.append({topic.id, topic.name, topic.n, std::nullopt, std::nullopt, true});
    return rows;
}

// Returns the hero and, through tilesHolder, the empty widget inside it that the tiles go into.
// The two are separate so that placeTiles() can replace the tiles without touching the headline.
QWidget *yearHero(const YearInsights &year, QWidget **tilesHolder)
{
    auto *hero = new InsightsGroup(QStringLiteral("insights.year.hero"));
    QVBoxLayout *column = PageParts::column(hero, 14);
    column->setContentsMargins(4, 6, 4, 0);
    const QFont totalFont = PageParts::headlineFont();
    auto *total = new FittedText(formattedCount(year.n), totalFont, Palette::ink);
    total->setObjectName(QStringLiteral("insights.year.total"));
    const QFont sentenceFont = PageParts::headlineSentenceFont();
    // With year.y "2023" and a signature named "Chess", the sentence ends in "in 2023 · the year
    // of Chess"; without a signature it stops after the year.
    auto *sentence = new SpansText(
        {{InsightsWords::thingSaved.of(year.n) + QStringLiteral(" in ") + year.y
              + (year.signature ? QStringLiteral(" · the year of ") + year.signature->name
                                : QString()),
          sentenceFont, Palette::inkSecondary}});
    sentence->setObjectName(QStringLiteral("insights.year.sentence"));
    column->addLayout(PageParts::headline(total, totalFont, sentence, sentenceFont));
    auto *holder = new QWidget;
    // Gives the holder the layout that placeTiles() later adds the tile area to; without one, that
    // call would go through a null pointer.
    PageParts::column(holder, 0);
    column->addWidget(holder);
    *tilesHolder = holder;
    return hero;
}

// The cards keep the order of year.picks. The constructor queues this section only when there are
// picks, so the heading does not appear over an empty grid.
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
    // The counts are joined into one line, so intents "Read" with 5 and "Buy" with 3 show as "Read
    // 5 · Buy 3". With no intents the "Why" label is left out too.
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

// The first save and the senders are each left out when the record lacks them, while both column
// headings are added either way.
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

// yearHero() has to run before placeTiles(), because it sets m_tiles and placeTiles() returns at
// once while that is null.
YearBody::YearBody(const YearInsights &year, InsightsActions actions, QWidget *parent)
    : QWidget(parent)
    , m_year(year)
    , m_actions(std::move(actions))
    , m_column(PageParts::column(this, 14))
{
    setObjectName(QStringLiteral("insights.year.body"));
    m_column->addWidget(m_hero = yearHero(year, &m_tiles));
    placeTiles();

    auto *months = new MonthBarsChart;
    months->setMonths(year.y, year.months);
    m_column->addWidget(
        PageParts::container(QStringLiteral("insights.year.months"),
                             PageParts::section(QStringLiteral("Month by month"), {}, months)));
    // The stretch must stay the last item, since the placing steps insert at count() - 1. With the
    // hero, the months and the stretch in the column, the first section goes in at index 2, the
    // next at index 3, each just above the stretch.
    m_column->addStretch();

    // The steps run after the constructor has returned, so they read m_year and m_actions and not
    // the parameters, whose referents may be gone by then.
    if (!year.picks.isEmpty())
        addSectionSteps([this] { return picksSection(m_year, m_actions); });
    addSectionSteps([this] { return aboutAndKind(m_year, m_actions); });
    addSectionSteps([this] { return fromAndPeople(m_year, m_actions); });
    // At least four steps are queued here, two for each of the last two sections. The first one is
    // only posted, so whoever creates the body can connect to completed() before it is emitted.
    scheduleNextStep();
}

// Does nothing once the body is complete: only the last step clears the minimum height, so a
// height set after it would stay for good.
void YearBody::holdHeight(int height)
{
    if (!isComplete())
        setMinimumHeight(height);
}

// A section is made in one turn and placed (above the stretch that ends the column) in a later
// one: placing a section in a shown body lays the window out at once, and making one of cards or
// a thousand rows takes a turn's time of its own.
void YearBody::addSectionSteps(std::function<QWidget *()> make)
{
    m_steps << [this, make = std::move(make)] {
        // Hidden in the body, so that it measures in the body's fonts and environment.
        m_made = make();
        // The parent also owns the section from here on, so a body deleted between the two turns
        // takes the unplaced section with it.
        m_made->setParent(this);
        // Its texts measured here, at the width it will take, rather than in the turn that
        // places it, which lays the window out as well.
        m_made->heightForWidth(m_column->contentsRect().width());
    };
    // Making and placing steps alternate in the queue, so m_made holds one section at a time. A
    // step put between the two that also set m_made would lose the first section.
    m_steps << [this] {
        m_column->insertWidget(m_column->count() - 1, m_made);
        m_made->show();
    };
}

void YearBody::buildNextStep()
{
    if (isComplete())
        return;
    // The step leaves the queue before it runs, so the isComplete() test after the call already
    // counts it as done. The local copy keeps the closure alive while it runs.
    const std::function<void()> step = m_steps.takeFirst();
    step();
    if (!isComplete()) {
        scheduleNextStep();
        return;
    }
    // Released before the signal, so that a slot connected directly to completed() finds the body
    // without the held height.
    setMinimumHeight(0);
    emit completed();
}

// Posted twice: the layout and the paint the last step asked for are posted events too, and run
// in the turn between, not in the next step's.
void YearBody::scheduleNextStep()
{
    // Both calls name the body as their context object, so a step still waiting is dropped when
    // the body is destroyed.
    QMetaObject::invokeMethod(
        this,
        [this] { QMetaObject::invokeMethod(this, &YearBody::buildNextStep, Qt::QueuedConnection); },
        Qt::QueuedConnection);
}

// Compactness is asked of the body itself, so a changed environment or a new parent can alter the
// answer. When it stays the same, placeTiles() leaves the tiles alone.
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
    // m_tilesCompact starts out false, so on a wide layout the first call would look unchanged.
    // The search for an existing tile tells that first call from a later one with nothing to do.
    if (compact == m_tilesCompact && !m_tiles->findChildren<StatTile *>().isEmpty())
        return;
    m_tilesCompact = compact;
    // deleteLater() acts only back in the event loop, as this may run inside event handling.
    // Hiding the old tiles first takes them out of the layout's reckoning, so they don't share the
    // holder with the new ones meanwhile.
    for (QWidget *old : m_tiles->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        old->hide();
        old->deleteLater();
    }
    QWidget *area
        = PageParts::tileArea(QStringLiteral("insights.year.tiles"), yearTiles(m_year), compact);
    m_tiles->layout()->addWidget(area);
}

} // namespace mavix
