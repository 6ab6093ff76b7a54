// The user's font size scales the kit's text and the lengths that hold it, from the one place
// every font is made.

#include "ui/mavixbutton.h"
#include "ui/mavixfield.h"
#include "ui/painting.h"
#include "uitest.h"

#include <QApplication>
#include <QTest>

using namespace mavix;

class TestTextScale : public QObject
{
    Q_OBJECT

private slots:
    void followsTheApplicationFont_data()
    {
        QTest::addColumn<qreal>("pixels");
        QTest::addColumn<qreal>("scale");
        // Qt's own fallback where no desktop sets a font keeps the design's sizes.
        QTest::newRow("9 pt fallback") << 12.0 << 1.0;
        QTest::newRow("design body size") << 13.0 << 1.0;
        QTest::newRow("a quarter larger") << 16.25 << 1.25;
        QTest::newRow("11 pt at 96 dpi") << 11.0 * 96 / 72 << 11.0 * 96 / 72 / 13;
        QTest::newRow("past the largest") << 40.0 << 2.0;
    }
    void followsTheApplicationFont()
    {
        QFETCH(qreal, pixels);
        QFETCH(qreal, scale);
        const test::ScopedTextScale size(pixels / painting::designBodySize);
        QVERIFY(qFuzzyCompare(painting::textScale(), scale));
        QVERIFY(qAbs(painting::pixelSizeOf(painting::systemFont(13)) - 13 * scale) < 0.01);
        QVERIFY(qAbs(painting::pixelSizeOf(painting::systemFont(11.5)) - 11.5 * scale) < 0.01);
        QCOMPARE(painting::scaledForText(28), qRound(28 * scale));
    }

    void theDefaultSizeKeepsWholePixels()
    {
        // Renders at the default size stay as they were: whole pixel sizes, set in pixels.
        const test::ScopedTextScale size(12 / painting::designBodySize); // 9 pt at 96 dpi
        QCOMPARE(painting::systemFont(13, QFont::DemiBold).pixelSize(), 13);
        QCOMPARE(painting::systemFont(10).pixelSize(), 10);
    }

    void controlsGrowWithTheirText()
    {
        const test::ScopedTextScale larger(1.25);
        MavixButton button(QStringLiteral("Continue"), MavixButton::Kind::Primary);
        QCOMPARE(button.sizeHint().height(), 35);
        MavixField field(QStringLiteral("Email"));
        QCOMPARE(field.height(), 35);
    }
};

QTEST_MAIN(TestTextScale)
#include "tst_textscale.moc"
