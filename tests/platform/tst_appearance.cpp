/*
 * Checks the light or dark verdict, the repaint after a palette change and the reduce-motion
 * setting. A palette is judged by its window colour, first through the static isDark(palette),
 * then through the shared instance, which follows QApplication's palette and reports changes of
 * the verdict by signal. Because that instance outlives each test, the tests that alter the
 * palette or the setting put it back before they end.
 */
#include "appearance/appearance.h"

#include <QApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace mavix;

namespace {

QPalette windowPalette(const QColor &window)
{
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    return palette;
}

class PaintCounter : public QWidget
{
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

} // namespace

class TestAppearance : public QObject
{
    Q_OBJECT

private slots:
    void darkFromWindowLightness_data()
    {
        QTest::addColumn<QColor>("window");
        QTest::addColumn<bool>("dark");
        QTest::newRow("light panel") << QColor("#f4f4f5") << false;
        QTest::newRow("dark panel") << QColor("#141416") << true;
        // The two greys sit on either side of the middle of 0..255: 0x80 is 128 and must read as
        // light, 0x7e is 126 and must read as dark.
        QTest::newRow("mid grey, light side") << QColor("#808080") << false;
        QTest::newRow("mid grey, dark side") << QColor("#7e7e7e") << true;
    }
    void darkFromWindowLightness()
    {
        QFETCH(QColor, window);
        QFETCH(bool, dark);
        QCOMPARE(Appearance::isDark(windowPalette(window)), dark);
    }

    void applicationPaletteChangeIsReportedAndRepaints()
    {
        Appearance &appearance = Appearance::instance();
        const QPalette original = QApplication::palette();
        // The signal counts below assume a light start; from a dark one the first switch would
        // report nothing.
        QVERIFY(!appearance.isDark());
        PaintCounter widget;
        widget.resize(20, 20);
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        // Taken after the window is exposed, so its first paint can't pass for the repaint awaited
        // below.
        const int before = widget.paints;

        QSignalSpy dark(&appearance, &Appearance::darkChanged);
        QApplication::setPalette(windowPalette(QColor("#141416")));
        QCOMPARE(dark.count(), 1);
        QCOMPARE(dark.at(0).at(0).toBool(), true);
        QVERIFY(appearance.isDark());
        QTRY_VERIFY(widget.paints > before);

        // Another dark window colour: the palette changes but the verdict doesn't, so the count
        // stays at 1 until the original palette brings the light verdict back.
        QApplication::setPalette(windowPalette(QColor("#101010")));
        QCOMPARE(dark.count(), 1);
        QApplication::setPalette(original);
        QCOMPARE(dark.count(), 2);
    }

    void reduceMotionIsASettingThatIsOffByDefault()
    {
        Appearance &appearance = Appearance::instance();
        QVERIFY(!appearance.reduceMotion());
        QSignalSpy changed(&appearance, &Appearance::reduceMotionChanged);
        appearance.setReduceMotion(false);
        QCOMPARE(changed.count(), 0);
        appearance.setReduceMotion(true);
        QCOMPARE(changed.count(), 1);
        appearance.setReduceMotion(false);
    }

    void settingsFile_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("reduce");
        QTest::newRow("absent") << QVariant() << false;
        QTest::newRow("true") << QVariant(true) << true;
        QTest::newRow("false") << QVariant(false) << false;
        QTest::newRow("text true") << QVariant("true") << true;
        // QVariant::toBool() gives true for text such as this, so a plain conversion while loading
        // would fail the row.
        QTest::newRow("garbage") << QVariant("yes please") << false;
    }
    void settingsFile()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, reduce);
        QTemporaryDir dir;
        QSettings settings(dir.filePath("settings.ini"), QSettings::IniFormat);
        // An invalid QVariant stands for a missing key, so nothing is written for "absent".
        if (stored.isValid())
            settings.setValue(Appearance::reduceMotionKey, stored);
        settings.sync();
        QSettings reread(dir.filePath("settings.ini"), QSettings::IniFormat);
        // Starts from the opposite value, so loading has to change it. For "absent" the setting is
        // true here and must come back as false.
        Appearance::instance().setReduceMotion(!reduce);
        Appearance::instance().loadSettings(reread);
        QCOMPARE(Appearance::instance().reduceMotion(), reduce);
        Appearance::instance().setReduceMotion(false);
    }
};

QTEST_MAIN(TestAppearance)
#include "tst_appearance.moc"
