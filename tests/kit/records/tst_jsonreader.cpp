/*
 * Checks the reader that takes typed fields out of a JSON object and reports failures as a
 * DecodingError with the full path and the reason. The tests build a reader named "root" from a
 * literal and compare either the value or the error. Required fields reject missing and null,
 * optional ones accept both, and neither accepts a wrong type.
 */
#include "records/jsonreader.h"

#include <QJsonDocument>
#include <QTest>

using namespace mavix;

class TestJsonReader : public QObject
{
    Q_OBJECT

private:
    // Private but not a slot, so Qt Test does not run it as a test. A typing mistake in the
    // literal gives an empty object instead of an error, and the field under test then reads as
    // missing.
    static JsonReader reader(const char *json)
    {
        return JsonReader(QJsonDocument::fromJson(json).object(), QStringLiteral("root"));
    }

private slots:
    void requiredFieldsReportPathAndProblem_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QByteArray("{}") << "root.v is missing";
        QTest::newRow("null") << QByteArray(R"({"v":null})") << "root.v is null";
        QTest::newRow("wrong type")
            << QByteArray(R"({"v":"1"})") << "root.v expected a whole number, found a string";
        QTest::newRow("fraction") << QByteArray(R"({"v":1.5})") << "root.v is not a whole number";
        // 1e19 has no fractional part but lies beyond the largest signed 64-bit value, about
        // 9.2e18. It must be refused with the same message as 1.5, not wrapped or clamped.
        QTest::newRow("too large") << QByteArray(R"({"v":1e19})") << "root.v is not a whole number";
    }
    void requiredFieldsReportPathAndProblem()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        try {
            reader(json).integer(u"v");
            // Reached only if integer() did not throw; without this line a reader that accepts bad
            // input would pass.
            QFAIL("no error");
        } catch (const DecodingError &error) {
            QCOMPARE(QString::fromStdString(error.what()), message);
        }
    }

    void wholeNumbersIncludeIntegralDoubles()
    {
        QCOMPARE(reader(R"({"v":1.0})").integer(u"v"), 1);
        // This is -2^53, the end of the range in which a double holds each whole number exactly,
        // so it must come through without rounding.
        QCOMPARE(reader(R"({"v":-9007199254740992})").integer(u"v"), -9007199254740992LL);
    }

    void optionalFieldsAcceptMissingAndNullButNotWrongType()
    {
        QCOMPARE(reader("{}").optionalString(u"v"), std::nullopt);
        QCOMPARE(reader(R"({"v":null})").optionalString(u"v"), std::nullopt);
        QCOMPARE(reader(R"({"v":"x"})").optionalString(u"v"), QStringLiteral("x"));
        QVERIFY_THROWS_EXCEPTION(DecodingError, reader(R"({"v":3})").optionalString(u"v"));
    }

    // list() hands the callback each element with its indexed path, here "root.items[1]", and the
    // nested reader adds ".t". The first element is valid, so the index shows which one failed.
    void listElementsCarryTheirIndexInThePath()
    {
        const auto r = reader(R"({"items":[{"t":"a"},{"t":2}]})");
        try {
            r.list(u"items", [](const QJsonValue &v, const QString &path) {
                return JsonReader(v, path).string(u"t");
            });
            QFAIL("no error");
        } catch (const DecodingError &error) {
            QCOMPARE(error.path(), QStringLiteral("root.items[1].t"));
        }
    }

    // QJsonDocument::fromJson() itself does not throw, so parseJson() has to turn a syntax error
    // into a DecodingError.
    void invalidDocumentFails() { QVERIFY_THROWS_EXCEPTION(DecodingError, parseJson("{not json")); }
};

QTEST_GUILESS_MAIN(TestJsonReader)
#include "tst_jsonreader.moc"
