#include "blockstage.h"
#include "insights/insightsmath.h"
#include "insightsfixture.h"
#include "insightsui/columngroups.h"
#include "insightsui/insightbars.h"
#include "insightsui/namecloud.h"
#include "insightsui/rotrows.h"
#include "ui/elidedtext.h"
#include "ui/textlabel.h"

#include <QAbstractButton>
#include <QLocale>
#include <QTest>

using namespace mavix;
using test::Spoken;

namespace {

QList<ColumnGroups::Group> groups()
{
    return {{QStringLiteral("Companies"),
             {{QStringLiteral("acme"), QStringLiteral("Acme"), 4, {}, {}, true}}},
            {QStringLiteral("People"), {}}};
}

} // namespace

class TestGroupBlocks : public QObject
{
    Q_OBJECT

    test::StillMotion still;
    test::Sheet sheet;

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanupTestCase() { sheet.save(QStringLiteral("sheet-insights-groups"), 2); }

    void columnGroupsSwitchAtTheirWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("640") << 640 << false << true;
        QTest::newRow("639") << 639 << false << false;
        QTest::newRow("900 compact") << 900 << true << false;
    }
    void columnGroupsSwitchAtTheirWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, compact);
        QFETCH(bool, sideBySide);
        auto *columns = new ColumnGroups(groups());
        test::WidthStage stage(columns, width, 300, compact);
        QTRY_COMPARE(columns->isSideBySide(), sideBySide);
        const QList<SectionLabel *> captions = columns->findChildren<SectionLabel *>();
        QCOMPARE(captions.size(), 2);
        QCOMPARE(captions[0]->text(), QStringLiteral("COMPANIES"));
        const QPoint first = captions[0]->mapTo(columns, QPoint());
        const QPoint second = captions[1]->mapTo(columns, QPoint());
        if (sideBySide) {
            QCOMPARE(first.y(), second.y());
            QVERIFY(second.x() > first.x());
        } else {
            QCOMPARE(first.x(), second.x());
            QVERIFY(second.y() > first.y());
        }
    }

    void groupBarsAreNotClickable()
    {
        ColumnGroups columns(groups());
        QVERIFY(columns.findChildren<QAbstractButton *>().isEmpty());
        QList<ChartWidget::AccessibleItem> bars;
        for (const InsightBars *list : columns.findChildren<InsightBars *>())
            bars += list->accessibleItems();
        QCOMPARE(bars.size(), 1);
        QCOMPARE(bars[0].role, QAccessible::StaticText);
        QVERIFY(!bars[0].pressable);
        QVERIFY(bars[0].identifier.isEmpty());
    }

    void wordSizes_data()
    {
        QTest::addColumn<QList<qint64>>("counts");
        QTest::addColumn<QList<qreal>>("sizes");
        QTest::newRow("one item") << QList<qint64> {7} << QList<qreal> {22};
        QTest::newRow("equal and half") << QList<qint64> {10, 10, 5} << QList<qreal> {22, 22, 17};
        QTest::newRow("first of 1 divides by 1") << QList<qint64> {1, 3} << QList<qreal> {22, 42};
        QTest::newRow("first of 0 divides by 1") << QList<qint64> {0, 3} << QList<qreal> {12, 42};
        QTest::newRow("unsorted counts stop at 48")
            << QList<qint64> {2, 5000} << QList<qreal> {22, NameCloud::largestSize};
        QTest::newRow("a negative count stays readable")
            << QList<qint64> {10, -500} << QList<qreal> {22, NameCloud::smallestSize};
    }
    void wordSizes()
    {
        QFETCH(QList<qint64>, counts);
        QFETCH(QList<qreal>, sizes);
        QList<NameCount> items;
        for (qsizetype i = 0; i < counts.size(); ++i)
            items.append({QStringLiteral("name%1").arg(i), counts[i]});
        NameCloud cloud(items);
        const QList<TextLabel *> words = cloud.findChildren<TextLabel *>();
        QCOMPARE(words.size(), sizes.size());
        for (qsizetype i = 0; i < sizes.size(); ++i)
            QCOMPARE(words[i]->font().pixelSize() > 0 ? qreal(words[i]->font().pixelSize())
                                                      : words[i]->font().pointSizeF(),
                     sizes[i]);
    }

    void firstThreeWordsStandOut()
    {
        const QList<NameCount> items {{QStringLiteral("Ann"), 10},
                                      {QStringLiteral("Bao"), 9},
                                      {QStringLiteral("Chidi"), 8},
                                      {QStringLiteral("<b>Dana</b>"), 1200}};
        NameCloud cloud(items);
        const QList<TextLabel *> words = cloud.findChildren<TextLabel *>();
        for (int i = 0; i < 4; ++i) {
            const bool leading = i < 3;
            QCOMPARE(words[i]->font().weight(), leading ? QFont::DemiBold : QFont::Normal);
            QCOMPARE(words[i]->color(), leading ? Palette::ink : Palette::inkSecondary);
        }
        QCOMPARE(Spoken::of(words[0]).name, QStringLiteral("Ann, in 10 saves"));
        QCOMPARE(words[0]->toolTip(), QStringLiteral("Ann: in 10 saves"));
        // Names are plain text, in the word and in its tip.
        QCOMPARE(words[3]->textFormat(), Qt::PlainText);
        QCOMPARE(Spoken::of(words[3]).name, QStringLiteral("<b>Dana</b>, in 1,200 saves"));
        QVERIFY(words[3]->toolTip().contains(
            QStringLiteral("&lt;b&gt;Dana&lt;/b&gt;: in 1,200 saves")));
    }

    // A word's tip and spoken name count its saves with the noun that agrees with the count.
    void cloudCountsAgreeWithTheirNoun_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("saves");
        QTest::newRow("0") << qint64(0) << "in 0 saves";
        QTest::newRow("1") << qint64(1) << "in 1 save";
        QTest::newRow("2") << qint64(2) << "in 2 saves";
        QTest::newRow("1,000") << qint64(1000) << "in 1,000 saves";
    }
    void cloudCountsAgreeWithTheirNoun()
    {
        QFETCH(qint64, n);
        QFETCH(QString, saves);
        NameCloud cloud({{QStringLiteral("Ann"), n}});
        const QList<TextLabel *> words = cloud.findChildren<TextLabel *>();
        QCOMPARE(words.size(), 1);
        QCOMPARE(words[0]->toolTip(), QStringLiteral("Ann: ") + saves);
        QCOMPARE(Spoken::of(words[0]).name, QStringLiteral("Ann, ") + saves);
    }

    void emptyCloudIsEmpty()
    {
        NameCloud cloud({});
        QVERIFY(cloud.findChildren<TextLabel *>().isEmpty());
        QCOMPARE(cloud.sizeHint(), QSize(0, 0));
    }

    void rotBars_data()
    {
        QTest::addColumn<qint64>("barPercent");
        QTest::addColumn<qreal>("share");
        QTest::newRow("none") << qint64(0) << 0.0;
        QTest::newRow("a third") << qint64(33) << 0.33;
        QTest::newRow("all") << qint64(100) << 1.0;
        QTest::newRow("more dead links than saves") << qint64(105) << 1.0;
    }
    void rotBars()
    {
        QFETCH(qint64, barPercent);
        QFETCH(qreal, share);
        test::BlockStage stage(300);
        auto *rows = stage.add(new RotRows({{QStringLiteral("2019"), barPercent, barPercent,
                                             QStringLiteral("2019: 1 of 3 gone")}}));
        stage.show();
        auto *row = rows->findChild<RotRowView *>();
        QVERIFY(row->trackRect().width() > 100);
        QCOMPARE(row->barRect().width() / row->trackRect().width(), share);
        QVERIFY(row->barRect().right() <= row->trackRect().right());
    }

    void rotRowReadsAsOneLine()
    {
        RotRows rows({{QStringLiteral("2016"), 105, 105, QStringLiteral("2016: 138 of 131 gone")}});
        auto *row = rows.findChild<RotRowView *>();
        QCOMPARE(Spoken::of(row).name, QStringLiteral("2016, 105% of links gone"));
        QCOMPARE(row->toolTip(), QStringLiteral("2016: 138 of 131 gone"));
    }

    void rendersFromTheRealisticLibrary_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void rendersFromTheRealisticLibrary()
    {
        QFETCH(bool, dark);
        const InsightsResponse response = test::realisticInsights();
        QVERIFY(response.main);
        const InsightsMain &main = *response.main;
        test::BlockStage stage(700);
        QList<ColumnGroups::Group> entityGroups;
        for (const EntityTab &tab : main.entityTabs()) {
            QList<InsightBars::Row> rows;
            for (const NameCount &item : tab.items)
                rows.append({item.name, item.name, item.n, {}, {}, false});
            entityGroups.append({tab.title, rows});
        }
        stage.add(new ColumnGroups(entityGroups.mid(0, 3)));
        stage.add(new NameCloud(main.messages ? main.messages->senders : QList<NameCount> {}));
        stage.add(new RotRows(InsightsMath::rotRows(main.years)));
        sheet.add(stage.show(dark),
                  QStringLiteral("groups, cloud, rot, ") + QTest::currentDataTag());
    }
};

QTEST_MAIN(TestGroupBlocks)
#include "tst_groupblocks.moc"
