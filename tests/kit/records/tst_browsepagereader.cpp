/*
 * Holds the quick reader of browse pages against the strict decoder by giving both the same bytes.
 * The tables sort pages into three groups: those the quick reader takes, where both results must
 * agree, those it hands back by returning no value, and those that must be refused on both ways.
 * Bodies are made by replacing a few bytes in one complete row and wrapping the result in a page.
 * The last test follows decodeBody, where an answer or an error has to come out even if the quick
 * reader declined.
 */
#include "records/browsepagereader.h"
#include "records/jsonreader.h"
#include "testsupport.h"

#include <QTest>

using namespace mavix;

namespace {

// One row with every field, kept in a file: moc misreads "//" inside raw string literals.
const QByteArray fullRow
    = mavix::test::fixture(QStringLiteral("records/browse-row.json")).trimmed();

// The tail is glued on right behind the closing bracket, so a replacement for it must bring its
// own leading comma. Empty rows give an empty list.
QByteArray page(const QByteArray &rows,
                const QByteArray &tail = ",\"total\":7,\"offset\":0,\"limit\":50")
{
    return "{\"items\":[" + rows + "]" + tail + "}";
}

// Works on raw bytes, so the text to replace must match the fixture exactly, spaces included. If
// it is not found, the row stays unchanged and the test silently runs on the full row. Every
// occurrence is replaced, not just the first.
QByteArray rowWith(const QByteArray &replace, const QByteArray &by)
{
    QByteArray row = fullRow;
    return row.replace(replace, by);
}

} // namespace

// The shared row is loaded while globals are set up, before main creates the application object.
// It is constant, and the helpers change copies, so no test can disturb another.
class TestBrowsePageReader : public QObject
{
    Q_OBJECT

private slots:
    // Pages the quick reader takes must come out exactly as the strict decoder reads them.
    void readsCommonPagesAsTheStrictDecoderDoes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("full row") << page(fullRow);
        // White space around the comma between rows is allowed by JSON and must not make the quick
        // reader give up.
        QTest::newRow("two rows, spaces") << page(fullRow + " ,\n " + rowWith("itm_1", "itm_2"));
        QTest::newRow("no rows") << page("");
        // Offset and limit get different values, 5 and 1, so that swapping them would be noticed.
        QTest::newRow("total null") << page(fullRow, ",\"total\":null,\"offset\":5,\"limit\":1");
        QTest::newRow("total missing") << page(fullRow, ",\"offset\":5,\"limit\":1");
        // After C++ has resolved its own escapes, the JSON still holds one backslash sequence for
        // each special character. The final two form a surrogate pair and must become a single
        // character.
        QTest::newRow("escapes") << page(
            rowWith("Beans", "a\\\"b\\\\c\\/d\\n\\t\\u00e9\\ud83d\\ude00"));
        // The bytes spell a two-byte and a three-byte character. A hex escape runs on through any
        // following hex digit, so here a space, a backslash or the end of the literal closes each
        // one.
        QTest::newRow("utf-8 text") << page(rowWith("Beans", "Bohnen \xc3\xbc \xe2\x82\xac"));
        QTest::newRow("optionals null") << page(rowWith("\"title\":\"Beans\"", "\"title\":null"));
        QTest::newRow("optionals missing") << page(rowWith("\"gist\":\"g\",", ""));
        // Null, a number and a missing key are three separate cases for the strict decoder, so the
        // quick reader has to tell them apart as well.
        QTest::newRow("kind null") << page(rowWith("\"kind_id\":\"recipe\"", "\"kind_id\":null"));
        QTest::newRow("kind number") << page(rowWith("\"kind_id\":\"recipe\"", "\"kind_id\":3"));
        QTest::newRow("kind missing") << page(rowWith(",\"kind_id\":\"recipe\"", ""));
        QTest::newRow("viewed bool") << page(rowWith("\"viewed\":1", "\"viewed\":false"));
        QTest::newRow("viewed from opened") << page(rowWith("\"viewed\":1", "\"opened\":4"));
        // The text in "viewed" is unusable and an "opened" of zero says nothing, so both readers
        // must leave the flag unset.
        QTest::newRow("viewed text, opened zero")
            << page(rowWith("\"viewed\":1", "\"viewed\":\"yes\",\"opened\":0"));
        // The unknown value nests an object in a list in an object. It ends with a closing brace
        // inside a text, which must not be counted as the end of the object.
        QTest::newRow("unknown nested keys") << page(rowWith(
            "\"gist\":\"g\"", "\"gist\":\"g\",\"x\":{\"a\":[1,2.5,{\"b\":null}],\"c\":\"}\"}"));
        QTest::newRow("unknown page keys")
            << page(fullRow, ",\"offset\":0,\"limit\":1,\"next\":[{}]");
        QTest::newRow("negative count") << page(rowWith("\"save_count\":2", "\"save_count\":-3"));
        // The largest double and the smallest one above zero are still in range. 0e-400 has an
        // extreme exponent but is exactly zero, so it does not count as too small.
        QTest::newRow("skipped numbers at the double's limits") << page(rowWith(
            "\"gist\":\"g\"", "\"gist\":\"g\",\"x\":[1.7976931348623157e308,4.9e-324,0e-400]"));
    }
    void readsCommonPagesAsTheStrictDecoderDoes()
    {
        QFETCH(QByteArray, body);
        const BrowseResponse strict = BrowseResponse::decode(parseJson(body));
        const std::optional<BrowseResponse> quick = readBrowsePageQuickly(body);
        // QVERIFY leaves the slot on failure, so the lines below dereference the optional only
        // when it holds a page.
        QVERIFY(quick.has_value());
        QCOMPARE(quick->items, strict.items);
        QCOMPARE(quick->total, strict.total);
        QCOMPARE(quick->offset, strict.offset);
        QCOMPARE(quick->limit, strict.limit);
    }

    // Anything unusual is left to the strict decoder, which judges it and names the problem.
    void leavesUnusualPagesToTheStrictDecoder_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not json") << QByteArray("{\"items\":[");
        QTest::newRow("trailing text") << page(fullRow) + "x";
        QTest::newRow("array at top") << QByteArray("[]");
        QTest::newRow("missing id") << page(rowWith("\"id\":\"itm_1\",", ""));
        QTest::newRow("null kind text") << page(rowWith("\"kind\":\"link\"", "\"kind\":null"));
        QTest::newRow("title number") << page(rowWith("\"title\":\"Beans\"", "\"title\":5"));
        // 2.0 and 2e0 have a whole value, but the quick reader takes a count just as plain digits
        // and leaves other spellings alone.
        QTest::newRow("fractional count")
            << page(rowWith("\"save_count\":2", "\"save_count\":2.0"));
        QTest::newRow("exponent count") << page(rowWith("\"save_count\":2", "\"save_count\":2e0"));
        // The number fits 64 bits but lies beyond 2 to the power of 53, where a double can no
        // longer hold every whole number.
        QTest::newRow("huge count")
            << page(rowWith("\"save_count\":2", "\"save_count\":12345678901234567"));
        // Declined here, yet the strict way accepts such a row, as the last test shows. No value
        // therefore does not mean that the page is bad.
        QTest::newRow("repeated key")
            << page(rowWith("\"gist\":\"g\"", "\"gist\":\"g\",\"gist\":\"h\""));
        // The escape is the first half of a surrogate pair, with nothing to complete it.
        QTest::newRow("lone surrogate") << page(rowWith("Beans", "\\ud83d"));
        // The first byte announces a two-byte character, but the second is a plain parenthesis and
        // not a continuation byte.
        QTest::newRow("invalid utf-8") << page(rowWith("Beans", "\xc3\x28"));
        // C++ turns the escape into a real tab byte. JSON allows that in a text only in escaped
        // form.
        QTest::newRow("control character") << page(rowWith("Beans", "a\tb"));
        QTest::newRow("missing offset") << page(fullRow, ",\"limit\":1");
        QTest::newRow("row not object") << page("null");
        // JSON wants a digit after the point. The value belongs to an unknown key, so this also
        // shows that skipped values are checked.
        QTest::newRow("malformed skipped number")
            << page(rowWith("\"gist\":\"g\"", "\"gist\":\"g\",\"x\":1."));
        // The escaped letter is an i, so the key means the same as the plain one. A reader
        // comparing raw bytes would miss that, and the page is handed over.
        QTest::newRow("escaped key") << page(rowWith("\"gist\"", "\"g\\u0069st\""));
    }
    void leavesUnusualPagesToTheStrictDecoder()
    {
        QFETCH(QByteArray, body);
        QCOMPARE(readBrowsePageQuickly(body).has_value(), false);
    }

    // Pages the strict decoder refuses: the quick reader must refuse them too, and do so safely.
    void refusesWhatTheStrictDecoderRefuses_data()
    {
        QTest::addColumn<QByteArray>("body");
        // This has 19 digits, as many as the largest signed 64-bit number, 9223372036854775807,
        // but exceeds it. Counting digits is not enough to catch it.
        QTest::newRow("offset past 64 bits")
            << QByteArray("{\"items\":[],\"offset\":9999999999999999999,\"limit\":0}");
        QTest::newRow("limit of many digits")
            << QByteArray("{\"items\":[],\"offset\":0,\"limit\":-99999999999999999999999}");
        // The byte 0xff occurs nowhere in UTF-8. The key is unknown and would be skipped, but it
        // still has to be valid text.
        QTest::newRow("key not utf-8")
            << page(rowWith("\"gist\":\"g\"", "\"gist\":\"g\",\"\xff\":1"));
        QTest::newRow("page key not utf-8")
            << page(fullRow, ",\"offset\":0,\"limit\":1,\"\xc3\":1");
        QTest::newRow("skipped number too large")
            << page(rowWith("\"gist\":\"g\"", "\"gist\":\"g\",\"x\":1e400"));
        // The value is not zero but too small for a double, which would round it to zero. That
        // sets it apart from the 0e-400 accepted above.
        QTest::newRow("skipped number too small")
            << page(rowWith("\"gist\":\"g\"", "\"gist\":\"g\",\"x\":[-1e-400]"));
        // Just above the largest double, about 1.7977e308, and at page level instead of inside a
        // row.
        QTest::newRow("skipped page number too large")
            << page(fullRow, ",\"offset\":0,\"limit\":1,\"next\":1.8e308");
    }
    void refusesWhatTheStrictDecoderRefuses()
    {
        QFETCH(QByteArray, body);
        QCOMPARE(readBrowsePageQuickly(body).has_value(), false);
        // If the quick reader took such a page, decodeBody could return it instead of throwing,
        // which is why both checks are made on the same bytes.
        QVERIFY_THROWS_EXCEPTION(DecodingError, BrowseResponse::decodeBody(body));
    }

    // The quick reader reports no reason when it declines. The path in the error must therefore
    // come from the strict decoder, including the position of the row.
    void decodeBodyFallsBackToTheStrictError()
    {
        try {
            BrowseResponse::decodeBody(page(rowWith("\"title\":\"Beans\"", "\"title\":5")));
            QFAIL("no error");
        } catch (const DecodingError &error) {
            QCOMPARE(error.path(), QStringLiteral("items[0].title"));
        }
        // The quick reader declines a repeated key, so getting one row back proves that decodeBody
        // went on to the strict decoder and used its answer.
        const QByteArray twoKeys = page(rowWith("\"gist\":\"g\"", "\"gist\":\"g\",\"gist\":\"h\""));
        QCOMPARE(BrowseResponse::decodeBody(twoKeys).items.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestBrowsePageReader)
#include "tst_browsepagereader.moc"
