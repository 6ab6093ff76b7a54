// The Home billing card offscreen, over an app model at the stand-in service with a pinned date.

#include "planpagefixture.h"
#include "uitest.h"

#include "account/billingcard.h"
#include "account/plancardview.h"
#include "account/planview.h"
#include "core/settings.h"
#include "ui/mavixbutton.h"
#include "ui/textlabel.h"

#include <QAbstractButton>
#include <QTest>

using namespace mavix;
using namespace mavix::test;
using namespace std::chrono_literals;

namespace {

// The settings key under which "Not now" keeps the dismissed count. It is spelled out here so that
// the test checks the stored value itself.
const QString heldKey = QStringLiteral("mavix.billing.heldDismissed");

// A card over the fixture's model, with the summary loaded.
struct CardFixture : PlanFixture
{
    // Serves the summary and makes the card but does not load: the test calls load(), and can look
    // at the card before that.
    explicit CardFixture(const SummaryJSON &summary)
    {
        serveSummary(summary.answer());
        card = std::make_unique<BillingCard>(*model);
        card->resize(560, 80);
    }

    // True when the summary was loaded, false when the service answered with a failure.
    bool load() const { return await(plan().loadSummary()); }
    // isVisibleTo() tells whether the widget would show if the card were shown, so the tests need
    // not open a window.
    bool shows(const QWidget *widget) const { return widget->isVisibleTo(card.get()); }

    // A member of the derived struct, so it is destroyed before the model of PlanFixture that it
    // was made over.
    std::unique_ptr<BillingCard> card;
};

SummaryJSON waiting(qint64 held)
{
    // The 50 left keep this apart from the out-of-drebs case, which also has held saves but 0
    // left.
    return SummaryJSON().left(50).total(100).held(held).grant("welcome", 100, 50);
}

} // namespace

// Each test builds its own fixture, with its own model and service, so the tests do not depend on
// their order.
class TestBillingCard : public QObject
{
    Q_OBJECT

private slots:
    void nothingWithoutASummary();
    void quietLineOpensThePlan();
    // Qt Test pairs this with cardsByTone() by the _data suffix and runs that test once for each
    // row.
    void cardsByTone_data();
    void cardsByTone();
    void notNowHidesTheCardUntilTheCountChanges();
    void drebAllIsDisabledWhileAnyOperationRuns();
    void drebAnswerShowsOnlyOnTheWaitingCard();
    void factoryMakesACard();
    void renders();
};

void TestBillingCard::nothingWithoutASummary()
{
    CardFixture card(waiting(0));
    // The summary is served but not loaded yet, so the card has no state and stays hidden.
    QVERIFY(card.card->isHidden());
    QCOMPARE(card.card->state(), std::nullopt);
    // A failed load must leave the card as it was, without a summary to show.
    card.serveSummary(failure());
    QVERIFY(!card.load());
    QVERIFY(card.card->isHidden());
}

void TestBillingCard::quietLineOpensThePlan()
{
    // With no alert and nothing held, only the quiet line shows. Its text joins links_left and the
    // day of next_expiry, here 50 and 1 December.
    CardFixture card(SummaryJSON().left(50).total(100).expiry("2026-12-01T00:00:00Z"));
    QVERIFY(card.load());
    QVERIFY(!card.card->isHidden());
    QVERIFY(card.shows(card.card->quietLine()));
    QVERIFY(!card.shows(card.card->card()));
    auto *line = static_cast<QAbstractButton *>(card.card->quietLine());
    QCOMPARE(line->text(), QStringLiteral("50 drebs left · until 1 Dec"));
    QCOMPARE(line->objectName(), QStringLiteral("home.billing.quiet"));
    line->click();
    QCOMPARE(card.model->place(), std::optional<Place>(Place::plan()));
}

void TestBillingCard::cardsByTone_data()
{
    QTest::addColumn<QJsonObject>("summary");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("action"); // empty: "Not now" and "Dreb all"

    QTest::newRow("payment failed, warn")
        << SummaryJSON().left(50).total(100).paid().alert("payment_failed").json()
        << "exclamationmark.circle"
        << "Fix payment";
    QTest::newRow("refunded, info")
        << SummaryJSON().left(50).total(100).alert("refunded").json() << "info.circle"
        << "See your plan";
    // Three saves are held, as in the last row, but with 0 left the card offers more drebs instead
    // of the waiting buttons.
    QTest::newRow("out of drebs, info")
        << SummaryJSON().left(0).total(100).held(3).json() << "info.circle"
        << "Get more drebs";
    QTest::newRow("waiting saves") << waiting(3).json() << "info.circle" << QString();
}

void TestBillingCard::cardsByTone()
{
    QFETCH(QJsonObject, summary);
    QFETCH(QString, symbol);
    QFETCH(QString, action);

    PlanFixture plan;
    // The row carries finished JSON, so it is served directly and not through a SummaryJSON.
    plan.serveSummary(ScriptedResponse::json(200, QJsonValue(summary)));
    BillingCard card(*plan.model);
    QVERIFY(await(plan.plan().loadSummary()));
    QVERIFY(card.card()->isVisibleTo(&card));
    QVERIFY(!card.quietLine()->isVisibleTo(&card));
    QCOMPARE(card.card()->objectName(), QStringLiteral("home.billing"));
    // A screen reader gets the same sentence that the card shows.
    QCOMPARE(card.card()->accessibleName(), card.state()->text);
    QCOMPARE(card.text()->text(), card.state()->text);
    QCOMPARE(card.symbol(), symbol);
    const bool waiting = action.isEmpty();
    // The single action and the pair of "Not now" and "Dreb all" exclude each other, so all three
    // are checked in every row.
    QCOMPARE(card.action()->isVisibleTo(&card), !waiting);
    QCOMPARE(card.notNow()->isVisibleTo(&card), waiting);
    QCOMPARE(card.drebAll()->isVisibleTo(&card), waiting);
    if (!waiting) {
        QCOMPARE(card.action()->text(), action);
        card.action()->click();
        QCOMPARE(plan.model->place(), std::optional<Place>(Place::plan()));
    }
}

void TestBillingCard::notNowHidesTheCardUntilTheCountChanges()
{
    CardFixture card(waiting(3));
    QVERIFY(card.load());
    QVERIFY(card.shows(card.card->notNow()));
    card.card->notNow()->click();
    // The stored value is the count that was dismissed, 3, not a plain flag; that is what lets
    // another count bring the card back.
    QCOMPARE(card.fixture.settings.integer(heldKey), std::optional<qint64>(3));
    QVERIFY(!card.shows(card.card->card()));
    QVERIFY(card.shows(card.card->quietLine()));

    // Now 4 are held, which differs from the stored 3, so the card returns with its buttons.
    card.serveSummary(waiting(4).answer());
    QVERIFY(card.load());
    QVERIFY(card.shows(card.card->card()));
    QVERIFY(card.shows(card.card->drebAll()));
}

void TestBillingCard::drebAllIsDisabledWhileAnyOperationRuns()
{
    CardFixture card(waiting(3));
    // The delay of 30 seconds keeps the operation running while the buttons are checked.
    card.fixture.service.route(
        "POST", plan::drebPath,
        ScriptedResponse::json(202, QJsonObject {{"started", 3}}).withDelay(30s));
    QVERIFY(card.load());
    // The page and the card share one model, and through it an operation started on one reaches
    // the other.
    PlanView page(*card.model, false);
    // Checked first, so that the disabled state below is known to come from the operation.
    QVERIFY(card.card->drebAll()->isEnabled());

    // Started from the plan page.
    page.card()->drebAll()->click();
    // Waits until the model reports the operation; only then does the state of the two buttons
    // mean anything.
    QTRY_COMPARE(card.plan().busy(), std::optional<QString>(PlanModel::drebKey));
    QVERIFY(!card.card->drebAll()->isEnabled());
    QVERIFY(!page.card()->drebAll()->isEnabled());
}

void TestBillingCard::drebAnswerShowsOnlyOnTheWaitingCard()
{
    CardFixture card(waiting(3));
    card.fixture.service.route("POST", plan::drebPath,
                               ScriptedResponse::json(202, QJsonObject {{"started", 3}}));
    QVERIFY(card.load());
    card.card->drebAll()->click();
    // The answer arrives through the event loop. The message and the end of the operation are
    // separate states of the model, so each is waited for.
    QTRY_VERIFY(card.plan().drebMessage());
    QTRY_VERIFY(!card.plan().busy());
    QVERIFY(card.shows(card.card->drebMessage()));
    QCOMPARE(card.card->drebMessage()->text(), *card.plan().drebMessage());

    card.serveSummary(SummaryJSON().left(50).total(100).alert("refunded").answer());
    QVERIFY(card.load());
    // The model still holds the message, so its absence below is the card's own choice for a card
    // that is not the waiting one.
    QVERIFY(card.plan().drebMessage());
    QVERIFY(card.shows(card.card->card()));
    QVERIFY(!card.shows(card.card->drebMessage()));
}

void TestBillingCard::factoryMakesACard()
{
    PlanFixture plan;
    // Declared after plan, so it is destroyed first and takes its child card with it while the
    // model still exists.
    QWidget host;
    QWidget *made = makeBillingCard(*plan.model, &host);
    QVERIFY(qobject_cast<BillingCard *>(made));
    QCOMPARE(made->parentWidget(), &host);
}

void TestBillingCard::renders()
{
    StillMotion still;
    Sheet sheet;
    const QList<QPair<QString, SummaryJSON>> kinds {
        {QStringLiteral("quiet"), SummaryJSON().left(1234).total(2000)},
        {QStringLiteral("founder"), SummaryJSON().unlimited()},
        {QStringLiteral("warn"), SummaryJSON().left(50).total(100).paid().alert("payment_failed")},
        {QStringLiteral("info"), SummaryJSON().left(3).total(100)},
        {QStringLiteral("waiting"), waiting(12)},
    };
    // Five kinds in two looks give ten pictures, each saved alone and also added to the sheet.
    for (const auto &[name, summary] : kinds) {
        CardFixture card(summary);
        QVERIFY(card.load());
        // Keeps the card at least 20 high when heightForWidth() gives less, such as the -1 of a
        // widget that has no such height.
        card.card->resize(560, std::max(card.card->heightForWidth(560), 20));
        QImage light;
        // Light comes first, because the dark pass compares its picture with the one kept from the
        // light pass.
        for (const bool dark : {false, true}) {
            const QImage image = render(card.card.get(), dark);
            // Drawn in the look asked for: the dark picture is not the light one.
            if (dark)
                QVERIFY2(image != light, qPrintable(name));
            else
                light = image;
            const QString caption = name + (dark ? QStringLiteral(" dark") : QString());
            // replace() changes a string in place, so it works on a copy and the caption keeps its
            // space: "waiting dark" is saved as billing-waiting-dark.
            savePng(image, QStringLiteral("billing-") + QString(caption).replace(u' ', u'-'));
            sheet.add(image, caption);
        }
    }
    sheet.save(QStringLiteral("sheet-billing"), 2);
}

// The Q_OBJECT class is defined in this source file, so its moc output has to be included at the
// end.
QTEST_MAIN(TestBillingCard)
#include "tst_billingcard.moc"
