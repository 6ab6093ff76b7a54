/*
 * Checks how pasted or typed text is sorted into nothing, a link or plain text. The table pairs
 * raw input with an expected SaveInput built by the named factories, and the test method builds
 * one from the input and compares case, value and link flag. The rows fix the boundary: a host
 * needs a dot between non-empty labels, https is put in front when no scheme is given, and
 * doubtful input stays text.
 */
#include "records/saveinput.h"

#include <QTest>

using namespace mavix;

// Table cells travel as QVariant, so the type must be known to the meta-type system.
Q_DECLARE_METATYPE(mavix::SaveInput)

class TestSaveInput : public QObject
{
    Q_OBJECT

private slots:
    void classification_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<SaveInput>("expected");
        const auto url = SaveInput::url;
        const auto text = SaveInput::text;

        QTest::newRow("nothing") << "" << SaveInput::empty();
        QTest::newRow("only white space") << " \t\r\n  \n" << SaveInput::empty();
        // A no-break space, an em space and a line separator: trimming has to go beyond ASCII.
        QTest::newRow("only Unicode spaces")
            << QStringLiteral("\u00A0\u2003\u2028") << SaveInput::empty();

        QTest::newRow("bare domain with spaces") << "  example.com  " << url("https://example.com");
        QTest::newRow("Unicode spaces around")
            << QStringLiteral("\u00A0example.com\u2003") << url("https://example.com");
        QTest::newRow("scheme in capitals kept")
            << "HTTPS://Example.COM/Path" << url("HTTPS://Example.COM/Path");
        QTest::newRow("http kept") << "http://example.com" << url("http://example.com");
        QTest::newRow("path without spaces")
            << "example.com/a/b?c=d#e" << url("https://example.com/a/b?c=d#e");
        QTest::newRow("slash alone") << "example.com/" << url("https://example.com/");
        QTest::newRow("hyphens, underscores, many labels")
            << "my-site_1.co.uk" << url("https://my-site_1.co.uk");
        QTest::newRow("host that starts with http")
            << "httpbin.org/get" << url("https://httpbin.org/get");
        QTest::newRow("Unicode letters")
            << QStringLiteral("münchen.de") << url(QStringLiteral("https://münchen.de"));
        QTest::newRow("other scripts")
            << QStringLiteral("例え.テスト") << url(QStringLiteral("https://例え.テスト"));

        QTest::newRow("single word") << "localhost" << text("localhost");
        // A scheme does not make up for the missing dot.
        QTest::newRow("undotted host with scheme")
            << "https://localhost" << text("https://localhost");
        QTest::newRow("path with a space") << "example.com/a b" << text("example.com/a b");
        QTest::newRow("other scheme") << "ftp://example.com" << text("ftp://example.com");
        QTest::newRow("port") << "example.com:8080" << text("example.com:8080");
        QTest::newRow("empty label") << "example..com" << text("example..com");
        QTest::newRow("trailing dot") << "example.com." << text("example.com.");
        QTest::newRow("leading dot") << ".com" << text(".com");
        QTest::newRow("sentence") << "Read this. Later" << text("Read this. Later");
        QTest::newRow("link then a second line")
            << "example.com\nnotes" << text("example.com\nnotes");
        // Only the ends are trimmed; the inner line break stays.
        QTest::newRow("two lines of prose") << "  \n first line\nsecond line \t\n"
                                            << text("first line\nsecond line");
    }
    void classification()
    {
        QFETCH(QString, input);
        QFETCH(SaveInput, expected);
        const SaveInput classified(input);
        QCOMPARE(classified.which(), expected.which());
        QCOMPARE(classified.value(), expected.value());
        QCOMPARE(classified.isLink(), expected.which() == SaveInput::Case::url);
    }
};

// The test class lives in a .cpp file, so the moc output has to be included below it.
QTEST_GUILESS_MAIN(TestSaveInput)
#include "tst_saveinput.moc"
