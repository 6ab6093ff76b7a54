/*
 * Drives SearchModel with a fake service and a clock moved by hand, so that pauses can be stepped
 * to the millisecond and calls answered late, out of order or with a failure. The usual path is to
 * set the text, advance the clock, look at the call the fake recorded, answer it and read the
 * model. Two tiers run side by side: suggestions after 60 ms, and the full search after 450 ms in
 * meaning mode or 120 ms in keyword mode. Work that starts without a pause needs a turn of the
 * event loop instead. The last tests cover Hit by itself.
 */
#include "core/settings.h"
#include "state/searchmodel.h"

#include "awaittask.h"
#include "fakelibraryapi.h"
#include "manualclock.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

using namespace mavix;
using namespace std::chrono_literals;
using mavix::test::FakeLibraryAPI;
using mavix::test::ManualClock;

namespace {

// The title is the id in capitals, and the tier is a full match unless a test asks for a partial
// one.
SearchResult result(const QString &id, SearchTier tier = SearchTier::match)
{
    SearchResult result;
    result.id = id;
    result.title = id.toUpper();
    result.tier = tier;
    return result;
}

// The default search id "s1" is the one the activity test expects to find in its report.
SearchResponse answer(const QList<SearchResult> &results, const QString &searchId = "s1")
{
    SearchResponse answer;
    answer.searchId = searchId;
    answer.mode = "full";
    answer.results = results;
    return answer;
}

Suggestion suggestion(const QString &id)
{
    Suggestion suggestion;
    suggestion.id = id;
    suggestion.title = id;
    return suggestion;
}

QStringList ids(const QList<Hit> &hits)
{
    QStringList ids;
    for (const Hit &hit : hits)
        ids.append(hit.id);
    return ids;
}

// Lets the tasks that start without a pause take their first step.
void nextTurn()
{
    // The clock is not touched, so a tier still in its pause stays there.
    QCoreApplication::processEvents();
}

// One model on a fake service and a hand-moved clock.
struct Fixture
{
    explicit Fixture(std::optional<QString> storedMode = std::nullopt)
    {
        // Stored before the model is built, because keyword() has to show the stored mode right
        // after construction.
        if (storedMode)
            settings.setString("mavix.mode", *storedMode);
        model = std::make_unique<SearchModel>(api, SearchModel::appTiming(), &settings, clock);
    }

    // Types text and lets the full pause pass, then answers the search with results.
    void searchFor(const QString &text, const QList<SearchResult> &results)
    {
        model->setText(text);
        // One second covers the longest pause, 450 ms. In meaning mode it also sends a suggestions
        // call, which stays unanswered.
        clock->advance(1s);
        // The newest call is the one answered, so this also works after earlier searches in the
        // same test.
        api.searchCalls.last()->answer(answer(results));
    }

    FakeLibraryAPI api;
    MemorySettings settings;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    // Built on api and settings, so it is declared last: members are destroyed in reverse order,
    // and the model goes while both still exist.
    std::unique_ptr<SearchModel> model;
};

} // namespace

class TestSearchModel : public QObject
{
    Q_OBJECT

private slots:
    void meaningModeAsksForSuggestionsAndSearchesFromThreeCharacters()
    {
        Fixture f;
        f.model->setText("ab");
        // 59 ms and then 1 ms pin the pause of the suggestions at exactly 60 ms.
        f.clock->advance(59ms);
        QCOMPARE(f.api.suggestCalls.size(), 0);
        f.clock->advance(1ms);
        QCOMPARE(f.api.suggestCalls.size(), 1);
        QCOMPARE(f.api.suggestCalls[0]->args.text, "ab");
        // Far beyond every pause: two characters never lead to a search. The suggestions call is
        // still open, yet busy() stays false, since it follows the full search alone.
        f.clock->advance(10s);
        QCOMPARE(f.api.searchCalls.size(), 0);
        QVERIFY(!f.model->busy());

        f.model->setText("abc");
        // 449 + 1 = 450 ms for the search. The 60 ms of the suggestions pass on the way, hence the
        // second suggestions call further down.
        f.clock->advance(449ms);
        QCOMPARE(f.api.searchCalls.size(), 0);
        // Waiting out the pause does not count as busy when no search was running before.
        QVERIFY(!f.model->busy());
        f.clock->advance(1ms);
        QCOMPARE(f.api.searchCalls.size(), 1);
        QCOMPARE(f.api.searchCalls[0]->args.text, "abc");
        QVERIFY(!f.api.searchCalls[0]->args.keyword);
        QVERIFY(f.model->busy());
        QCOMPARE(f.api.suggestCalls.size(), 2);

        f.api.searchCalls[0]->answer(answer({result("a")}));
        QVERIFY(!f.model->busy());
        QVERIFY(f.model->isFinal());
        QCOMPARE(ids(f.model->hits()), QStringList {"a"});
    }

    void charactersAreCountedAsPeopleSeeThem()
    {
        Fixture f;
        // Two letters with combining accents and a flag: three characters, six code units.
        f.model->setText(QString::fromUtf8("e\u0301e\u0301\U0001F1EB\U0001F1F7"));
        f.clock->advance(450ms);
        QCOMPARE(f.api.searchCalls.size(), 1);

        // One accented letter and the flag make two characters, though the string holds four code
        // points and six UTF-16 units (2 + 4). Counting either of those would pass the limit of
        // three and send a second search.
        f.model->setText(QString::fromUtf8("e\u0301\U0001F1EB\U0001F1F7"));
        f.clock->advance(450ms);
        QCOMPARE(f.api.searchCalls.size(), 1);
    }

    void keywordModeSearchesFromOneCharacterWithoutSuggestions()
    {
        Fixture f(QString("keyword"));
        QVERIFY(f.model->keyword());
        f.model->setText("a");
        // The pause is 120 ms in this mode, pinned from both sides by 119 + 1.
        f.clock->advance(119ms);
        QCOMPARE(f.api.searchCalls.size(), 0);
        f.clock->advance(1ms);
        QCOMPARE(f.api.searchCalls.size(), 1);
        QVERIFY(f.api.searchCalls[0]->args.keyword);
        f.clock->advance(10s);
        QCOMPARE(f.api.suggestCalls.size(), 0);
        QVERIFY(f.model->quick().isEmpty());
    }

    void switchingToKeywordModeEmptiesTheSuggestions()
    {
        Fixture f;
        f.model->setText("ab");
        f.clock->advance(60ms);
        f.api.suggestCalls[0]->answer({suggestion("x")});
        QCOMPARE(f.model->quick().size(), 1);

        // Toggling does three things: it drops the suggestions at once, stores the new mode, and
        // schedules a search again, because "ab" is long enough for keyword mode but not for
        // meaning mode.
        f.model->toggleMode();
        QVERIFY(f.model->quick().isEmpty());
        QCOMPARE(f.settings.string("mavix.mode"), "keyword");
        f.clock->advance(120ms);
        QCOMPARE(f.api.searchCalls.size(), 1);
        QCOMPARE(f.api.searchCalls[0]->args.text, "ab");

        // Back in meaning mode the keyword search under way no longer fits, so it is asked to
        // stop.
        f.model->toggleMode();
        QCOMPARE(f.settings.string("mavix.mode"), "full");
        QVERIFY(f.api.searchCalls[0]->stopRequested());
    }

    void storedMode_data()
    {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<bool>("keyword");
        QTest::newRow("keyword") << std::optional<QString>("keyword") << true;
        QTest::newRow("full") << std::optional<QString>("full") << false;
        // The stored word is compared with its letter case; anything but an exact "keyword" gives
        // meaning mode.
        QTest::newRow("other letter case") << std::optional<QString>("Keyword") << false;
        QTest::newRow("nothing stored") << std::optional<QString>() << false;
    }
    void storedMode()
    {
        QFETCH(std::optional<QString>, stored);
        QFETCH(bool, keyword);
        Fixture f(stored);
        QCOMPARE(f.model->keyword(), keyword);

        FakeLibraryAPI api;
        // Without settings the model starts in meaning mode, and toggling must work with nowhere
        // to store the mode.
        SearchModel withoutSettings(api, SearchModel::appTiming());
        QVERIFY(!withoutSettings.keyword());
        withoutSettings.toggleMode();
        QVERIFY(withoutSettings.keyword());
    }

    void blankTextClearsEverythingAndAsksNothing()
    {
        Fixture f;
        f.model->setText("abc");
        // The suggestions are out, but the search still has 390 ms to wait; the blank text has to
        // cancel it as well.
        f.clock->advance(60ms);
        f.api.suggestCalls[0]->answer({suggestion("x")});
        // A line break counts as blank here, just like the spaces around it.
        f.model->setText("   \n ");
        QVERIFY(f.model->quick().isEmpty());
        QVERIFY(!f.model->busy());
        QVERIFY(f.model->isEmpty());
        f.clock->advance(10s);
        // Catches a call that would start without a pause, which the clock alone would not bring
        // out.
        nextTurn();
        QCOMPARE(f.api.suggestCalls.size(), 1);
        QCOMPARE(f.api.searchCalls.size(), 0);
    }

    void aScopeAloneSearchesAtOnceInMeaningModeOnly_data()
    {
        QTest::addColumn<bool>("keyword");
        QTest::newRow("meaning") << false;
        QTest::newRow("keyword") << true;
    }
    void aScopeAloneSearchesAtOnceInMeaningModeOnly()
    {
        QFETCH(bool, keyword);
        Fixture f(keyword ? "keyword" : "full");
        // A scope is enough for isEmpty() to be false in both modes, but only meaning mode
        // searches with no text. That search has no pause, so one turn of the event loop sends it.
        f.model->setScope(ViewID::topic("t1"));
        QVERIFY(!f.model->isEmpty());
        nextTurn();
        QCOMPARE(f.api.searchCalls.size(), keyword ? 0 : 1);
        QCOMPARE(f.api.suggestCalls.size(), 0);
        if (!keyword) {
            QCOMPARE(f.api.searchCalls[0]->args.text, "");
            QCOMPARE(f.api.searchCalls[0]->args.scope, ViewID::topic("t1"));
        }
    }

    void aChangeTheNextCallUndoesSendsNothing()
    {
        Fixture f;
        // A search link sets the scope and then the text: the scope-only search never goes out.
        f.model->setScope(ViewID::list("l1"));
        // Comes before the event loop turns, so the queued search for the scope alone is dropped.
        // The scope itself stays and goes out with both the search and the suggestions for "soup".
        f.model->setText("soup");
        nextTurn();
        QCOMPARE(f.api.searchCalls.size(), 0);
        f.clock->advance(450ms);
        QCOMPARE(f.api.searchCalls.size(), 1);
        QCOMPARE(f.api.searchCalls[0]->args.text, "soup");
        QCOMPARE(f.api.searchCalls[0]->args.scope, ViewID::list("l1"));
        QCOMPARE(f.api.suggestCalls[0]->args.scope, ViewID::list("l1"));
    }

    void storingTheCurrentValueChangesNothing()
    {
        Fixture f;
        f.searchFor("abcd", {result("a"), result("b"), result("c")});
        // The third hit. Had storing the same value started a new search, the selection would fall
        // back to 0 and isFinal() would turn false.
        f.model->setSelection(2);
        // The spies are attached after the first search, so its own signals are not counted.
        QSignalSpy textSpy(f.model.get(), &SearchModel::textChanged);
        QSignalSpy fullSpy(f.model.get(), &SearchModel::fullChanged);
        QSignalSpy scopeSpy(f.model.get(), &SearchModel::scopeChanged);
        QSignalSpy keywordSpy(f.model.get(), &SearchModel::keywordChanged);

        f.model->setText("abcd");
        f.model->setScope(std::nullopt);
        f.model->setKeyword(false);
        QCOMPARE(f.model->selection(), 2);
        QVERIFY(f.model->isFinal());
        QCOMPARE(textSpy.count(), 0);
        QCOMPARE(fullSpy.count(), 0);
        QCOMPARE(scopeSpy.count(), 0);
        QCOMPARE(keywordSpy.count(), 0);
        // Gives a search wrongly scheduled by one of the three calls time to show up.
        f.clock->advance(10s);
        QCOMPARE(f.api.searchCalls.size(), 1);
    }

    void hitsPutMatchesBeforePartialOnes()
    {
        Fixture f;
        f.searchFor("abc",
                    {result("a", SearchTier::partial), result("b"),
                     result("c", SearchTier::partial), result("d")});
        const QList<Hit> hits = f.model->hits();
        // Matches come first, and each tier keeps the order of the answer.
        QCOMPARE(ids(hits), (QStringList {"b", "d", "a", "c"}));
        QList<std::optional<qint64>> ranks;
        for (const Hit &hit : hits)
            ranks.append(hit.rank);
        // The rank is the place in the service's answer, not the row shown: "b" is shown first but
        // was second in the answer, so its rank is 1.
        QCOMPARE(ranks, (QList<std::optional<qint64>> {1, 3, 0, 2}));
        QCOMPARE(ids(f.model->matches()), (QStringList {"b", "d"}));
        QCOMPARE(ids(f.model->partial()), (QStringList {"a", "c"}));
        QVERIFY(!f.model->noResults());
    }

    void anEmptyAnswerMeansNoResults()
    {
        Fixture f;
        // An empty list alone is not enough; noResults() needs an answer that brought nothing.
        QVERIFY(!f.model->noResults());
        f.searchFor("abc", {});
        QVERIFY(f.model->noResults());
        QVERIFY(!f.model->selected());
    }

    void theHighlightFollowsItsItemIntoTheFullAnswer_data()
    {
        QTest::addColumn<qsizetype>("highlighted"); // a row of the suggestions x, y, z
        QTest::addColumn<QStringList>("answer");
        QTest::addColumn<qsizetype>("selection");
        // Row 2 is z, which the answer puts at row 1. Keeping the row number instead would
        // highlight y.
        QTest::newRow("item among the hits")
            << qsizetype(2) << QStringList {"a", "z", "y"} << qsizetype(1);
        // y is not in the answer, so the highlight goes back to the first row.
        QTest::newRow("item gone") << qsizetype(1) << QStringList {"a", "b"} << qsizetype(0);
        // Row 0 stays row 0 although x moves to row 1: the highlight follows an item only from a
        // lower row.
        QTest::newRow("first row stays first")
            << qsizetype(0) << QStringList {"a", "x"} << qsizetype(0);
    }
    void theHighlightFollowsItsItemIntoTheFullAnswer()
    {
        QFETCH(qsizetype, highlighted);
        QFETCH(QStringList, answer);
        QFETCH(qsizetype, selection);
        Fixture f;
        f.model->setText("abc");
        f.clock->advance(60ms);
        f.api.suggestCalls[0]->answer({suggestion("x"), suggestion("y"), suggestion("z")});
        f.model->setSelection(highlighted);
        // 60 + 390 = 450 ms, the moment the full search goes out.
        f.clock->advance(390ms);
        QList<SearchResult> results;
        for (const QString &id : answer)
            results.append(result(id));
        // The qualified name is needed because the fetched list called answer hides the function.
        f.api.searchCalls[0]->answer(::answer(results));
        QCOMPARE(f.model->selection(), selection);
    }

    void suggestionsThatComeAfterTheFullAnswerAreDropped()
    {
        Fixture f;
        f.model->setText("abc");
        f.clock->advance(450ms);
        // Answered in the reverse of the usual order. Once the full answer is in, late suggestions
        // must not take the place of its hits.
        f.api.searchCalls[0]->answer(answer({result("a")}));
        f.api.suggestCalls[0]->answer({suggestion("x")});
        QVERIFY(f.model->quick().isEmpty());
        QCOMPARE(ids(f.model->hits()), QStringList {"a"});
    }

    void aFailedSuggestionLeavesNoTrace()
    {
        Fixture f;
        f.model->setText("ab");
        f.clock->advance(60ms);
        f.api.suggestCalls[0]->fail(std::runtime_error("offline"));
        // Only a failed full search is reported; a failed suggestion just leaves the list empty.
        QCOMPARE(f.model->failed(), std::nullopt);
        QVERIFY(f.model->quick().isEmpty());
    }

    // The tray window's quick find: suggestions in either mode, for the text with spaces and
    // tabs trimmed, never a full search, and none shown after a failure.
    void aModelOfSuggestionsAloneNeverSearches()
    {
        FakeLibraryAPI api;
        const auto clock = std::make_shared<ManualClock>();
        // No settings are given, so this model has nowhere to read or store a mode.
        SearchModel model(api, SearchModel::Tiers::suggestionsOnly, SearchModel::appTiming(),
                          nullptr, clock);
        // In a model with both tiers this would switch the suggestions off; here they must still
        // come.
        model.setKeyword(true);
        model.setText(" \tab cd\t ");
        clock->advance(60ms);
        QCOMPARE(api.suggestCalls.size(), 1);
        QCOMPARE(api.suggestCalls[0]->args.text, "ab cd");
        api.suggestCalls[0]->answer({suggestion("x")});
        QCOMPARE(ids(model.hits()), QStringList {"x"});
        // An explicit submit does not bring out a search either, whether at once or after a pause.
        model.submit();
        clock->advance(10s);
        QCOMPARE(api.searchCalls.size(), 0);
        QVERIFY(!model.busy());

        model.setText("ab\n");
        clock->advance(60ms);
        QCOMPARE(api.suggestCalls.size(), 2);
        // Only spaces and tabs are trimmed from the ends, so the line break is sent along.
        QCOMPARE(api.suggestCalls[1]->args.text, "ab\n");
        // The old suggestions stay until the new call ends. The failure below then clears them, so
        // they are not left beside a text they do not belong to.
        QCOMPARE(ids(model.hits()), QStringList {"x"});
        api.suggestCalls[1]->fail(std::runtime_error("offline"));
        QVERIFY(model.quick().isEmpty());
        QCOMPARE(model.failed(), std::nullopt);

        model.setText(" \t");
        clock->advance(10s);
        QCOMPARE(api.suggestCalls.size(), 2);
        QCOMPARE(api.searchCalls.size(), 0);
    }

    void move_data()
    {
        QTest::addColumn<qsizetype>("rows");
        QTest::addColumn<qsizetype>("from");
        QTest::addColumn<qsizetype>("delta");
        QTest::addColumn<qsizetype>("to");
        // The target is held within the rows: 2 - 5 gives row 0, and 2 + 5 gives row 3, the last
        // of four.
        QTest::newRow("up past the top")
            << qsizetype(4) << qsizetype(2) << qsizetype(-5) << qsizetype(0);
        QTest::newRow("down past the end")
            << qsizetype(4) << qsizetype(2) << qsizetype(5) << qsizetype(3);
        QTest::newRow("one down") << qsizetype(4) << qsizetype(1) << qsizetype(1) << qsizetype(2);
        // With no rows there is no range to hold to, so the selection is left as it was, here 2.
        QTest::newRow("no rows") << qsizetype(0) << qsizetype(2) << qsizetype(1) << qsizetype(2);
    }
    void move()
    {
        QFETCH(qsizetype, rows);
        QFETCH(qsizetype, from);
        QFETCH(qsizetype, delta);
        QFETCH(qsizetype, to);
        Fixture f;
        QList<SearchResult> results;
        for (qsizetype i = 0; i < rows; ++i)
            results.append(result(QString::number(i)));
        f.searchFor("abc", results);
        f.model->setSelection(from);
        f.model->move(delta);
        QCOMPARE(f.model->selection(), to);
    }

    void submitSearchesAnyNonBlankTextAtOnce_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("searches");
        QTest::newRow("two letters") << "ab" << 1;
        // A single character, below the three that typing needs in meaning mode: submit skips both
        // that limit and the pause, but still trims the text.
        QTest::newRow("one letter") << " a " << 1;
        QTest::newRow("blank") << "   " << 0;
    }
    void submitSearchesAnyNonBlankTextAtOnce()
    {
        QFETCH(QString, text);
        QFETCH(int, searches);
        Fixture f;
        f.model->setText(text);
        f.model->submit();
        nextTurn();
        QCOMPARE(f.api.searchCalls.size(), searches);
        if (searches)
            QCOMPARE(f.api.searchCalls[0]->args.text, text.trimmed());
    }

    void submitReplacesTheScheduledSearch()
    {
        Fixture f;
        f.model->setText("abcd");
        f.model->submit();
        nextTurn();
        // The search scheduled by setText would be due now. The count stays at 1 because submit
        // took its place.
        f.clock->advance(450ms);
        QCOMPARE(f.api.searchCalls.size(), 1);
        // The suggestions go on.
        QCOMPARE(f.api.suggestCalls.size(), 1);
    }

    void aFailureShowsUntilTheNextChange()
    {
        Fixture f;
        f.model->setText("abc");
        f.clock->advance(450ms);
        f.api.searchCalls[0]->fail(std::runtime_error("The network connection was lost."));
        // The text of the exception is passed on as it is.
        QCOMPARE(f.model->failed(), "The network connection was lost.");
        QVERIFY(!f.model->busy());
        QVERIFY(!f.model->isFinal());

        // The change itself clears the failure, before a new search has even started.
        f.model->setText("abcd");
        QCOMPARE(f.model->failed(), std::nullopt);
    }

    void aSuccessfulSubmitClearsAnEarlierFailure()
    {
        Fixture f;
        f.model->setText("abc");
        f.clock->advance(450ms);
        f.api.searchCalls[0]->fail(std::runtime_error("The network connection was lost."));
        QVERIFY(f.model->failed());

        // The text has not changed, so storing it again would do nothing; submit is what starts
        // another try.
        f.model->submit();
        nextTurn();
        f.api.searchCalls[1]->answer(answer({result("a")}));
        QCOMPARE(f.model->failed(), std::nullopt);
        QCOMPARE(ids(f.model->hits()), QStringList {"a"});
    }

    void aSupersededSearchWritesNothing_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("answer") << false;
        QTest::newRow("failure") << true;
    }
    void aSupersededSearchWritesNothing()
    {
        QFETCH(bool, fails);
        Fixture f;
        f.model->setText("abc");
        f.clock->advance(450ms);
        QVERIFY(f.model->busy());
        f.model->setText("abcd");
        // A stop is only a request. The fake still delivers an outcome below, and the model must
        // ignore it, whichever kind it is.
        QVERIFY(f.api.searchCalls[0]->stopRequested());
        if (fails)
            f.api.searchCalls[0]->fail(std::runtime_error("late failure"));
        else
            f.api.searchCalls[0]->answer(answer({result("old")}));
        // A late failure must not show up either: it belongs to a text that is no longer there.
        QCOMPARE(f.model->failed(), std::nullopt);
        QVERIFY(!f.model->isFinal());
        // The newer search is still to come, and the flag says so until it ends.
        QVERIFY(f.model->busy());
        f.clock->advance(450ms);
        f.api.searchCalls[1]->answer(answer({result("new")}));
        QCOMPARE(ids(f.model->hits()), QStringList {"new"});
        QVERIFY(!f.model->busy());
    }

    void recordReportsWhatTheServiceNeeds()
    {
        Fixture f;
        // Blank text counts as an empty query. With no search answered and a suggestion as the
        // hit, the search id and the rank are left out rather than sent as empty or zero.
        f.model->setText("  ");
        Hit suggested = Hit::fromSuggestion(suggestion("x"));
        f.model->record("open", suggested);
        QCOMPARE(f.api.activities.size(), 1);
        QCOMPARE(f.api.activities[0].kind, "open");
        QCOMPARE(f.api.activities[0].itemId, "x");
        QCOMPARE(f.api.activities[0].query, "");
        QCOMPARE(f.api.activities[0].searchId, std::nullopt);
        QCOMPARE(f.api.activities[0].rank, std::nullopt);

        f.searchFor(" abc ", {result("a", SearchTier::partial), result("b")});
        // The hits are b and a, since the partial one goes last. Row 1 is therefore "a", and the
        // report carries its rank 0 from the answer, not the row picked.
        f.model->record("pick", f.model->hits().at(1));
        QCOMPARE(f.api.activities[1].kind, "pick");
        QCOMPARE(f.api.activities[1].itemId, "a");
        // The query is reported without the spaces around it.
        QCOMPARE(f.api.activities[1].query, "abc");
        QCOMPARE(f.api.activities[1].searchId, "s1");
        QCOMPARE(f.api.activities[1].rank, 0);
    }

    void resetClearsTheSearchAndKeepsTheMode()
    {
        Fixture f(QString("keyword"));
        f.model->setScope(ViewID::topic("t"));
        f.model->setScopeLabel(QString("Cooking"));
        f.model->setText("abc");
        f.clock->advance(120ms);
        QVERIFY(f.model->busy());

        // Called while a search is under way, so it has to stop that search as well as clear the
        // fields.
        f.model->reset();
        QVERIFY(f.api.searchCalls[0]->stopRequested());
        QCOMPARE(f.model->text(), "");
        QCOMPARE(f.model->scope(), std::nullopt);
        QCOMPARE(f.model->scopeLabel(), std::nullopt);
        QVERIFY(!f.model->busy());
        QVERIFY(!f.model->isFinal());
        QCOMPARE(f.model->selection(), 0);
        QVERIFY(f.model->keyword());
        // A turn of the loop and then ten seconds cover both ways a search can start; the count
        // must stay at the one sent before the reset.
        nextTurn();
        f.clock->advance(10s);
        QCOMPARE(f.api.searchCalls.size(), 1);
    }

    void settleWaitsForBothTiers()
    {
        Fixture f;
        f.model->setText("abc");
        // Asked for while both tiers are still in their pauses, so settling has to include calls
        // not yet sent.
        auto settled = f.model->settle();
        f.clock->advance(60ms);
        QVERIFY(!settled.isReady());
        f.api.suggestCalls[0]->answer({suggestion("x")});
        // One tier has ended, but the search is still waiting for its 450 ms.
        QVERIFY(!settled.isReady());
        f.clock->advance(390ms);
        f.api.searchCalls[0]->answer(answer({result("a")}));
        QVERIFY(settled.isReady());
    }

    void busyAndSelectionNotifyOnlyOnChange()
    {
        Fixture f;
        QSignalSpy busySpy(f.model.get(), &SearchModel::busyChanged);
        QSignalSpy selectionSpy(f.model.get(), &SearchModel::selectionChanged);
        f.searchFor("abc", {result("a"), result("b")});
        // Once when the search starts and once when it ends; the pause before it sends nothing.
        QCOMPARE(busySpy.count(), 2);
        // The answer leaves the highlight at row 0, so there is no change to report.
        QCOMPARE(selectionSpy.count(), 0);
        f.model->move(1);
        // Already on the last of two rows: the move is held there and sends no second signal.
        f.model->move(1);
        QCOMPARE(selectionSpy.count(), 1);
    }

    void hitTexts_data()
    {
        QTest::addColumn<std::optional<QString>>("title");
        QTest::addColumn<std::optional<QString>>("url");
        QTest::addColumn<std::optional<QString>>("site");
        QTest::addColumn<QString>("displayTitle");
        QTest::addColumn<QString>("tileKey");
        using Text = std::optional<QString>;
        QTest::newRow("title") << Text("Soup") << Text("https://a.example/") << Text("a.example")
                               << "Soup"
                               << "a.example";
        // An empty title is still a title, so neither the address nor "Untitled" replaces it, and
        // the tile key is empty too instead of "?".
        QTest::newRow("empty title") << Text("") << Text("https://a.example/") << Text() << ""
                                     << "";
        // With no title the address is shown without its scheme. With neither site nor title the
        // tile key is "?".
        QTest::newRow("address without the web scheme")
            << Text() << Text("https://a.example/x") << Text() << "a.example/x"
            << "?";
        QTest::newRow("plain http") << Text() << Text("http://a.example") << Text() << "a.example"
                                    << "?";
        // The scheme is matched in lower case only, so this address is shown whole.
        QTest::newRow("upper-case scheme stays")
            << Text() << Text("HTTPS://a.example") << Text() << "HTTPS://a.example"
            << "?";
        QTest::newRow("scheme only at the start")
            << Text() << Text("see https://a.example") << Text() << "see https://a.example"
            << "?";
        QTest::newRow("nothing") << Text() << Text() << Text() << "Untitled"
                                 << "?";
    }
    void hitTexts()
    {
        QFETCH(std::optional<QString>, title);
        QFETCH(std::optional<QString>, url);
        QFETCH(std::optional<QString>, site);
        QFETCH(QString, displayTitle);
        QFETCH(QString, tileKey);
        Hit hit;
        hit.title = title;
        hit.url = url;
        hit.site = site;
        QCOMPARE(hit.displayTitle(), displayTitle);
        QCOMPARE(hit.tileKey(), tileKey);
    }

    void hitFromRecords()
    {
        Suggestion s;
        s.id = "i";
        s.iconUrl = "https://a.example/i.png";
        s.title = "T";
        s.siteKey = "a.example";
        s.canonicalUrl = "https://a.example/";
        // The records use other names: canonicalUrl, siteKey and iconUrl end up as url, site and
        // icon. A suggestion has no place in a search answer, so it gets no rank.
        const Hit fromSuggestion = Hit::fromSuggestion(s);
        QCOMPARE(fromSuggestion.url, s.canonicalUrl);
        QCOMPARE(fromSuggestion.site, s.siteKey);
        QCOMPARE(fromSuggestion.icon, s.iconUrl);
        QVERIFY(!fromSuggestion.partial);
        QCOMPARE(fromSuggestion.rank, std::nullopt);

        SearchResult r = result("r", SearchTier::partial);
        r.gist = "g";
        r.tags = {"x"};
        r.pageType = "article";
        // The rank comes from the caller, since the record does not hold its own place in the
        // answer.
        const Hit fromResult = Hit::fromResult(r, 7);
        QVERIFY(fromResult.partial);
        QCOMPARE(fromResult.rank, 7);
        QCOMPARE(fromResult.gist, "g");
        QCOMPARE(fromResult.tags, QStringList {"x"});
        // The rank takes part in the comparison: the same record at another place is a different
        // hit.
        QVERIFY(fromResult != Hit::fromResult(r, 6));
        // Equal hits must hash alike, or QHash and QSet would fail to find them.
        QCOMPARE(qHash(fromResult), qHash(Hit::fromResult(r, 7)));
    }
};

QTEST_GUILESS_MAIN(TestSearchModel)
#include "tst_searchmodel.moc"
