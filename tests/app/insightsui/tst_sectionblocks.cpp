/*
 * Checks the building blocks of an insights page: the titled section with its optional note, the
 * two-column arrangement, the stat tile and the count chip. Each test puts real widgets on a stage
 * of known width, shows it, and then compares geometry, accessible data or grabbed pixels. Layout
 * changes that go through the event loop are polled, while those that must take effect at once are
 * checked directly. Images from several tests gather in one sheet that is saved at the end of the
 * run.
 */
#include "blockstage.h"
#include "insightsui/blockbehaviour.h"
#include "insightsui/countchip.h"
#include "insightsui/insightsection.h"
#include "insightsui/stattile.h"
#include "insightsui/twocolumn.h"
#include "ui/compactlayout.h"
#include "ui/elidedtext.h"
#include "ui/painting.h"

#include <QLabel>
#include <QLocale>
#include <QTest>

using namespace mavix;
using test::Spoken;

namespace {

// Stands in for real content. A bare QWidget has no size hint of its own, so the minimum height
// keeps it from collapsing in a layout. It is returned without a parent, so the block that
// receives it has to adopt it.
QWidget *box(int height = 40)
{
    auto *widget = new QWidget;
    widget->setMinimumHeight(height);
    return widget;
}

} // namespace

class TestSectionBlocks : public QObject
{
    Q_OBJECT

    test::StillMotion still;
    test::Sheet sheet;

private slots:
    // Fixes digit grouping for the whole run: a count of 1234 is expected to read "1,234", which
    // another default locale could write differently.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanupTestCase() { sheet.save(QStringLiteral("sheet-insights-sections"), 2); }

    // Both rows use the same title and stage width, so the length of the note alone decides
    // whether it fits beside the title.
    void noteBesideOrUnderTheTitle_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("stacked");
        QTest::newRow("short note") << QStringLiteral("last 12 months") << false;
        QTest::newRow("long note")
            << QStringLiteral("Counted from every save in your library since the first one, "
                              "including archived items")
            << true;
    }
    void noteBesideOrUnderTheTitle()
    {
        QFETCH(QString, note);
        QFETCH(bool, stacked);
        test::BlockStage stage(400);
        auto *section = stage.add(new InsightSection(QStringLiteral("Rhythm"), note, box()));
        const QImage image = stage.show();
        QCOMPARE(section->isNoteStacked(), stacked);
        // geometry() is relative to the parent widget, so comparing these two rectangles is only
        // meaningful while heading and note share one parent.
        const QRect title = section->heading()->geometry();
        const QRect noteBox = section->note()->geometry();
        if (stacked) {
            QVERIFY(noteBox.top() > title.bottom());
            QCOMPARE(noteBox.left(), title.left());
            // It wraps within the card rather than running past it.
            QVERIFY(noteBox.right() < section->width());
            // Taller than a single line of its font, which shows that the note really wrapped and
            // was not cut off.
            QVERIFY(noteBox.height() > section->note()->fontMetrics().height());
        } else {
            // Overlapping the title vertically is enough to show one row; the tops need not be
            // equal, because the two labels may use different fonts and are aligned by baseline.
            QVERIFY(noteBox.top() < title.bottom());
            // Pushed to the trailing edge of the header.
            QCOMPARE(noteBox.right(), section->heading()->parentWidget()->width() - 1);
            // Both on the title's baseline.
            QCOMPARE(noteBox.top() + section->note()->fontMetrics().ascent(),
                     title.top() + section->heading()->fontMetrics().ascent());
        }
        sheet.add(image, QStringLiteral("section, ") + QTest::currentDataTag());
    }

    void theNoteMovesWhenTheSectionNarrows()
    {
        test::BlockStage stage(500);
        auto *section
            = stage.add(new InsightSection(QStringLiteral("Where you save from"),
                                           QStringLiteral("Browser 2,210 · Share 1,402"), box()));
        stage.show();
        QVERIFY(!section->isNoteStacked());
        // Taken while the note is still beside the title, as the reference for the growth expected
        // once it moves to a row of its own.
        const int oneRow = section->height();
        // The resize reaches the section through the event loop, so both following checks poll:
        // the note changes place first, and the section's new height may arrive later.
        stage.window.resize(260, 400);
        QTRY_VERIFY(section->isNoteStacked());
        QTRY_VERIFY(section->height() > oneRow);
    }

    void sectionWithoutANote()
    {
        test::BlockStage stage(300);
        // A null note creates no label at all, so note() returns null and isNoteStacked() has to
        // cope with that and answer false.
        auto *section = stage.add(new InsightSection(QStringLiteral("Topics"), nullptr, box()));
        stage.show();
        QVERIFY(!section->note());
        QVERIFY(!section->isNoteStacked());
        QCOMPARE(Spoken::of(section->heading()).role, QAccessible::Heading);
        QCOMPARE(Spoken::of(section->heading()).name, QStringLiteral("Topics"));
    }

    void twoColumnsSwitchAtTheirWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<bool>("sideBySide");
        // 720 is the smallest width that gives two columns and 719 already stacks them. The third
        // row shows that compact mode wins even at 1000, where the width alone would allow both.
        QTest::newRow("720") << 720 << false << true;
        QTest::newRow("719") << 719 << false << false;
        QTest::newRow("1000 compact") << 1000 << true << false;
    }
    void twoColumnsSwitchAtTheirWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, compact);
        QFETCH(bool, sideBySide);
        QWidget *first = box();
        // The boxes differ in height, 40 against 60, so equal y values side by side show that the
        // columns align at the top and are not centred.
        QWidget *second = box(60);
        auto *columns = new TwoColumn(first, second);
        test::WidthStage stage(columns, width, 200, compact);
        QTRY_COMPARE(columns->isSideBySide(), sideBySide);
        if (sideBySide) {
            QCOMPARE(first->y(), second->y());
            QCOMPARE(first->width(), second->width());
            // Both columns are equally wide with one spacing between them, so the second starts
            // exactly at the first one's width plus that spacing. When stacked, the same spacing
            // applies vertically and each box gets the full width.
            QCOMPARE(second->x(), first->width() + TwoColumn::spacing);
        } else {
            QCOMPARE(first->x(), second->x());
            QCOMPARE(second->y(), first->height() + TwoColumn::spacing);
            QCOMPARE(first->width(), width);
        }
    }

    void compactChangesTheArrangementAtOnce()
    {
        auto *columns = new TwoColumn(box(), box());
        test::WidthStage stage(columns, 900, 200);
        QTRY_VERIFY(columns->isSideBySide());
        CompactLayout::setCompact(&stage.window, true);
        // Deliberately not a polling check: the arrangement must have changed by the time
        // setCompact() returns. The width stays at 900 throughout, so only the compact flag can
        // cause the switch, in both directions.
        QVERIFY(!columns->isSideBySide());
        CompactLayout::setCompact(&stage.window, false);
        QVERIFY(columns->isSideBySide());
    }

    void tileWithoutActionIsNoButton()
    {
        test::BlockStage stage;
        // Without an action the tile must present itself as plain text: static role, arrow cursor,
        // no tooltip, and no visible change when the pointer enters.
        auto *tile = stage.add(new StatTile(QStringLiteral("7"), QStringLiteral("topics")));
        const QImage before = stage.show();
        QCOMPARE(tile->width(), StatTile::minimumWidth);
        const Spoken spoken = Spoken::of(tile);
        QCOMPARE(spoken.name, QStringLiteral("7 topics"));
        QCOMPARE(spoken.role, QAccessible::StaticText);
        QVERIFY(spoken.description.isEmpty());
        QVERIFY(tile->toolTip().isEmpty());
        QCOMPARE(tile->cursor().shape(), Qt::ArrowCursor);

        test::enter(tile);
        QVERIFY(!tile->behaviour().isHovering());
        // Compares the whole window with the image taken before the pointer entered, so any hover
        // effect, however small, would fail here.
        QCOMPARE(test::grab(&stage.window), before);
        QTest::mouseClick(tile, Qt::LeftButton);
        QVERIFY(!tile->isDown());
    }

    void tileWithActionIsAButton()
    {
        test::BlockStage stage;
        int clicks = 0;
        // The last argument is what turns the tile into a button. The description contains tags on
        // purpose, because Qt tooltips may interpret such text as markup.
        auto *tile = stage.add(new StatTile(QStringLiteral("1,234"), QStringLiteral("saves"),
                                            QStringLiteral("Everything <b>you</b> kept"), false,
                                            [&] { ++clicks; }));
        const QImage rest = stage.show();
        const Spoken spoken = Spoken::of(tile);
        QCOMPARE(spoken.role, QAccessible::Button);
        QCOMPARE(spoken.name, QStringLiteral("1,234 saves"));
        // The accessible description keeps the raw text, while the tooltip must carry it escaped;
        // escaping both would make a screen reader read out the entities.
        QCOMPARE(spoken.description, QStringLiteral("Everything <b>you</b> kept"));
        QCOMPARE(spoken.children, 0);
        // Text that looks like markup is shown as written.
        QVERIFY(tile->toolTip().contains(QStringLiteral("&lt;b&gt;")));
        QCOMPARE(tile->cursor().shape(), Qt::PointingHandCursor);

        test::enter(tile);
        QVERIFY(tile->behaviour().isHovering());
        const QImage hovered = test::grab(&stage.window);
        QVERIFY(hovered != rest);
        // The outline takes the control border colour.
        const QPoint edge = tile->mapTo(&stage.window, QPoint(tile->width() / 2, 0));
        // The sampled point has y = 0, the tile's topmost row of pixels, so it reads the outline
        // and not the fill.
        MAVIX_COMPARE_COLOR(hovered.pixelColor(edge), Palette::lineStrong.resolved(false));
        test::leave(tile);
        QTest::mouseClick(tile, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        sheet.add(rest, QStringLiteral("tile with action"));
        sheet.add(hovered, QStringLiteral("tile hovered"));
    }

    void fillingTileTakesTheWidth()
    {
        test::BlockStage stage(300);
        auto *tile = stage.add(new StatTile(QStringLiteral("3"), QStringLiteral("x"), {}, true));
        stage.show();
        // The stage is 300 wide and 24 of that is not available to its content, which leaves 276.
        // Without the filling flag a tile with short text stays at StatTile::minimumWidth.
        QCOMPARE(tile->width(), 300 - 24);
    }

    void digitsShareOneWidth()
    {
        // The counts of tiles and bars line up only if every digit is as wide as the others.
        for (const QFont &font :
             {painting::systemFont(19, QFont::DemiBold), painting::systemFont(12)}) {
            const QFontMetricsF metrics(font);
            const qreal zero = metrics.horizontalAdvance(QLatin1Char('0'));
            // Every digit from 1 to 9 is measured against 0, in both font sizes. QCOMPARE allows a
            // tiny rounding difference between qreal values, so this does not demand bitwise
            // equality.
            for (char digit = '1'; digit <= '9'; ++digit)
                QCOMPARE(metrics.horizontalAdvance(QLatin1Char(digit)), zero);
        }
    }

    void countChipGroupsItsCount()
    {
        test::BlockStage stage;
        int clicks = 0;
        // The chip receives a plain number and does the grouping itself; the accessible name then
        // joins label and count as "Rust, 1,234".
        auto *chip = stage.add(new CountChip(QStringLiteral("Rust"), 1234, [&] { ++clicks; }));
        const QImage rest = stage.show();
        const Spoken spoken = Spoken::of(chip);
        QCOMPARE(spoken.name, QStringLiteral("Rust, 1,234"));
        QCOMPARE(spoken.role, QAccessible::Button);
        test::enter(chip);
        const QImage hovered = test::grab(&stage.window);
        QVERIFY(hovered != rest);
        QTest::mouseClick(chip, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        sheet.add(rest, QStringLiteral("count chip"));
        sheet.add(hovered, QStringLiteral("count chip hovered"));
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
        test::BlockStage stage(760);
        auto *tiles = new QWidget;
        auto *row = new QHBoxLayout(tiles);
        // Clearing the margins lets the first tile start at the edge of the section's content, and
        // the stretch added last takes the spare width so that the tiles stay packed together.
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new StatTile(QStringLiteral("5,247"), QStringLiteral("saves"),
                                    QStringLiteral("Everything in your library"), false, [] {}));
        row->addWidget(new StatTile(QStringLiteral("1,412"), QStringLiteral("sites")));
        row->addWidget(new StatTile(QStringLiteral("23 days"), QStringLiteral("longest streak")));
        row->addWidget(new CountChip(QStringLiteral("Machine learning"), 1204, [] {}));
        row->addStretch();
        auto *left = new InsightSection(QStringLiteral("At a glance"), QStringLiteral("since 2015"),
                                        tiles);
        auto *right = new InsightSection(
            QStringLiteral("Reading"),
            QStringLiteral("87 hours of reading and 32 hours of video wait in your library"),
            new StatTile(QStringLiteral("214"), QStringLiteral("unread articles"), {}, true));
        // The stage is 760 wide; less the 24 it keeps for itself, that leaves 736, just above the
        // 720 needed for two columns. A stage narrower than 744 would stack them and break the
        // checks below.
        stage.add(new TwoColumn(left, right));
        const QImage image = stage.show(dark);
        QVERIFY(test::drawnIn(image, dark));
        // Wide enough for two columns: the sections sit side by side, tops level.
        QVERIFY(right->mapTo(&stage.window, QPoint()).x()
                >= left->mapTo(&stage.window, QPoint()).x() + left->width());
        // The sections sit inside the column widget, so their positions are mapped to the window
        // first; their own coordinates would depend on their parents.
        QCOMPARE(right->mapTo(&stage.window, QPoint()).y(),
                 left->mapTo(&stage.window, QPoint()).y());
        sheet.add(image, QStringLiteral("sections, ") + QTest::currentDataTag());
    }
};

QTEST_MAIN(TestSectionBlocks)
#include "tst_sectionblocks.moc"
