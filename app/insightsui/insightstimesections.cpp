// The time sections of the insights page: On this day, Rediscover, Year by year, Every day of a
// year, When you save and Rhythm.
#include "insightsui/insightssections.h"

#include "insightsui/blockpainting.h"
#include "insightsui/heatyearchart.h"
#include "insightsui/insightchips.h"
#include "insightsui/insightsection.h"
#include "insightsui/insightswords.h"
#include "insightsui/kindmixbar.h"
#include "insightsui/kindsbyyearchart.h"
#include "insightsui/pageparts.h"
#include "insightsui/sparkchart.h"
#include "insightsui/twocolumn.h"
#include "insightsui/weekgridchart.h"
#include "insightsui/yearbarschart.h"
#include "records/calendar.h"
#include "records/dateformattercache.h"
#include "ui/elidedtext.h"
#include "ui/mavixbutton.h"
#include "ui/painting.h"
#include "ui/textlabel.h"
#include "ui/textstyle.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

namespace mavix::InsightsSections {

namespace {

using blockpainting::formattedCount;

// The least width of the date column, so that the details of rows with ordinary dates start at the
// same x. A wider date pushes out the detail of its own row only.
constexpr int busiestDateWidth = 104;
constexpr int busiestCaptionPadding = 10;

// One day of "Busiest days": its long date, then its count and what it was mostly about. One
// element for assistive technology.
class BusiestDayRow : public QWidget
{
public:
    // The row paints its texts itself and has no child labels, so the accessible name has to carry
    // both of them.
    BusiestDayRow(const QString &date, const QString &detail)
        : m_date(date)
        , m_detail(detail)
    {
        setObjectName(QStringLiteral("insights.busiest"));
        setAccessibleName(date + QStringLiteral(", ") + detail);
        // The height stays at that of the size hint, while the width takes what the column offers.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        // Date column, a gap of 10, then the full detail: a date 90 wide and a detail 200 wide ask
        // for 104 + 10 + 200 = 314, a date 120 wide for 330. The gap must match the one in
        // paintEvent.
        return QSize(dateWidth() + 10 + QFontMetrics(detailFont()).horizontalAdvance(m_detail),
                     QFontMetrics(dateFont()).height());
    }
    // A least width of 0 lets a narrow column squeeze the row; paintEvent then fits the texts to
    // the space left.
    QSize minimumSizeHint() const override { return QSize(0, sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const int date = dateWidth();
        painter.setFont(dateFont());
        painter.setPen(Palette::ink.resolved(this));
        // Fitted to the whole row and not to the date column, because the column is never narrower
        // than the date. Only a row narrower than the date itself shortens it.
        painter.drawText(QRect(0, 0, date, height()), Qt::AlignLeading | Qt::AlignVCenter,
                         blockpainting::fitted(QFontMetrics(dateFont()), m_date, width()));
        const int left = date + 10;
        painter.setFont(detailFont());
        painter.setPen(Palette::inkSecondary.resolved(this));
        // The rectangle's width is held at 0 or more, for rows that end before the detail would
        // start.
        painter.drawText(
            QRect(left, 0, std::max(0, width() - left), height()),
            Qt::AlignLeading | Qt::AlignVCenter,
            blockpainting::fitted(QFontMetrics(detailFont()), m_detail, width() - left));
    }

private:
    static QFont dateFont() { return textFont(TextStyle::body, QFont::Medium); }
    static QFont detailFont() { return textFont(TextStyle::body); }
    int dateWidth() const
    {
        // Measured with the same font that paintEvent draws with; measuring with another weight
        // could cut the date or let it run into the detail.
        return std::max(busiestDateWidth,
                        blockpainting::textWidth(QFontMetrics(dateFont()), m_date));
    }

    QString m_date;
    QString m_detail;
};

// "•" and a sentence whose number stands out.
QWidget *bulletLine(const QString &number, const QString &rest)
{
    auto *line = new QWidget;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Aligned to the top, so the bullet stays at the first line when the sentence beside it is
    // taller.
    row->addWidget(
        new TextLabel(QStringLiteral("•"), TextStyle::body, QFont::Normal, Palette::inkFaint), 0,
        Qt::AlignTop);
    // The sentence takes all the remaining width. Nothing is put between the two spans, so callers
    // begin the rest with a space, as in " in a row was your longest streak".
    row->addWidget(
        new SpansText({{number, textFont(TextStyle::body, QFont::DemiBold), Palette::ink},
                       {rest, textFont(TextStyle::body), Palette::inkSecondary}}),
        1);
    return line;
}

QWidget *onThisDay(const DayPairInputs &inputs, const Moment &moment,
                   const InsightsActions &actions)
{
    const std::optional<InsightsDay> &day = inputs.pastDay;
    // The note goes by the total and the cards by the picks, each checked on its own. A total of
    // 12 on 5 March gives "12 saved on 5 March in past years", though four cards at most are
    // shown; without a day or with a total of 0 the note is empty.
    const QString note = day && day->total >= 1 ? formattedCount(day->total)
            + QStringLiteral(" saved on ") + inputs.dayAndMonth + QStringLiteral(" in past years")
                                                : QString();
    // The day may be absent, so it is tested before its picks are read; both an absent day and one
    // without picks lead to the sentence.
    QWidget *content = day && !day->picks.isEmpty()
        ? PageParts::cardList(day->picks.mid(0, 4), moment.now, moment.zone, actions.openItem)
        : PageParts::faintText(
            QStringLiteral("Nothing saved on this date in earlier years. Come back tomorrow."),
            TextStyle::body);
    return PageParts::section(QStringLiteral("On this day"), note, content);
}

QWidget *rediscover(const DayPairInputs &inputs, const Moment &moment,
                    const InsightsActions &actions, const std::function<void()> &onShuffle)
{
    auto *shuffle = new MavixButton(QStringLiteral("Shuffle"), MavixButton::Kind::Ghost,
                                    MavixButton::Size::Small);
    shuffle->setObjectName(QStringLiteral("insights.shuffle"));
    // The button is also the context object, so the connection ends with it when the section is
    // rebuilt. The callback is copied, as the reference would not outlive this function.
    QObject::connect(shuffle, &QAbstractButton::clicked, shuffle, [onShuffle] {
        if (onShuffle)
            onShuffle();
    });
    // The click does not swap these cards. The page to show is chosen in DayPairInputs::of from
    // the shuffle number, so new cards need new inputs and another build.
    QWidget *content = !inputs.rediscoverPage.isEmpty()
        ? PageParts::cardList(inputs.rediscoverPage, moment.now, moment.zone, actions.openItem)
        : PageParts::faintText(
            QStringLiteral("Older saves show up here once you’ve had them a year."),
            TextStyle::body);
    return new InsightSection(QStringLiteral("Rediscover"), shuffle, content);
}

} // namespace

QString Moment::year() const
{
    // The zone is applied before the year is read, as the two can differ around New Year: 23:30
    // UTC on 31 December 2025 is already 2026 in a zone one hour ahead.
    return QString::number(now.toTimeZone(zone).date().year());
}

QList<QWidget *> Charts::all() const
{
    // Lists every member of Charts, so a chart added to the struct has to be added here too. A
    // chart that was not set appears as a null pointer.
    return {yearBars, heat, week, kindMix, kindsByYear, discovered};
}

DayPairInputs DayPairInputs::of(const InsightsResponse &response, const InsightsMain &main,
                                const Moment &moment, qint64 shuffle)
{
    Calendar calendar;
    // The formatter gets the moment's zone, so the day it names and the year from moment.year()
    // belong to the same local date.
    calendar.timeZone = moment.zone;
    // The values follow the order of the struct's members. The moment itself is left out and only
    // its day and year go in as text, so the inputs stay equal as the clock runs and differ once
    // the local date changes.
    return {InsightsMath::pastYearsOnly(response.today, moment.year()),
            DateFormatterCache::format(DateFormatterCache::Form::Skeleton, QStringLiteral("dMMMM"),
                                       calendar, moment.now),
            InsightsMath::rediscoverPage(main.rediscover, shuffle), moment.year()};
}

QWidget *dayPair(const DayPairInputs &inputs, const Moment &moment, const InsightsActions &actions,
                 const std::function<void()> &onShuffle)
{
    // The two cards are one element: a shuffle that changes rediscoverPage also rebuilds "On this
    // day".
    return new TwoColumn(onThisDay(inputs, moment, actions),
                         rediscover(inputs, moment, actions, onShuffle));
}

QWidget *yearsSection(const YearsInputs &inputs, YearBarsChart *chart)
{
    QVBoxLayout *layout = nullptr;
    QWidget *content = PageParts::stack(8, &layout);
    // The chart is updated and placed only when there are years to draw; otherwise it stays out of
    // the layout with its earlier values and the sentence takes its place.
    if (!inputs.years.isEmpty()) {
        chart->setYears(inputs.years);
        PageParts::place(layout, chart);
    } else {
        layout->addWidget(
            PageParts::faintText(QStringLiteral("No dated saves yet."), TextStyle::body));
    }
    // Independent of the branch above, so the note on undated saves can also follow "No dated
    // saves yet."
    if (inputs.approxDates >= 1) {
        layout->addWidget(PageParts::faintText(InsightsWords::undatedNote(inputs.approxDates),
                                               TextStyle::callout));
    }
    return PageParts::section(QStringLiteral("Year by year"),
                              QStringLiteral("Click a year to open it"), content);
}

QWidget *heatSection(const HeatInputs &inputs, HeatYearChart *chart,
                     const std::function<void(const QString &)> &onPickYear)
{
    // heatYear marks the chosen chip here and also ends the section's title below, so the two
    // cannot disagree.
    auto *chips = new InsightChips(inputs.chipYears, inputs.heatYear, onPickYear);
    chips->setObjectName(QStringLiteral("insights.heat.years"));
    QVBoxLayout *layout = nullptr;
    QWidget *content = PageParts::stack(0, &layout);
    // The chart is only placed and gets no values here, unlike in yearsSection. Its data has to be
    // set by its owner, and HeatInputs covers just the title and the chips.
    PageParts::place(layout, chart);
    return new InsightSection(QStringLiteral("Every day of ") + inputs.heatYear, chips, content);
}

QWidget *rhythmPair(const RhythmInputs &inputs, WeekGridChart *chart)
{
    QVBoxLayout *weekLayout = nullptr;
    QWidget *week = PageParts::stack(0, &weekLayout);
    // Placed without values, like the heat chart; RhythmInputs describes only the right half.
    PageParts::place(weekLayout, chart);

    const QLocale locale;
    QVBoxLayout *layout = nullptr;
    QWidget *rhythm = PageParts::stack(6, &layout);
    // One day alone is no run of days, so the line needs a length of at least 2. A length of 1 or
    // 0 leaves it out, and with it the end date.
    if (inputs.streak.len >= 2) {
        layout->addWidget(bulletLine(InsightsWords::streakDays(inputs.streak.len),
                                     QStringLiteral(" in a row was your longest streak, ending ")
                                         + InsightsMath::longDate(inputs.streak.to, locale)
                                         + QLatin1Char('.')));
    }
    // A gap of 0 days has no line, so its two dates are formatted only when there was a break.
    if (inputs.gap.days >= 1) {
        layout->addWidget(bulletLine(
            InsightsWords::counted(inputs.gap.days, InsightsWords::day),
            QStringLiteral(" was your longest break, from ")
                + InsightsMath::longDate(inputs.gap.from, locale) + QStringLiteral(" to ")
                + InsightsMath::longDate(inputs.gap.to, locale) + QLatin1Char('.')));
    }
    // The caption is padded 10 above, 16 from the lines: the stack puts its spacing once
    // between the lines and the caption (a spacer takes none of its own).
    layout->addSpacing(busiestCaptionPadding);
    layout->addWidget(new SectionLabel(QStringLiteral("Busiest days")));
    // Together with the stack's spacing of 6 this puts the first row 8 below the caption.
    layout->addSpacing(2);
    // Shows every day it is given, in the order given; any limit or sorting has to happen before
    // the inputs are made.
    for (const InsightsMain::Busiest &day : inputs.busiest) {
        // The topic is optional: 14 saves with the topic Music read "14 saved, mostly Music",
        // without one just "14 saved".
        const QString detail = QString::number(day.n) + QStringLiteral(" saved")
            + (day.about ? QStringLiteral(", mostly ") + day.about->topic : QString());
        layout->addWidget(new BusiestDayRow(InsightsMath::longDate(day.d, locale), detail));
    }
    return new TwoColumn(PageParts::section(QStringLiteral("When you save"), {}, week),
                         PageParts::section(QStringLiteral("Rhythm"), {}, rhythm));
}

} // namespace mavix::InsightsSections
