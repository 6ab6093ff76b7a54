/*
 * Checks the chart kinds of InsightsMath: the order of the slot list and the display name found
 * for a kind string. The name test is table driven, with kindNames_data() supplying the rows that
 * kindNames() reads one at a time.
 */
#include "insights/insightsmath.h"

#include <QTest>

using namespace mavix;

class TestInsightsMathKinds : public QObject
{
    Q_OBJECT

private slots:
    void kindSlotsAreTheEightChartKindsInOrder()
    {
        const QStringList expected
            = {"articles", "apps", "code", "products", "docs", "shops", "videos", "places"};
        QCOMPARE(InsightsMath::kindSlots(), expected);
        // Comparing addresses shows that both calls hand back the same list object, not a fresh
        // copy.
        QCOMPARE(&InsightsMath::kindSlots(), &InsightsMath::kindSlots());
    }

    void kindNames_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        QTest::newRow("slot") << "articles"
                              << "Articles";
        QTest::newRow("last slot") << "places"
                                   << "Places";
        // Names reach beyond the slot list: "papers" is no slot, yet has its own name.
        QTest::newRow("named, not a slot") << "papers"
                                           << "Papers";
        QTest::newRow("audio") << "audio"
                               << "Audio";
        QTest::newRow("other") << "other"
                               << "Other";
        // The lookup is case sensitive, so "Articles" misses "articles" and falls back like an
        // unknown kind.
        QTest::newRow("other case") << "Articles"
                                    << "Other";
        QTest::newRow("unknown") << "podcasts"
                                 << "Other";
        QTest::newRow("empty") << ""
                               << "Other";
    }
    void kindNames()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        QCOMPARE(InsightsMath::kindName(kind), name);
    }
};

QTEST_GUILESS_MAIN(TestInsightsMathKinds)
#include "tst_insightsmathkinds.moc"
