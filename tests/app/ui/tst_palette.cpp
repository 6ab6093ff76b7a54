/*
 * Pins the colours of the app: the named palette in light and dark, the colours looked up by word,
 * level or kind, and the arithmetic that mixes and brightens them. A PaletteColor carries a light
 * value, a dark value and an opacity, and resolved() picks one of the two, either by a flag or by
 * the palette of a widget. The lookups are compared as whole PaletteColor values, so a row covers
 * both appearances at once. Mind the argument order: the table of named colours lists light before
 * dark, while hexColor() takes dark first.
 */
#include "appearance/appearance.h"
#include "ui/palette.h"
#include "uitest.h"

#include <QTest>
#include <QWidget>

using namespace mavix;

// Needed for PaletteColor to serve as a column type in the data tables below.
Q_DECLARE_METATYPE(mavix::PaletteColor)

class TestPalette : public QObject
{
    Q_OBJECT

private slots:
    void namedColours_data()
    {
        QTest::addColumn<PaletteColor>("color");
        QTest::addColumn<QString>("light");
        QTest::addColumn<QString>("dark");
        // Keeps the table to one line a colour and turns the literals into QString, because a cell
        // must have exactly the type its column was declared with.
        const auto row
            = [](const char *name, PaletteColor color, const char *light, const char *dark) {
                  QTest::newRow(name) << color << QString(light) << QString(dark);
              };
        row("ink", Palette::ink, "#111113", "#ededef");
        row("inkSecondary", Palette::inkSecondary, "#5c5c63", "#a1a1a8");
        row("inkFaint", Palette::inkFaint, "#8e8e95", "#6e6e76");
        row("inkInverse", Palette::inkInverse, "#ffffff", "#111113");
        row("tint", Palette::tint, "#111113", "#ededef");
        row("danger", Palette::danger, "#b5651d", "#e3a062");
        row("positive", Palette::positive, "#1f7a5c", "#5fc39c");
        row("canvas", Palette::canvas, "#fafafa", "#0e0e10");
        row("panel", Palette::panel, "#f4f4f5", "#141416");
        row("surface", Palette::surface, "#ffffff", "#1a1a1d");
        row("well", Palette::well, "#ececee", "#232327");
        row("line", Palette::line, "#e6e6e8", "#26262a");
        row("lineStrong", Palette::lineStrong, "#d4d4d8", "#333338");
        row("hover", Palette::hover, "#f0f0f1", "#1d1d20");
        row("pressed", Palette::pressed, "#ebebed", "#26262b");
        row("sidebarHover", Palette::sidebarHover, "#f0f0f1", "#1d1d20");
        row("sidebarSelected", Palette::sidebarSelected, "#dadadd", "#323238");
        row("sidebarSelectedSoft", Palette::sidebarSelectedSoft, "#e6e6e8", "#27272b");
        row("rowHover", Palette::rowHover, "#f0f0f1", "#1a1a1d");
        row("rowSelected", Palette::rowSelected, "#dadadd", "#303036");
        row("rowSelectedSoft", Palette::rowSelectedSoft, "#e6e6e8", "#25252a");
    }
    void namedColours()
    {
        QFETCH(PaletteColor, color);
        QFETCH(QString, light);
        QFETCH(QString, dark);
        QCOMPARE(color.resolved(false).name(), light);
        QCOMPARE(color.resolved(true).name(), dark);
        // name() gives only "#rrggbb" and drops the alpha, so a translucent colour would pass the
        // two checks above; opacity is checked on its own.
        QCOMPARE(color.resolved(false).alphaF(), 1.0f);
        QCOMPARE(color.resolved(true).alphaF(), 1.0f);
    }

    void equalValuesAreStillTwoColours()
    {
        QCOMPARE(Palette::ink, Palette::tint);
        // Equality goes by value, so only the addresses show that these are separate colours, each
        // of which can be changed without touching the other.
        QVERIFY(&Palette::ink != &Palette::tint);
        QCOMPARE(Palette::hover, Palette::sidebarHover);
        QVERIFY(&Palette::hover != &Palette::sidebarHover);
    }

    void faintInkAgainstSecondaryInk()
    {
        const auto lightness = [](const PaletteColor &c, bool dark) {
            return c.resolved(dark).lightness();
        };
        // Faint means nearer to the background, so the comparison turns round with the appearance:
        // in light about 145 against 95, in dark about 114 against 164, on QColor's scale of 0 to
        // 255.
        QVERIFY(lightness(Palette::inkFaint, false) > lightness(Palette::inkSecondary, false));
        QVERIFY(lightness(Palette::inkFaint, true) < lightness(Palette::inkSecondary, true));
    }

    // A widget asks its own palette: a window given the dark palette draws dark values while
    // the application stays light.
    void widgetsFollowTheirWindow()
    {
        QWidget darkWindow;
        darkWindow.setPalette(qtPalette(true));
        // The child sets no palette of its own and inherits the one of its window, which is what
        // resolved(&child) must pick up.
        QWidget child(&darkWindow);
        QWidget lightWindow;
        lightWindow.setPalette(qtPalette(false));
        QVERIFY(Appearance::isDark(darkWindow.palette()));
        QVERIFY(!Appearance::isDark(lightWindow.palette()));
        QCOMPARE(Palette::ink.resolved(&child).name(), QString("#ededef"));
        QCOMPARE(Palette::ink.resolved(&lightWindow).name(), QString("#111113"));
    }

    void hexColorTakesDarkFirst()
    {
        // The two values differ in every channel, so swapped arguments cannot pass unnoticed.
        const PaletteColor color = hexColor(0x102030, 0xA0B0C0);
        QCOMPARE(color.resolved(true).name(), QString("#102030"));
        QCOMPARE(color.resolved(false).name(), QString("#a0b0c0"));
    }

    void intentColour_data()
    {
        // An optional, so that a missing word and an empty one are separate rows; both end in the
        // faint ink.
        QTest::addColumn<std::optional<QString>>("word");
        QTest::addColumn<PaletteColor>("expected");
        QTest::newRow("buy") << std::optional<QString>("buy") << hexColor(0xE2A253, 0xB26A12);
        QTest::newRow("read") << std::optional<QString>("read") << hexColor(0x86A8FF, 0x2F5FD0);
        QTest::newRow("watch") << std::optional<QString>("watch") << hexColor(0xFF8FA6, 0xC2415D);
        QTest::newRow("try") << std::optional<QString>("try") << hexColor(0x4FD1C5, 0x0E8A8A);
        QTest::newRow("learn") << std::optional<QString>("learn") << hexColor(0xB896FF, 0x7A4BD1);
        QTest::newRow("ref") << std::optional<QString>("ref") << hexColor(0x9AA29D, 0x6B716E);
        // Words are matched with their case: "Buy" is not "buy" and gets the fallback.
        QTest::newRow("capitalised") << std::optional<QString>("Buy") << Palette::inkFaint;
        QTest::newRow("empty") << std::optional<QString>("") << Palette::inkFaint;
        QTest::newRow("none") << std::optional<QString>() << Palette::inkFaint;
        QTest::newRow("other") << std::optional<QString>("play") << Palette::inkFaint;
    }
    void intentColour()
    {
        QFETCH(std::optional<QString>, word);
        QFETCH(PaletteColor, expected);
        QCOMPARE(intentColor(word), expected);
    }

    void heatColour_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<PaletteColor>("expected");
        QTest::newRow("1") << 1 << hexColor(0x16304F, 0xCFE0F7);
        QTest::newRow("2") << 2 << hexColor(0x1D4A80, 0x9CC0EE);
        QTest::newRow("3") << 3 << hexColor(0x2A6BBD, 0x5D98E0);
        QTest::newRow("4") << 4 << hexColor(0x3D8AE6, 0x2A78D6);
        QTest::newRow("5") << 5 << hexColor(0x8DBCF5, 0x164F97);
        // Levels outside 1 to 5 are not clamped to the nearest one: 6 and -1 give the same faint
        // fill as 0, not the colours of 5 and 1.
        const PaletteColor empty = Palette::ink.withOpacity(0.06);
        QTest::newRow("0") << 0 << empty;
        QTest::newRow("6") << 6 << empty;
        QTest::newRow("-1") << -1 << empty;
    }
    void heatColour()
    {
        QFETCH(int, level);
        QFETCH(PaletteColor, expected);
        QCOMPARE(heatColor(level), expected);
    }

    void kindColour_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<PaletteColor>("expected");
        QTest::newRow("articles") << "articles" << hexColor(0x3987E5, 0x2A78D6);
        QTest::newRow("apps") << "apps" << hexColor(0xD95926, 0xEB6834);
        QTest::newRow("code") << "code" << hexColor(0x199E70, 0x1BAF7A);
        QTest::newRow("products") << "products" << hexColor(0xC98500, 0xEDA100);
        QTest::newRow("docs") << "docs" << hexColor(0xD55181, 0xE87BA4);
        QTest::newRow("shops") << "shops" << hexColor(0x0CA30C, 0x008300);
        QTest::newRow("videos") << "videos" << hexColor(0x9085E9, 0x6250D6);
        QTest::newRow("places") << "places" << hexColor(0xE66767, 0xE34948);
        // One grey stands for "other" and for whatever the lookup does not know, including a known
        // kind written with a capital.
        const PaletteColor grey = hexColor(0x6E6E76, 0xA3A3AA);
        QTest::newRow("other") << "other" << grey;
        QTest::newRow("capitalised slot") << "Articles" << grey;
        QTest::newRow("no slot") << "papers" << grey;
        QTest::newRow("empty") << "" << grey;
    }
    void kindColour()
    {
        QFETCH(QString, kind);
        QFETCH(PaletteColor, expected);
        QCOMPARE(kindColor(kind), expected);
    }

    void heatLevelsDarkenInLightAndLightenInDark()
    {
        // Stops at 4 because each pass also reads level + 1; level 6 would already be the empty
        // fill.
        for (int level = 1; level < 5; ++level) {
            QVERIFY(heatColor(level + 1).resolved(false).lightness()
                    < heatColor(level).resolved(false).lightness());
            QVERIFY(heatColor(level + 1).resolved(true).lightness()
                    > heatColor(level).resolved(true).lightness());
        }
        // The tolerance is tighter than a step of 8-bit alpha: 0.06 rounded to 15/255 is 0.0588,
        // off by 0.0012, and would fail.
        QVERIFY(qAbs(heatColor(0).resolved(false).alphaF() - 0.06) < 1e-3);
    }

    void mixingWithClearKeepsTheColour()
    {
        // Clear contributes no colour, only its lack of opacity: the result has the channels of
        // pressed unchanged at half strength, so a fade from clear does not pass through a foreign
        // shade.
        const PaletteColor half = PaletteColor::mix(Palette::clear, Palette::pressed, 0.5);
        QCOMPARE(half.light, Palette::pressed.light);
        QCOMPARE(half.dark, Palette::pressed.dark);
        QCOMPARE(half.opacity, 0.5);
        // At 1 the mix must be exactly its second colour, or a finished fade would rest slightly
        // beside its target.
        QCOMPARE(PaletteColor::mix(Palette::hover, Palette::pressed, 1), Palette::pressed);
    }

    void brightenedTint()
    {
        const PaletteColor bright = Palette::tint.brightened(0.15);
        // 0.15 of 255 is about 38, added to each channel: 0x11 (17) becomes 55, 0x37, and 0x13
        // (19) becomes 57, 0x39.
        QCOMPARE(bright.resolved(false).name(), QString("#373739"));
        // The dark tint starts at 0xed (237); 237 + 38 is past 255, so the channels stop at white
        // instead of wrapping round.
        QCOMPARE(bright.resolved(true).name(), QString("#ffffff"));
    }
};

QTEST_MAIN(TestPalette)
#include "tst_palette.moc"
