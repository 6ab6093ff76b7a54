// The search model against the stand-in service, through the real client.

#include "core/settings.h"
#include "state/searchmodel.h"

#include "awaittask.h"
#include "clientfixture.h"
#include "manualclock.h"
#include "searchanswers.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <algorithm>

using namespace mavix;
using namespace mavix::test;
using namespace std::chrono_literals;

namespace {

// The targets as sent, with the query string still percent-encoded.
QList<QByteArray> targets(const StandInService &service)
{
    QList<QByteArray> targets;
    for (const RecordedRequest &request : service.requests())
        targets.append(request.target);
    return targets;
}

// The manual clock governs only the pauses of the model, while requests to the service take real
// time. A test therefore advances the clock to send a request and then calls settle() to wait for
// its answer.
struct ServiceSearch
{
    explicit ServiceSearch(bool keyword = false)
    {
        // Has to be stored before the model below is built, which takes its mode from the
        // settings.
        if (keyword)
            settings.setString("mavix.mode", "keyword");
        model = std::make_unique<SearchModel>(client.client, SearchModel::appTiming(), &settings,
                                              clock);
        // Default answers for both tiers: two suggestions and one match. A test that needs another
        // answer sets the same route again.
        client.service.route("GET", "/api/suggest", suggestionsAnswer({"x", "y"}));
        client.service.route("GET", "/api/search", searchAnswer({"m:a"}));
    }

    // Waits for the tiers under way, with the clock standing still.
    void settle() { QVERIFY(!waitForOutcome(model->settle()).failed()); }

    ClientFixture client;
    MemorySettings settings;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    // Last, so that it is destroyed before the client and the settings it was given.
    std::unique_ptr<SearchModel> model;
};

} // namespace

class TestSearchModelService : public QObject
{
    Q_OBJECT

private slots:
    void meaningModeSuggestsFirstAndSearchesFromThreeCharacters()
    {
        ServiceSearch f;
        f.model->setText("ab");
        f.clock->advance(60ms);
        f.settle();
        QCOMPARE(f.model->quick().size(), 2);
        // Goes well past the 450 ms of a search; the single recorded request shows that two
        // characters send none.
        f.clock->advance(10s);
        QCoreApplication::processEvents();
        QCOMPARE(targets(f.client.service), QList<QByteArray> {"/api/suggest?q=ab"});

        f.model->setText("abc");
        f.clock->advance(449ms);
        QCoreApplication::processEvents();
        QVERIFY(!f.model->busy());
        f.clock->advance(1ms);
        QVERIFY(f.model->busy());
        f.settle();
        QVERIFY(!f.model->busy());
        QVERIFY(f.model->isFinal());
        // The suggestions and the search of "abc" are both under way at the end.
        QList<QByteArray> sent = targets(f.client.service);
        // The two requests for "abc" may arrive in either order, so the list is sorted before it
        // is compared; "search" sorts before "suggest".
        std::sort(sent.begin(), sent.end());
        QCOMPARE(
            sent,
            (QList<QByteArray> {"/api/search?q=abc", "/api/suggest?q=ab", "/api/suggest?q=abc"}));
    }

    void keywordModeSearchesWithoutSuggestions()
    {
        ServiceSearch f(true);
        f.model->setText("a b");
        f.clock->advance(120ms);
        f.settle();
        // The space is sent as %20. The mode is named for keyword searches only; the targets in
        // meaning mode carry no such parameter.
        QCOMPARE(targets(f.client.service), QList<QByteArray> {"/api/search?q=a%20b&mode=keyword"});
        QVERIFY(f.model->quick().isEmpty());
        QVERIFY(f.model->isFinal());
    }

    void resultsAreOrderedMatchesFirst()
    {
        ServiceSearch f;
        // Takes the place of the default answer. The prefixes m and p mark full and partial
        // matches.
        f.client.service.route("GET", "/api/search", searchAnswer({"p:A", "m:B", "p:C", "m:D"}));
        f.model->setScope(ViewID::topic("t1"));
        f.model->setText("soup");
        f.clock->advance(450ms);
        f.settle();
        // Looks for one target among several, since the suggestions for "soup" are requested too.
        // The colon of the topic scope is sent as %3A.
        QVERIFY(targets(f.client.service).contains("/api/search?q=soup&view=topic%3At1"));
        QStringList order;
        // Joins id and rank, so "B1" is hit B from place 1 of the answer. Each hit here comes from
        // the search and has a rank to read.
        for (const Hit &hit : f.model->hits())
            order.append(hit.id + QString::number(*hit.rank));
        QCOMPARE(order, (QStringList {"B1", "D3", "A0", "C2"}));
    }

    void aFailureShowsTheServiceMessageUntilASuccess()
    {
        ServiceSearch f;
        // The text under "error" in the body is what failed() has to return, not a general message
        // about status 500.
        f.client.service.route(
            "GET", "/api/search",
            ScriptedResponse::json(500, QByteArray(R"({"error":"Search is down"})")));
        f.model->setText("soup");
        f.clock->advance(450ms);
        f.settle();
        QCOMPARE(f.model->failed(), "Search is down");

        f.client.service.route("GET", "/api/search", searchAnswer({"m:a"}));
        // Searches the same text again without a pause, so the clock need not move.
        f.model->submit();
        f.settle();
        QCOMPARE(f.model->failed(), std::nullopt);
        QVERIFY(f.model->isFinal());
    }

    void recordReportsThePick()
    {
        ServiceSearch f;
        f.client.service.route("POST", "/api/activity", ScriptedResponse::empty(204));
        f.model->setText("soup");
        f.clock->advance(450ms);
        f.settle();
        f.model->record("pick", f.model->hits().at(0));
        // Suggestions, search and report make three. settle() waits for the tiers only, so the
        // report has to be awaited at the service.
        QVERIFY(f.client.service.waitForRequests(3));
        const RecordedRequest report = f.client.service.lastRequest();
        QCOMPARE(report.path, "/api/activity");
        // The whole object is compared, so an extra or missing member fails the test. The rank is
        // a number, and the search id is the one the answer carried.
        QCOMPARE(report.json().toObject(),
                 (QJsonObject {{"kind", "pick"},
                               {"item_id", "a"},
                               {"search_id", "s9"},
                               {"query", "soup"},
                               {"rank", 0}}));
    }
};

QTEST_GUILESS_MAIN(TestSearchModelService)
#include "tst_searchmodelservice.moc"
