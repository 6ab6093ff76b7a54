// Kept widths, cut texts and shaped lines answer and draw what Qt's own calls do, for
// painters on images (whose direction is automatic) and on widgets (left to right).

#include "ui/painting.h"
#include "ui/textfits.h"
#include "uitest.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTest>

using namespace mavix;

namespace {

// Draws on a fresh 260 by 40 image, so two calls with the same ratio and direction start from
// equal pixels and painter settings, and a difference between them comes from draw alone.
QImage drawn(qreal ratio, Qt::LayoutDirection direction,
             const std::function<void(QPainter &)> &draw)
{
    // The size is in device pixels: ratio 2 gives 520 by 80, onto which the device pixel ratio
    // maps the same 260 by 40 units.
    QImage image(QSize(260, 40) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(0xfa, 0xfa, 0xfa));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0x11, 0x11, 0x13));
    painter.setLayoutDirection(direction);
    draw(painter);
    return image;
}

} // namespace

class TestTextFits : public QObject
{
    Q_OBJECT

private slots:
    void drawLineDrawsWhatDrawTextDraws_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QRectF>("rect");
        const int left = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
        const int right = Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine;
        const QRectF row(12, 0, 200, 38);
        // Fractional edges put the text between pixels: x 12.4 is device pixel 24.8 at 2x, and the
        // vertical centre is 3.27 + 31.6 / 2 = 19.07.
        const QRectF within(12.4, 3.27, 200.6, 31.6);
        QTest::newRow("title") << "Bread & butter: a field guide" << left << row;
        QTest::newRow("title within pixels")
            << "Item 12 about something worth keeping" << left << within;
        QTest::newRow("leading spaces") << "  A gist long enough to be cut." << left << within;
        QTest::newRow("date to the right") << "Mar 15" << right << QRectF(150.3, 0, 58, 38);
        // Without Qt::TextDontClip, drawText() clips to the rectangle, so text larger than its box
        // has to end at the same edges.
        QTest::newRow("wider than its box")
            << "Reading… and much more than fits" << left << QRectF(20.5, 10, 60, 20);
        QTest::newRow("taller than its box") << "Dead link" << left << QRectF(20, 10.5, 120, 6);
        QTest::newRow("right, wider than its box")
            << "Mar 15, 2024 and more" << right << QRectF(150.5, 0, 40, 38);
        QTest::newRow("no text") << "" << left << row;
        QTest::newRow("non-Latin")
            << QString::fromUtf8("Ψωμί και βούτυρο — 面包") << left << within;
        // This row and the next two are named for drawText() doing the work, but only pixels are
        // checked, so they hold whichever way the line is drawn.
        QTest::newRow("right to left: drawText's own")
            << QString::fromUtf8("לחם וחמאה ") << right << QRectF(150.3, 0, 58, 38);
        QTest::newRow("line break: drawText's own") << "one\ntwo" << left << row;
        QTest::newRow("top aligned: drawText's own")
            << "Top" << int(Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine) << within;
    }
    // Each row draws 2 scales × 3 fonts × 4 painter settings = 24 references and compares two
    // passes with each.
    void drawLineDrawsWhatDrawTextDraws()
    {
        QFETCH(QString, text);
        QFETCH(int, flags);
        QFETCH(QRectF, rect);
        for (const qreal textScale : {1.0, 20.0 / 13}) {
            // The scale has to be in force before systemFont() is called, since the font takes its
            // size there: at 20 / 13 the 13 px font becomes 20 px.
            const test::ScopedTextScale scaled(textScale);
            for (const QFont &font :
                 {painting::systemFont(13), painting::systemFont(13, QFont::DemiBold),
                  painting::systemFont(11.5)}) {
                for (const auto &[ratio, direction] :
                     {std::pair {1.0, Qt::LayoutDirectionAuto},
                      std::pair {2.0, Qt::LayoutDirectionAuto}, std::pair {1.0, Qt::LeftToRight},
                      std::pair {2.0, Qt::LeftToRight}}) {
                    const QImage expected = drawn(ratio, direction, [&](QPainter &painter) {
                        painter.setFont(font);
                        painter.drawText(rect, flags, text);
                    });
                    // Both passes make the same call, so the second can meet what the first left
                    // behind and must still match. The names give only the order within one
                    // combination.
                    for (const char *pass : {"cold", "kept"}) {
                        const QImage image = drawn(ratio, direction, [&](QPainter &painter) {
                            painter.setFont(font);
                            TextFits::drawLine(painter, rect, flags, text);
                        });
                        // QImage compares exactly: a single pixel off by one colour step fails.
                        QVERIFY2(image == expected,
                                 qPrintable(QStringLiteral("%1, %2, ×%3, %4x, direction %5")
                                                .arg(pass, font.toString())
                                                .arg(textScale)
                                                .arg(ratio)
                                                .arg(int(direction))));
                    }
                }
            }
        }
    }

    void measuresAsFontMetrics()
    {
        // One text serves both scales, so a width or cut kept for one font size must not answer
        // for the other.
        const QString text = QStringLiteral("A title long enough to be cut at the end");
        for (const qreal textScale : {20.0 / 13, 1.0}) {
            const test::ScopedTextScale scaled(textScale);
            const QFont font = painting::systemFont(13);
            const QFontMetricsF metrics(font);
            for (int pass = 0; pass < 2; ++pass) {
                QCOMPARE(TextFits::advance(font, text), metrics.horizontalAdvance(text));
                QCOMPARE(TextFits::elidedRight(font, text, 120),
                         metrics.elidedText(text, Qt::ElideRight, 120));
            }
        }
    }
};

// The Q_OBJECT class is defined in this source file, so its moc code is included after it.
QTEST_MAIN(TestTextFits)
#include "tst_textfits.moc"
