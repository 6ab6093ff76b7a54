// Trimming what people type before it is sent.

#include "core/typedtext.h"

#include <QTest>

using namespace mavix;

// One table-driven test for TypedText::trimmedOfBlanks, which strips blanks from both ends and
// leaves the rest alone.
class TestTypedText : public QObject
{
    Q_OBJECT

private slots:
    void trimsBlanksOnly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("trimmed");

        QTest::newRow("nothing to trim") << "ada@example.com"
                                         << "ada@example.com";
        QTest::newRow("spaces and tabs") << " \t ada@example.com\t  "
                                         << "ada@example.com";
        QTest::newRow("inner blanks stay") << "  my desk pc "
                                           << "my desk pc";
        // Blanks are more than ASCII space and tab: U+00A0 and U+3000 go as well.
        QTest::newRow("no-break and ideographic spaces")
            << QStringLiteral("\u00A0desk\u3000") << "desk";
        // Unlike with QString::trimmed(), a line break is no blank. It also shields the spaces
        // next to the word, so the text comes back whole.
        QTest::newRow("line breaks stay") << "\n desk \n"
                                          << "\n desk \n";
        // Text made only of blanks ends up empty.
        QTest::newRow("blanks only") << " \t "
                                     << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void trimsBlanksOnly()
    {
        QFETCH(QString, typed);
        QFETCH(QString, trimmed);
        QCOMPARE(TypedText::trimmedOfBlanks(typed), trimmed);
    }
};

QTEST_GUILESS_MAIN(TestTypedText)
#include "tst_typedtext.moc"
