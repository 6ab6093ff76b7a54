// The insights page body: which sections it shows, its view state and data handlers, the
// sections' contents over fixtures, the clicks that leave it, and renders of the whole page.
#include "appmodelseed.h"
#include "insightspagefixture.h"
#include "insightsui/heatyearchart.h"
#include "insightsui/insightsbody.h"
#include "insightsui/insightsection.h"
#include "insightsui/minicard.h"
#include "insightsui/pageparts.h"
#include "insightsui/rebuiltbox.h"
#include "insightsui/sparkchart.h"
#include "insightsui/squaregrid.h"
#include "insightsui/stattile.h"
#include "insightsui/yearbarschart.h"
#include "ui/compactlayout.h"
#include "ui/elidedtext.h"
#include "uitest.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QGridLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

using namespace mavix;
using namespace mavix::test;

namespace {

// What each element of the column shows, in page order (the hero as its headline and its tiles).
QList<QPointer<QWidget>> elementContents(const InsightsBody &body)
{
    // QPointer turns null when its widget is deleted. With raw pointers, a new widget that
    // happened to get the address of a deleted one would pass for the old one in rebuiltSince().
    QList<QPointer<QWidget>> contents;
    for (const RebuiltBox *element : body.findChildren<RebuiltBox *>())
        contents << element->content();
    return contents;
}

// The elements built again since `before`: a new build is a new widget, and the one it replaced
// is either still waiting for the event loop to end it or gone.
QList<int> rebuiltSince(const QList<QPointer<QWidget>> &before, const InsightsBody &body)
{
    // Elements are matched by position, so both lists must come from the same body. Past the end
    // of `before`, value(i) gives a null pointer, and an element with content there counts as
    // rebuilt. Null on both sides counts as kept.
    const QList<QPointer<QWidget>> now = elementContents(body);
    QList<int> rebuilt;
    for (int i = 0; i < now.size(); ++i) {
        if (now[i].data() != before.value(i).data())
            rebuilt << i;
    }
    return rebuilt;
}

// Whether the body still holds the heat map and the week grid of `taken` (a copy of its view
// state), rather than records computed again: a copy shares the cells of what it copied, and a
// record computed again has cells of its own even when they are equal.
bool keptHeat(const InsightsBody &body, const InsightsBody::ViewState &taken)
{
    // constData() reads the address without detaching the list. `taken` has to stay alive for the
    // comparison: it holds on to the old cells, so cells computed later can't land at the same
    // address. Two empty lists would compare equal, which is why the caller first checks that
    // there are cells.
    return body.viewState().heat.cells.constData() == taken.heat.cells.constData();
}
bool keptWeek(const InsightsBody &body, const InsightsBody::ViewState &taken)
{
    return body.viewState().week.cells.constData() == taken.week.cells.constData();
}

// The moment the page is measured against: a day after the realistic answer was computed.
const QDateTime pageNow(QDate(2025, 6, 16), QTime(10, 0), Qt::UTC);

InsightsResponse answerFrom(const QJsonObject &json)
{
    return InsightsResponse::decode(QJsonValue(json));
}

// A body over an app model (for its sidebar) whose actions are logged, in a window.
struct BodyStage
{
    // The order of these members matters. The body is built from f's model and log's actions, so
    // both must exist before it, and since members are destroyed in reverse, the window takes the
    // body down while the model and the log are still there.
    InsightsPageFixture f;
    ActionLog log;
    QWidget window;
    // Created without a parent; adding it to the window's layout hands it to the window, which
    // deletes it. It must not be deleted here.
    InsightsBody *body;

    explicit BodyStage(const QJsonObject &json = realisticAnswerJson(), int width = 900,
                       bool compact = false)
        : body(new InsightsBody(*f.model, log.actions()))
    {
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(20, 20, 20, 20);
        column->addWidget(body);
        // Set ahead of the answer, so the layout mode is already in place when the page first gets
        // content.
        CompactLayout::setCompact(&window, compact);
        body->setAnswer(answerFrom(f.local(json)), pageNow);
        window.resize(width, 800);
        // The returned image isn't used. titles() and spoken() sort by position and click() aims
        // at the middle of a widget, so the window has to be laid out before a test reads
        // anything.
        render(&window, false);
    }
    void show(const QJsonObject &json)
    {
        body->setAnswer(answerFrom(f.local(json)), pageNow);
        // No event loop runs between the new answer and the checks. Widgets waiting for their
        // deferred deletion would still be children of the body, and findChildren() would return
        // them beside the ones that replaced them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        render(&window, false);
    }

    // The titles of the sections shown, in page order.
    QStringList titles() const
    {
        QList<InsightSection *> sections = body->findChildren<InsightSection *>();
        // isVisibleTo() asks whether the section would show if the body did, so the answer doesn't
        // depend on the window being on screen. A section that exists but is hidden is dropped.
        sections.removeIf([&](InsightSection *s) { return !s->isVisibleTo(body); });
        // findChildren() follows the object tree, not the page. Pairs compare by y first and then
        // by x, so of two sections at (0, 300) and (500, 300) the left one comes first, and one at
        // (0, 400) comes after both.
        std::sort(sections.begin(), sections.end(), [&](InsightSection *a, InsightSection *b) {
            const QPoint pa = a->mapTo(body, QPoint()), pb = b->mapTo(body, QPoint());
            return std::pair(pa.y(), pa.x()) < std::pair(pb.y(), pb.x());
        });
        QStringList titles;
        for (InsightSection *section : sections)
            titles << section->heading()->text();
        return titles;
    }
    InsightSection *section(const QString &title) const
    {
        // The first visible section with this heading wins. The result is null when there is none,
        // and many callers use it unchecked, so they should ask only for sections their answer
        // makes visible.
        for (InsightSection *section : body->findChildren<InsightSection *>()) {
            if (section->heading()->text() == title && section->isVisibleTo(body))
                return section;
        }
        return nullptr;
    }
    // The accessible names of a section's visible widgets of a type, in reading order.
    template<typename Widget>
    QStringList spoken(const QString &title) const
    {
        QStringList names;
        InsightSection *found = section(title);
        // A missing section is reported as a list entry, so the caller's QCOMPARE fails with the
        // title in its message instead of the helper using a null pointer.
        if (!found)
            return {QStringLiteral("no section ") + title};
        QList<Widget *> widgets = found->findChildren<Widget *>();
        // Measured against the section itself, not the body: a widget hidden inside a visible
        // section is dropped.
        widgets.removeIf([&](Widget *w) { return !w->isVisibleTo(found); });
        std::sort(widgets.begin(), widgets.end(), [&](Widget *a, Widget *b) {
            const QPoint pa = a->mapTo(found, QPoint()), pb = b->mapTo(found, QPoint());
            return std::pair(pa.y(), pa.x()) < std::pair(pb.y(), pb.x());
        });
        for (Widget *widget : widgets)
            names << widget->accessibleName();
        return names;
    }
    QString textOf(const QString &objectName) const
    {
        // The widget's type decides what counts as its text: the text of a SpansText or a QLabel,
        // otherwise the accessible name. qobject_cast gives null for a null widget, so a name that
        // isn't found falls through to the last line and comes back as "missing" plus the name.
        auto *widget = body->findChild<QWidget *>(objectName);
        if (auto *spans = qobject_cast<SpansText *>(widget))
            return spans->text();
        if (auto *label = qobject_cast<QLabel *>(widget))
            return label->text();
        return widget ? widget->accessibleName() : QStringLiteral("missing ") + objectName;
    }
    // The page's counted texts in page order: the hero's sentence, its site and topic tiles and
    // its dead-link help, the undated note, the rhythm's lines, the chats' note and tiles, the
    // reading tiles, the quiet topic "Perl" and the new-sites chart. Parts not shown are left out.
    QStringList countedTexts() const
    {
        QStringList texts {textOf("insights.hero.sentence")};
        // Needs an answer that shows the hero and the sections named below, since their pointers
        // are used unchecked. The indexes follow the tile order that heroTiles() checks: 1 is
        // sites, 2 is topics, 4 is the links that are gone, whose count in words stands in the
        // tooltip.
        const QList<StatTile *> hero
            = body->findChild<QWidget *>("insights.hero.tiles")->findChildren<StatTile *>();
        texts << hero[1]->accessibleName() << hero[2]->accessibleName() << hero[4]->toolTip();
        // The section's other labels carry no count under test, so the undated note is picked out
        // by its wording. With no undated items it adds nothing to the list.
        for (QLabel *label : section("Year by year")->findChildren<QLabel *>()) {
            if (label->text().contains("sync date"))
                texts << label->text();
        }
        for (SpansText *line : section("Rhythm")->findChildren<SpansText *>())
            texts << line->text();
        // note() may be null or something other than a label; the cast covers both and the entry
        // is skipped.
        if (auto *note = qobject_cast<QLabel *>(section("From your chats")->note()))
            texts << note->text();
        texts << spoken<StatTile>("From your chats") << spoken<StatTile>("Waiting for you");
        // The other topics of this section keep the numbers of the realistic answer, so only the
        // line whose count was set is taken.
        for (const QString &name : spoken<QAbstractButton>("Interests on the move")) {
            if (name.startsWith("Perl, "))
                texts << name;
        }
        texts << body->findChild<SparkChart *>()->accessibleName();
        return texts;
    }

    void click(QWidget *widget)
    {
        // QVERIFY returns from this helper only. A null widget marks the test as failed without a
        // crash, but the caller goes on with its next line.
        QVERIFY(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
};

// In the order titles() gives for the realistic answer, sorted by position on the page, so moving
// a section changes this list. The year in the fourth title is the last year of the answer, which
// the heat map shows until another one is picked.
const QStringList allTitles {"On this day",
                             "Rediscover",
                             "Year by year",
                             "Every day of 2025",
                             "When you save",
                             "Rhythm",
                             "What you save",
                             "Your biggest areas",
                             "Interests on the move",
                             "Why you saved them",
                             "Waiting for you",
                             "Your sources",
                             "Discovered this year",
                             "From your chats",
                             "Names that keep coming up",
                             "Link rot",
                             "Firsts"};

// The realistic answer with every count below set to n: the totals, the streak and the break,
// the saves from messages (all notes to self), the unread articles, videos and long reads, the
// quiet topic "Perl" and the new sites of 2024. No live part.
QJsonObject countedEverywhere(int n)
{
    QJsonObject json = realisticAnswerJson();
    // The hero adds newSince of the live part to the saved items, so leaving it in would shift the
    // count away from n and could add its own words to the sentence.
    json.remove("live");
    QJsonObject totals = json.value("main").toObject().value("totals").toObject();
    // The remaining totals keep their realistic values, because the object is read from the answer
    // and changed, not built from nothing.
    for (const char *key : {"items", "sites", "topics", "dead", "approxDates"})
        totals.insert(key, n);
    json = withMain(json, "totals", totals);
    json = withMain(json, "streak",
                    QJsonObject {{"len", n}, {"from", "2024-10-02"}, {"to", "2024-10-24"}});
    json = withMain(json, "gap",
                    QJsonObject {{"days", n}, {"from", "2024-08-03"}, {"to", "2024-08-19"}});
    // With everything sent to self, the notes-to-self tile is the only one the chats section can
    // show, and its count is n as well.
    json = withMain(json, "messages",
                    QJsonObject {{"items", n}, {"self", n}, {"sent", 0}, {"received", 0}});
    // The minutes stay fixed while the counts change, so the tiles always begin with "45 min" and
    // "3 h" and only the noun after the number varies.
    json = withMain(json, "depth",
                    QJsonObject {{"readingMinutes", 45},
                                 {"unreadArticles", n},
                                 {"longReads", n},
                                 {"videoMinutes", 150},
                                 {"videos", n}});
    json = withMain(
        json, "quiet",
        QJsonArray {QJsonObject {{"id", "t3"}, {"name", "Perl"}, {"n", n}, {"last", "2019"}}});
    // One year alone, so the chart's accessible name consists of a single entry, such as "2024: 2
    // new sites".
    return withMain(json, "discovered", QJsonObject {{"2024", n}});
}

// The title repeats the id, so the paging test can tell from a card's name which one is shown.
QJsonObject card(const QString &id, const QString &at)
{
    return {{"id", id}, {"t", QStringLiteral("Card ") + id}, {"at", at}};
}

} // namespace

class TestInsightsBody : public QObject
{
    Q_OBJECT

    StandInService m_pictures;

private slots:
    // Qt Test runs this once, before the first test. The service is a member, so it outlives every
    // test; rendersThePage() hands it to its fixture for the pictures.
    void initTestCase() { servePictures(m_pictures); }

    void sectionsShowByTheirConditions_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QStringList>("missing");
        // An empty key means the answer is used unchanged, so the value in this row is never read.
        QTest::newRow("realistic") << QString() << QJsonValue() << QStringList();
        // Only the heat map goes when there are no years; "Year by year" is still expected.
        QTest::newRow("no years") << "years" << QJsonValue(QJsonArray())
                                  << QStringList {"Every day of 2025"};
        // Inserting an Undefined value into a QJsonObject removes the key, so this row stands for
        // an answer without the messages part, unlike the row below, whose part is there but
        // empty.
        QTest::newRow("no messages")
            << "messages" << QJsonValue(QJsonValue::Undefined) << QStringList {"From your chats"};
        QTest::newRow("no names") << "entities" << QJsonValue(QJsonObject())
                                  << QStringList {"Names that keep coming up"};
    }
    void sectionsShowByTheirConditions()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(QStringList, missing);
        QJsonObject json = realisticAnswerJson();
        if (!key.isEmpty())
            json = withMain(json, key, value);
        BodyStage stage(json, 1000);
        QStringList expected = allTitles;
        for (const QString &title : missing)
            expected.removeAll(title);
        QCOMPARE(stage.titles(), expected);
        // The heat-map handler ran for no year too.
        QCOMPARE(stage.body->viewState().heat.year, key == u"years" ? QString() : "2025");
    }

    // Walks one body through four steps: a picked year, the same build again, a new build and the
    // loss of the picked year. Each step is compared with a view state copied before it, so the
    // steps build on one another and can't be reordered.
    void yearsAndTheHeatMap()
    {
        BodyStage stage;
        auto *yearsNote = qobject_cast<QLabel *>(stage.section("Year by year")->note());
        QVERIFY(yearsNote);
        QCOMPARE(yearsNote->text(), QStringLiteral("Click a year to open it"));
        const InsightsBody::ViewState first = stage.body->viewState();
        // keptHeat() and keptWeek() compare addresses, and two empty lists can't be told apart
        // that way. These checks make the later comparisons mean something.
        QVERIFY(!first.heat.cells.isEmpty());
        QVERIFY(!first.week.cells.isEmpty());

        // A chip picks the year: the heat map is built for it, the week grid is kept.
        auto *chips = stage.body->findChild<QWidget *>(QStringLiteral("insights.heat.years"));
        QVERIFY(chips);
        QAbstractButton *chip = nullptr;
        // The loop keeps the matching button, or null when there is none, which click() then
        // reports.
        for (auto *button : chips->findChildren<QAbstractButton *>())
            chip = button->accessibleName() == u"2020" ? button : chip;
        stage.click(chip);
        QCOMPARE(stage.body->viewState().pickedYear, QStringLiteral("2020"));
        QCOMPARE(stage.body->viewState().heat.year, QStringLiteral("2020"));
        QVERIFY(!keptHeat(*stage.body, first));
        QVERIFY(keptWeek(*stage.body, first));
        QCOMPARE(stage.section("Every day of 2020") != nullptr, true);

        // The same build again (a live count moved): nothing is computed again.
        const QList<QPointer<QWidget>> contents = elementContents(*stage.body);
        // Only the live part differs. computedAt keeps its value, and that is what marks the
        // answer as the same build; the step after this one changes it to get a new build.
        QJsonObject again = realisticAnswerJson();
        again.insert("live", QJsonObject {{"newSince", 9}});
        // Both calls come after the contents were noted, so the rebuilds they cause are counted
        // below together with the one from the live count.
        stage.body->shuffleAgain();
        stage.body->pickEntityTab(QStringLiteral("People"));
        render(&stage.window, false);
        // Copied after the shuffle and the tab change, so it is the state the next answer has to
        // leave alone.
        const InsightsBody::ViewState picked = stage.body->viewState();
        // charts() gives out a const grid, while the counter needs one it can change. The number
        // is read just before the new answer, so only later drawing can alter it.
        PaintCount paints(const_cast<SquareGrid *>(stage.body->charts().heat->grid()));
        const int drawn = paints.drawn();
        stage.show(again);
        // The kept heat map did not draw its grid again.
        QCOMPARE(paints.drawn(), drawn);
        QVERIFY(keptHeat(*stage.body, picked));
        QVERIFY(keptWeek(*stage.body, picked));
        // Only the hero's headline (live count), the Rediscover pair (shuffle) and the names
        // (tab) were built again.
        QCOMPARE(rebuiltSince(contents, *stage.body), (QList<int> {0, 2, 11}));

        // A new build: both records again; the view state stays.
        stage.show(withMain(again, "computedAt", "2025-06-16T09:30:00Z"));
        QVERIFY(!keptHeat(*stage.body, picked));
        QVERIFY(!keptWeek(*stage.body, picked));
        // shuffleAgain() ran once above, and a new build must not reset that.
        QCOMPARE(stage.body->viewState().shuffle, 1);
        QCOMPARE(stage.body->viewState().pickedYear, QStringLiteral("2020"));
        QCOMPARE(stage.body->viewState().entityTab, QStringLiteral("People"));

        // The picked year vanishes: the last year shows, the pick is kept for its return.
        QJsonArray years = realisticAnswerJson().value("main").toObject().value("years").toArray();
        // The years begin with 2015, so index 5 is 2020.
        years.removeAt(5); // 2020
        // computedAt only has to differ from the previous value to count as a new build; it
        // needn't be a date.
        stage.show(withMain(withMain(again, "computedAt", "c3"), "years", years));
        // heatYear() is the year on show, pickedYear the one the user asked for. They differ while
        // the picked year is missing from the answer.
        QCOMPARE(stage.body->heatYear(), QStringLiteral("2025"));
        QCOMPARE(stage.body->viewState().pickedYear, QStringLiteral("2020"));
        QVERIFY(stage.section("Every day of 2025"));
    }

    void heroSentence_data()
    {
        QTest::addColumn<QJsonValue>("live");
        QTest::addColumn<bool>("withYears");
        QTest::addColumn<QString>("sentence");
        // A null value stands for leaving the live part out altogether. The next row keeps it with
        // a count of 0, and the sentence must come out the same.
        QTest::newRow("no live part") << QJsonValue() << true << "things saved since 2015";
        QTest::newRow("nothing added")
            << QJsonValue(QJsonObject {{"newSince", 0}}) << true << "things saved since 2015";
        QTest::newRow("twelve added")
            << QJsonValue(QJsonObject {{"newSince", 12}, {"capped", false}}) << true
            << "things saved since 2015 · 12 added since the last update";
        // A capped count is worded as "500+" whatever newSince says, but the large number above
        // the sentence still grows by the 12 given here.
        QTest::newRow("capped") << QJsonValue(QJsonObject {{"newSince", 12}, {"capped", true}})
                                << true
                                << "things saved since 2015 · 500+ added since the last update";
        QTest::newRow("no years") << QJsonValue() << false << "things saved";
    }
    void heroSentence()
    {
        QFETCH(QJsonValue, live);
        QFETCH(bool, withYears);
        QFETCH(QString, sentence);
        QJsonObject json = realisticAnswerJson();
        if (live.isNull())
            json.remove("live");
        else
            json.insert("live", live);
        if (!withYears)
            json = withMain(json, "years", QJsonArray());
        BodyStage stage(json);
        QCOMPARE(stage.textOf("insights.hero.sentence"), sentence);
        const qint64 items
            = json.value("main").toObject().value("totals").toObject().value("items").toInteger();
        // The hero's number is the saved items plus newSince, written in the user's locale.
        // Without a live part toObject() gives an empty object, whose missing value counts as 0,
        // so the same sum fits every row.
        QCOMPARE(stage.textOf("insights.hero.count"),
                 QLocale().toString(items + live.toObject().value("newSince").toInteger()));
    }

    void heroTiles_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("hiddenCount");
        QTest::addColumn<int>("streak");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QStringList>("tiles");
        const QStringList five {"this month", "sites", "topics", "day streak, best", "links gone"};
        // The sixth tile needs both the hidden mode and a count above 0. The two rows that follow
        // each take one of these away and must fall back to five tiles.
        QTest::newRow("hidden items")
            << "hidden" << 3 << 5 << false << (five + QStringList {"hidden"});
        QTest::newRow("hidden mode, none hidden") << "hidden" << 0 << 5 << false << five;
        QTest::newRow("another mode") << "all" << 3 << 5 << false << five;
        // The only row with a streak of 0, so it also covers the streak tile without a tooltip.
        QTest::newRow("compact") << "hidden" << 3 << 0 << true << (five + QStringList {"hidden"});
    }
    void heroTiles()
    {
        QFETCH(QString, mode);
        QFETCH(int, hiddenCount);
        QFETCH(int, streak);
        QFETCH(bool, compact);
        QFETCH(QStringList, tiles);
        QJsonObject json
            = withMain(withMain(realisticAnswerJson(), "mode", mode), "hiddenCount", hiddenCount);
        json
            = withMain(json, "streak",
                       QJsonObject {{"len", streak}, {"from", "2024-03-01"}, {"to", "2024-03-05"}});
        BodyStage stage(json, compact ? 400 : 900, compact);
        auto *area = stage.body->findChild<QWidget *>("insights.hero.tiles");
        QVERIFY(area);
        QCOMPARE(qobject_cast<QGridLayout *>(area->layout()) != nullptr, compact);
        QList<StatTile *> shown = area->findChildren<StatTile *>();
        QStringList labels;
        // The accessible name starts with the number, and cutting at the first space leaves the
        // label: "5 day streak, best" becomes "day streak, best".
        for (StatTile *tile : shown)
            labels << tile->accessibleName().section(QLatin1Char(' '), 1);
        QCOMPARE(labels, tiles);
        QCOMPARE(shown[3]->toolTip().isEmpty(), streak == 0);
        // The hidden tile comes last when it is there, at index 5, and it is the tile whose click
        // opens the hidden view.
        if (tiles.size() == 6) {
            stage.click(shown[5]);
            QCOMPARE(stage.log.calls, QStringList {"view:hidden"});
        }
        // Switching layouts moves the same tiles.
        CompactLayout::setCompact(&stage.window, !compact);
        // Found again by name instead of using the old pointer, so the check holds whether the
        // switch keeps the area widget or replaces it.
        area = stage.body->findChild<QWidget *>("insights.hero.tiles");
        QCOMPARE(qobject_cast<QGridLayout *>(area->layout()) != nullptr, !compact);
        QCOMPARE(area->findChildren<StatTile *>().size(), tiles.size());
    }

    void rediscoverPagesThroughShuffles_data()
    {
        QTest::addColumn<int>("shuffles");
        QTest::addColumn<QStringList>("cards");
        // A page holds three cards and starts at shuffles * 3 modulo 5. One shuffle starts at
        // index 3 and gives 4, 5, 1; two start at 6 % 5 = 1 and give 2, 3, 4.
        QTest::newRow("first page") << 0 << QStringList {"Card 1", "Card 2", "Card 3"};
        QTest::newRow("wraps around") << 1 << QStringList {"Card 4", "Card 5", "Card 1"};
        QTest::newRow("third page") << 2 << QStringList {"Card 2", "Card 3", "Card 4"};
    }
    void rediscoverPagesThroughShuffles()
    {
        QFETCH(int, shuffles);
        QFETCH(QStringList, cards);
        QJsonArray five;
        for (int i = 1; i <= 5; ++i)
            five.append(card(QString::number(i), QStringLiteral("2022-01-0%1").arg(i)));
        BodyStage stage(withMain(realisticAnswerJson(), "rediscover", five));
        for (int i = 0; i < shuffles; ++i) {
            // The button is looked up on each round and the replaced widgets are cleared right
            // after, because a shuffle builds the Rediscover section anew and a pointer from the
            // round before may be gone.
            stage.click(stage.body->findChild<QAbstractButton *>("insights.shuffle"));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            render(&stage.window, false);
        }
        // A card's name reads "3 years ago, Card 4" and may go on, so the part at index 1 between
        // the commas is its title.
        QStringList shown;
        for (const QString &name : stage.spoken<MiniCard>("Rediscover"))
            shown << name.section(QStringLiteral(", "), 1, 1);
        QCOMPARE(shown, cards);
        QVERIFY(stage.spoken<MiniCard>("Rediscover").first().startsWith("3 years ago, "));
        stage.click(stage.section("Rediscover")->findChild<MiniCard *>());
        // Exactly one call: shuffling stays within the page and logs nothing, so the entry comes
        // from the card.
        QCOMPARE(stage.log.calls.size(), 1);
        QVERIFY(stage.log.calls.first().startsWith("item:"));
    }

    void rhythmLines_data()
    {
        QTest::addColumn<int>("streak");
        QTest::addColumn<int>("gap");
        QTest::addColumn<QJsonValue>("about");
        QTest::addColumn<QStringList>("lines");
        const QLocale locale;
        // Dates are formatted with the function and locale the page is expected to use, so the
        // rows hold in whatever locale the tests run.
        const auto date = [&](const QString &d) {
            return InsightsMath::longDate(d, locale);
        };
        QTest::newRow("streak and break")
            << 4 << 1200 << QJsonValue(QJsonObject {{"topic", "Rust"}, {"n", 3}})
            << QStringList {"4 days in a row was your longest streak, ending " + date("2024-03-05")
                                + ".",
                            locale.toString(1200) + " days was your longest break, from "
                                + date("2020-01-01") + " to " + date("2023-04-15") + ".",
                            date("2024-05-02") + ", 9 saved, mostly Rust"};
        // A streak of one day and a break of 0 days each leave out their line, and a busiest day
        // without a topic ends after its count.
        QTest::newRow("one-day streak, no break, no topic")
            << 1 << 0 << QJsonValue() << QStringList {date("2024-05-02") + ", 9 saved"};
    }
    void rhythmLines()
    {
        QFETCH(int, streak);
        QFETCH(int, gap);
        QFETCH(QJsonValue, about);
        QFETCH(QStringList, lines);
        QJsonObject busiest {{"d", "2024-05-02"}, {"n", 9}};
        if (!about.isNull())
            busiest.insert("about", about);
        // The dates stay the same while len varies. The first row expects 4 days although 1 to 5
        // March spans five, so the number in the line has to come from len.
        QJsonObject json
            = withMain(realisticAnswerJson(), "streak",
                       QJsonObject {{"len", streak}, {"from", "2024-03-01"}, {"to", "2024-03-05"}});
        json = withMain(json, "gap",
                        QJsonObject {{"days", gap}, {"from", "2020-01-01"}, {"to", "2023-04-15"}});
        json = withMain(json, "busiest", QJsonArray {busiest});
        BodyStage stage(json);
        // The sentences are collected before the busiest days, which is the order of the expected
        // lines.
        QStringList shown;
        for (SpansText *line : stage.section("Rhythm")->findChildren<SpansText *>())
            shown << line->text();
        for (QWidget *row : stage.section("Rhythm")->findChildren<QWidget *>("insights.busiest"))
            shown << row->accessibleName();
        QCOMPARE(shown, lines);
    }

    void countsAgreeWithTheirNouns_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QStringList>("texts");
        const QLocale locale;
        const QString breakDates = " was your longest break, from "
            + InsightsMath::longDate("2024-08-03", locale) + " to "
            + InsightsMath::longDate("2024-08-19", locale) + ".";
        const QString streakEnd = " in a row was your longest streak, ending "
            + InsightsMath::longDate("2024-10-24", locale) + ".";
        // Shown at any count of 2 or more, and at 0 where the page shows a zero.
        const auto plural = [&](int n) {
            // Most counts follow the locale's digit grouping. The streak, the topic line and the
            // new-sites chart use plain digits, so 1000 may appear as "1,000 sites" but as "1000
            // days" in the streak.
            const QString count = locale.toString(n);
            QStringList texts {"things saved since 2015", count + " sites", count + " topics",
                               count + " saved links no longer load"};
            // At 0 the sync-date note, both rhythm lines and the notes-to-self tile disappear,
            // while the totals, the reading tiles, the topic and the chart still show their zero.
            if (n >= 1) {
                texts << count
                        + " items only have a sync date, not when you saved them, so they’re "
                          "left out of the time charts."
                      << QString::number(n) + " days" + streakEnd << count + " days" + breakDates;
            }
            texts << count + " saves came from messages";
            if (n >= 1)
                texts << count + " notes to self";
            return texts << "45 min of reading in " + count + " articles"
                         << "3 h of video in " + count + " videos"
                         << count + " long reads (15 min+)"
                         << "Perl, " + QString::number(n) + " saves, last in 2019"
                         << "2024: " + QString::number(n) + " new sites";
        };
        QTest::newRow("0") << 0 << plural(0);
        // Written out in full because more than the noun changes: "has", "it" and "loads" follow
        // the count too. The streak is absent, since a single day isn't shown as one, but a break
        // of one day is.
        QTest::newRow("1") << 1
                           << QStringList {"thing saved since 2015",
                                           "1 site",
                                           "1 topic",
                                           "1 saved link no longer loads",
                                           "1 item only has a sync date, not when you saved it, "
                                           "so it’s left out of the time charts.",
                                           "1 day" + breakDates,
                                           "1 save came from messages",
                                           "1 note to self",
                                           "45 min of reading in 1 article",
                                           "3 h of video in 1 video",
                                           "1 long read (15 min+)",
                                           "Perl, 1 save, last in 2019",
                                           "2024: 1 new site"};
        // The smallest plural; together with the row for 1 it fixes where the wording changes.
        QTest::newRow("2") << 2 << plural(2);
        QTest::newRow("1,000") << 1000 << plural(1000);
    }
    void countsAgreeWithTheirNouns()
    {
        QFETCH(int, n);
        QFETCH(QStringList, texts);
        BodyStage stage(countedEverywhere(n));
        QCOMPARE(stage.countedTexts(), texts);
    }

    // The caption is padded 10 above: 16 below the lines before it, with the stack's spacing.
    void busiestDaysCaptionStandsApart()
    {
        BodyStage stage;
        InsightSection *rhythm = stage.section("Rhythm");
        SectionLabel *caption = nullptr;
        for (SectionLabel *label : rhythm->findChildren<SectionLabel *>())
            caption = label->text() == QStringLiteral("BUSIEST DAYS") ? label : caption;
        QVERIFY(caption);
        const QList<SpansText *> lines = rhythm->findChildren<SpansText *>();
        // The realistic answer gives a streak line and a break line, so last() is the one directly
        // above the caption.
        QCOMPARE(lines.size(), 2);
        QWidget *lastLine = lines.last()->parentWidget();
        // geometry() is relative to the parent widget, so the two rectangles can only be compared
        // while both have the same parent.
        QCOMPARE(lastLine->parentWidget(), caption->parentWidget());
        // QRect::bottom() is the last pixel row inside the widget, hence the extra 1: a line
        // ending at 99 and a caption starting at 116 leave rows 100 to 115 free, which is 16.
        QCOMPARE(caption->geometry().top() - lastLine->geometry().bottom() - 1, 16);
    }

    void trendNotes()
    {
        QJsonObject json = realisticAnswerJson();
        json = withMain(json, "rising",
                        QJsonArray {QJsonObject {
                            {"id", "t1"}, {"name", "Rust"}, {"last12", 1200}, {"prev12", 7}}});
        json = withMain(json, "newcomers",
                        QJsonArray {QJsonObject {
                            {"id", "t2"}, {"name", "Zig"}, {"n", 4}, {"first", "2025-02-03"}}});
        // Emptied so that the fading topics of the realistic answer add no lines of their own to
        // the list compared below.
        json = withMain(json, "fading", QJsonArray());
        json = withMain(
            json, "quiet",
            QJsonArray {QJsonObject {{"id", "t3"}, {"name", "Perl"}, {"n", 30}, {"last", "2019"}}});
        BodyStage stage(json);
        QStringList notes;
        for (QAbstractButton *line :
             stage.section("Interests on the move")->findChildren<QAbstractButton *>())
            notes << line->accessibleName();
        // The lines come as rising, new and quiet topics, whatever the order of the keys in the
        // answer. The rising line puts the earlier year first and writes 1200 without grouping.
        QCOMPARE(notes,
                 (QStringList {"Rust, 7 → 1200",
                               "Zig, 4 since " + InsightsMath::longDate("2025-02-03", QLocale()),
                               "Perl, 30 saves, last in 2019"}));
        // The name is the link.
        QAbstractButton *zig
            = stage.section("Interests on the move")->findChildren<QAbstractButton *>()[1];
        // Clicked near the left edge, where the name begins; click() would aim at the middle of
        // the line, which may lie beyond the name.
        QTest::mouseClick(zig, Qt::LeftButton, {}, QPoint(4, zig->height() / 2));
        QCOMPARE(stage.log.calls, QStringList {"topic:t2"});
    }

    void readingTiles_data()
    {
        QTest::addColumn<int>("reading");
        QTest::addColumn<int>("video");
        QTest::addColumn<QStringList>("tiles");
        // No minutes of video means no video tile, even though the answer still counts 5 videos.
        QTest::newRow("45 minutes, no video")
            << 45 << 0
            << QStringList {"45 min of reading in 12 articles", "3 long reads (15 min+)"};
        // The last value given in minutes; hours begin at 90.
        QTest::newRow("89 minutes")
            << 89 << 0
            << QStringList {"89 min of reading in 12 articles", "3 long reads (15 min+)"};
        // Hours are rounded to whole ones with halves going up: 90 / 60 = 1.5 gives 2 h, and 150 /
        // 60 = 2.5 gives 3 h.
        QTest::newRow("90 minutes and video")
            << 90 << 150
            << QStringList {"2 h of reading in 12 articles", "3 h of video in 5 videos",
                            "3 long reads (15 min+)"};
    }
    void readingTiles()
    {
        QFETCH(int, reading);
        QFETCH(int, video);
        QFETCH(QStringList, tiles);
        BodyStage stage(withMain(realisticAnswerJson(), "depth",
                                 QJsonObject {{"readingMinutes", reading},
                                              {"unreadArticles", 12},
                                              {"longReads", 3},
                                              {"videoMinutes", video},
                                              {"videos", 5}}));
        QCOMPARE(stage.spoken<StatTile>("Waiting for you"), tiles);
        // An answer whose depth part lists only numbers must not bring cards into this section.
        QVERIFY(!stage.section("Waiting for you")->findChild<MiniCard *>());
    }

    void chatsTilesAndGroups_data()
    {
        QTest::addColumn<QJsonObject>("messages");
        QTest::addColumn<QStringList>("tiles");
        QTest::addColumn<bool>("allSelf");
        QTest::addColumn<QStringList>("groups");
        // Kinds with a count of 0 get no tile, so one tile is left, and the sentence about links
        // sent to oneself takes the place of the groups.
        QTest::newRow("notes to self only")
            << QJsonObject {{"items", 40}, {"self", 40}, {"sent", 0}, {"received", 0}}
            << QStringList {"40 notes to self"} << true << QStringList {};
        // The tiles are expected as received, sent and self, which isn't the order of the keys,
        // and any message from a chat is enough to drop the sentence.
        QTest::newRow("only chats")
            << QJsonObject {{"items", 9},
                            {"self", 2},
                            {"sent", 3},
                            {"received", 4},
                            {"chats", QJsonArray {QJsonObject {{"name", "Family"}, {"n", 5}}}}}
            << QStringList {"4 sent to you", "3 you sent", "2 notes to self"} << false
            << QStringList {"Busiest chats"};
    }
    void chatsTilesAndGroups()
    {
        QFETCH(QJsonObject, messages);
        QFETCH(QStringList, tiles);
        QFETCH(bool, allSelf);
        QFETCH(QStringList, groups);
        BodyStage stage(withMain(realisticAnswerJson(), "messages", messages));
        QCOMPARE(stage.spoken<StatTile>("From your chats"), tiles);
        // Stays true once a label matches, whatever labels follow.
        bool sentence = false;
        for (QLabel *label : stage.section("From your chats")->findChildren<QLabel *>())
            sentence = sentence || label->text().startsWith("All of them are links you sent");
        QCOMPARE(sentence, allSelf);
        QStringList captions;
        for (SectionLabel *label : stage.section("From your chats")->findChildren<SectionLabel *>())
            captions << label->text();
        // The group captions hold their text in capitals already, as "BUSIEST DAYS" does, so the
        // expected names are raised to match.
        QStringList upper;
        for (const QString &group : groups)
            upper << group.toUpper();
        QCOMPARE(captions, upper);
        auto *chats = stage.body->findChild<InsightSection *>("insights.chats");
        QVERIFY(chats);
        // Assistive tools should meet the section as a group that holds its tiles and captions,
        // not as a loose widget.
        QCOMPARE(QAccessible::queryAccessibleInterface(chats)->role(), QAccessible::Grouping);
    }

    void clicksReachTheirActions_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("call");
        // A target containing ".bar." names an item drawn inside a chart, not a widget. "year:"
        // and "areas:" are short forms that the test resolves itself.
        QTest::newRow("source bar") << "insights.sources.bar.lwn.net"
                                    << "site:lwn.net";
        QTest::newRow("year bar") << "year:2019"
                                  << "year:2019";
        // The call is only a prefix here; the id of whichever topic comes first is added once the
        // item has been found.
        QTest::newRow("area bar") << "areas:first"
                                  << "topic:";
        QTest::newRow("sub-topic chip") << "areas:kid"
                                        << "topic:";
        QTest::newRow("intent with a list") << "insights.why.bar.read"
                                            << "view:list:L9";
    }
    void clicksReachTheirActions()
    {
        QFETCH(QString, target);
        QFETCH(QString, call);
        BodyStage stage(realisticAnswerJson(), 1000);
        Sidebar sidebar;
        // The intent bar is called "read" and the list "READ", and the click is expected to open
        // that list, so the match can't depend on case. The list enters the model after the page
        // was built, and the click must still find it.
        sidebar.lists = {{QStringLiteral("L9"), QStringLiteral("READ"), 3}};
        AppModelSeed::setSidebar(*stage.f.model, sidebar);
        render(&stage.window, false);
        QWidget *widget = nullptr;
        test::DrawnItem bar;
        QString expected = call;
        if (target.contains(".bar.")) {
            // The dots are escaped and both ends anchored, so only the item with exactly this
            // identifier fits. value(0) gives an empty item when none does.
            bar = test::drawnItems(
                      stage.body,
                      QRegularExpression("^" + QRegularExpression::escape(target) + "$"))
                      .value(0);
        } else if (target.startsWith("year:")) {
            // Five characters are cut for "year:", and the comma ends the year in the button's
            // name, "2019, …".
            for (QAbstractButton *button : stage.body->charts().yearBars->yearButtons())
                widget = button->accessibleName().startsWith(target.mid(5) + ",") ? button : widget;
        } else if (target == "areas:first") {
            bar = test::drawnItems(stage.body, QRegularExpression("^insights\\.areas\\.bar\\."))
                      .value(0);
            // What follows ".bar." in the identifier is the topic's id, which the click has to
            // pass on.
            expected += bar.item.identifier.section(".bar.", 1);
        } else if (target == "areas:kid") {
            widget = stage.body
                         ->findChildren<QWidget *>(QRegularExpression("^insights\\.areas\\.kid\\."))
                         .value(0);
            expected += widget->objectName().section(".kid.", 1);
        } else {
            widget = stage.body->findChild<QWidget *>(target);
        }
        // Either a widget or a drawn item was found. If neither was, bar.chart is null and the
        // test stops here before clicking.
        if (!widget) {
            QVERIFY(bar.chart);
            test::click(bar);
        } else {
            stage.click(widget);
        }
        QCOMPARE(stage.log.calls, QStringList {expected});
    }

    void rendersThePage()
    {
        Sheet sheet;
        for (const bool compact : {false, true}) {
            for (const bool dark : {false, true}) {
                // Declared before the window, so on each round the window and the body inside it
                // are destroyed while the model and the log still exist.
                InsightsPageFixture f;
                ActionLog log;
                QScrollArea window;
                auto *body = new InsightsBody(*f.model, log.actions());
                body->setAnswer(answerFrom(f.local(realisticAnswerJson(), &m_pictures)), pageNow);
                // The scroll area takes ownership of the body, and with a resizable widget the
                // body gets the width of the view, as it would in the app.
                window.setWidget(body);
                window.setWidgetResizable(true);
                CompactLayout::setCompact(&window, compact);
                const int width = compact ? 420 : 1000;
                window.resize(width, 400);
                // This first render is only for layout: the height for the chosen width can be
                // measured once the page has been laid out at it.
                render(&window, dark);
                // The window grows to the full height of the page so that the image shows all of
                // it without scrolling. heightForWidth() is -1 for a widget whose height doesn't
                // depend on its width, and the size hint is used then.
                window.resize(width,
                              body->heightForWidth(width) > 0 ? body->heightForWidth(width)
                                                              : body->sizeHint().height());
                const QImage image = render(&window, dark);
                // Checked before saving, so a page that drew nothing fails the test and leaves no
                // picture behind.
                QVERIFY(drawnIn(image, dark));
                const QString name
                    = QStringLiteral("insights-page-%1-%2")
                          .arg(compact ? "compact" : "regular", dark ? "dark" : "light");
                savePng(image, name);
                // The sheet gets a half-size copy, while the single picture is saved at full size.
                sheet.add(image.scaledToWidth(image.width() / 2, Qt::SmoothTransformation), name);
            }
        }
        sheet.save(QStringLiteral("insights-page"), 4);
    }
};

// The tests create widgets, which need a QApplication; QTEST_MAIN sets one up before the first
// test.
QTEST_MAIN(TestInsightsBody)
#include "tst_insightsbody.moc"
