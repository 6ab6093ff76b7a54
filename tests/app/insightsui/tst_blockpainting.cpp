// The measures that skip or remember work answer what the full measure answers: wrapped lines
// as a text layout breaks them, widths and fitted texts as the font's metrics give them, for
// every width around the text's own and in the fonts the blocks use.

#include "insightsui/blockpainting.h"
#include "ui/textstyle.h"

#include <QFontMetricsF>
#include <QTest>

#include <cmath>

using namespace mavix;

namespace {

// The texts, each in the fonts below, at every width from a few points under its advance to a
// few over (the widths where a measure on one side and a layout on the other may disagree).
QStringList texts()
{
    return {
        QStringLiteral("Making the perfect baguette at home"),
        QStringLiteral("Short"),
        QStringLiteral("W"),
        QStringLiteral("Leaf office"), // overhanging glyphs at the end of words
        QStringLiteral("  leading and trailing spaces  "),
        QStringLiteral("inner    runs of     spaces"),
        QStringLiteral("   "),
        QStringLiteral("line\nbreak"),
        QStringLiteral("line\r\nbreak on Windows"),
        QStringLiteral("line\u2028separator"),
        QStringLiteral("paragraph\u2029separator"),
        QStringLiteral("a\ttab"),
        QStringLiteral("soft\u00ADhyphen\u00ADated"),
        QStringLiteral("Averyveryverylongwordwithoutanyspaceatall"),
        QStringLiteral("\u05DC\u05D7\u05DD \u05D5\u05D7\u05DE\u05D0\u05D4 \u05D8\u05E8\u05D9"),
        QStringLiteral("mixed \u05DC\u05D7\u05DD and Latin"),
        QStringLiteral("\u03A8\u03C9\u03BC\u03AF \u03BA\u03B1\u03B9 \u2014 \u9762\u5305"),
        QStringLiteral("e\u0301le\u0300ve accents combined"),
        QStringLiteral("Bread & butter: a field guide\u2026"),
        QString(),
    };
}

QList<QFont> fonts()
{
    QFont italic = textFont(TextStyle::body, QFont::Medium);
    italic.setItalic(true);
    QFont spaced = textFont(TextStyle::mini, QFont::DemiBold);
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 0.2);
    return {textFont(TextStyle::body, QFont::Medium), textFont(TextStyle::callout),
            textFont(TextStyle::title1, QFont::DemiBold), italic, spaced};
}

QString described(const QString &text, const QFont &font, int width)
{
    return QStringLiteral("%1 | %2 | width %3")
        .arg(text.toHtmlEscaped(), font.toString())
        .arg(width);
}

} // namespace

class TestBlockPainting : public QObject
{
    Q_OBJECT

private slots:
    // The lines, and their number, as a fresh layout gives them.
    void wrappedLinesAreTheLayoutsLines_data()
    {
        QTest::addColumn<int>("maxLines");
        QTest::newRow("two lines") << 2;
        QTest::newRow("three lines") << 3;
        QTest::newRow("one line") << 1;
    }
    void wrappedLinesAreTheLayoutsLines()
    {
        QFETCH(int, maxLines);
        for (const QFont &font : fonts()) {
            for (const QString &text : texts()) {
                // Around the text's own width, then narrower and wider again: a text kept shaped
                // is broken again for each.
                const int own = qCeil(QFontMetricsF(font).horizontalAdvance(text));
                QList<int> widths;
                for (int width = std::max(1, own - 4); width <= own + 6; ++width)
                    widths.append(width);
                widths << own / 3 << own / 2 << 1 << 0 << 40 << 200 << own / 2 << own;
                for (const int width : widths) {
                    const QStringList lines
                        = blockpainting::laidOutLines(text, font, width, maxLines);
                    QVERIFY2(blockpainting::wrappedLines(text, font, width, maxLines) == lines,
                             qPrintable(described(text, font, width)));
                    QVERIFY2(blockpainting::lineCount(text, font, width, maxLines) == lines.size(),
                             qPrintable(described(text, font, width)));
                }
            }
        }
    }

    // Asked twice each: the second answer is the remembered one.
    void widthsAndFittedTextsAreTheMetrics()
    {
        for (int pass = 0; pass < 2; ++pass) {
            for (const QFont &font : fonts()) {
                const QFontMetrics metrics(font);
                for (const QString &text : texts()) {
                    const int own = blockpainting::textWidth(metrics, text);
                    QVERIFY2(blockpainting::textWidth(font, text) == own,
                             qPrintable(described(text, font, own)));
                    for (int width = std::max(0, own - 12); width <= own + 2; ++width)
                        QVERIFY2(blockpainting::fitted(font, text, width)
                                     == blockpainting::fitted(metrics, text, width),
                                 qPrintable(described(text, font, width)));
                }
            }
        }
    }
};

QTEST_MAIN(TestBlockPainting)
#include "tst_blockpainting.moc"
