/*
 * Checks how product keys and checkout hints are parsed, the fixed texts of the two offers, and
 * the life of a pending checkout from creation to removal. A PendingCheckout is built from a
 * billing summary or by hand, turned into JSON and back, stored in settings under one key, loaded
 * again and forgotten. Slots ending in _data fill a table, and Qt Test runs the slot of the same
 * name once per row. The tests share only a constant start time; each builds its own settings, so
 * none depends on another having run.
 */
#include "core/settings.h"
#include "planbuilder.h"
#include "records/jsonreader.h"
#include "records/pendingcheckout.h"
#include "records/product.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace mavix;
using mavix::test::makeGrant;
using mavix::test::Plan;

namespace {

// The half second matters: it shows that the time survives encoding and storage with its
// milliseconds, not rounded to whole seconds.
const QDateTime started(QDate(2025, 6, 1), QTime(12, 0, 0, 500), Qt::UTC);

} // namespace

class TestProducts : public QObject
{
    Q_OBJECT

private slots:
    void productKeys_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<int>("key"); // -1: none
        QTest::newRow("pack") << "pack" << int(ProductKey::pack);
        QTest::newRow("year") << "year" << int(ProductKey::year);
        QTest::newRow("portal") << "portal" << int(ProductKey::portal);
        QTest::newRow("Pack") << "Pack" << -1;
        QTest::newRow("trailing space") << "pack " << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void productKeys()
    {
        QFETCH(QString, raw);
        QFETCH(int, key);
        const std::optional<ProductKey> parsed = productKeyFromRawValue(raw);
        // An empty result becomes -1, the value the rows use for rejected text, so one integer
        // column covers both outcomes.
        QCOMPARE(parsed ? int(*parsed) : -1, key);
        // Accepted text must also convert back to exactly the same string; rejected rows have no
        // key to convert.
        if (parsed)
            QCOMPARE(rawValue(*parsed), raw);
    }

    void checkoutHints()
    {
        QCOMPARE(checkoutHintFromRawValue("done"), CheckoutHint::done);
        QCOMPARE(checkoutHintFromRawValue("failed"), CheckoutHint::failed);
        QCOMPARE(checkoutHintFromRawValue("portal"), CheckoutHint::portal);
        // Matching is case-sensitive, and an unknown word gives an empty optional.
        QCOMPARE(checkoutHintFromRawValue("Done"), std::nullopt);
        QCOMPARE(checkoutHintFromRawValue("cancelled"), std::nullopt);
        QCOMPARE(rawValue(CheckoutHint::failed), "failed");
    }

    void offers()
    {
        QCOMPARE(Product::pack.key, rawValue(ProductKey::pack));
        QCOMPARE(Product::year.key, rawValue(ProductKey::year));
        QCOMPARE(Product::pack.price, "$5");
        QCOMPARE(Product::year.amount, "2,500 drebs every year");
        QCOMPARE(Product::pack.terms, QString::fromUtf8("Use within 3 months \u00B7 one-time"));
        QCOMPARE(Product::year.terms, QString::fromUtf8("Renews yearly \u00B7 cancel any time"));
        QCOMPARE(Product::year.buy, "Buy Dreb Yearly");
        QVERIFY(Product::pack != Product::year);
    }

    void pendingFromSummary()
    {
        const BillingSummary summary = Plan()
                                           .total(100)
                                           .grant(makeGrant("welcome", 100, 0, "x"))
                                           .grant(makeGrant("pack", 1, 0, "x"))
                                           .grant(makeGrant("year", 1, 0, "x"));
        // The product comes from the argument, while the summary supplies the total, 100, and the
        // number of its grants, 3.
        const PendingCheckout pending = PendingCheckout::fromSummary("year", summary, started);
        // The extra parentheses keep the macro from splitting the braced initializer at its
        // commas, since the preprocessor does not group by braces.
        QCOMPARE(pending,
                 (PendingCheckout {.product = "year", .total = 100, .grants = 3, .at = started}));
    }

    void staleness()
    {
        const PendingCheckout pending {.product = "", .total = 0, .grants = 0, .at = started};
        QVERIFY(PendingCheckout::lifetime == std::chrono::hours(48));
        QVERIFY(!pending.isStale(started));
        // The limit is inclusive: 48 hours are 172800 seconds, so a record is still fresh at
        // exactly that age and stale one second later.
        QVERIFY(!pending.isStale(started.addSecs(172800)));
        QVERIFY(pending.isStale(started.addSecs(172801)));
        // A current time before the record's own, here by about eleven and a half days, does not
        // make it stale.
        QVERIFY(!pending.isStale(started.addSecs(-1000000)));
    }

    void encoding()
    {
        const PendingCheckout pending {
            .product = "pack", .total = 1100, .grants = 2, .at = started};
        const QJsonObject json = pending.toJson();
        // QJsonObject returns its keys sorted, so this order is alphabetical and independent of
        // how toJson inserts them.
        QCOMPARE(json.keys(), (QStringList {"at", "grants", "product", "total"}));
        QCOMPARE(json.value("product"), "pack");
        QCOMPARE(json.value("total"), 1100);
        QCOMPARE(json.value("grants"), 2);
        // 2025-06-01T12:00:00.5Z in seconds since 2001-01-01.
        QCOMPARE(json.value("at").toDouble(), 770472000.5);
        QCOMPARE(PendingCheckout::decode(json), pending);
    }

    void decoding_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failurePath"); // empty: decodes
        QTest::newRow("whole") << QByteArray(R"({"product":"","total":0,"grants":0,"at":0})") << "";
        // Unknown keys are ignored, and a negative fractional time is valid: it lies before the
        // 2001 origin.
        QTest::newRow("extra key")
            << QByteArray(R"({"product":"pack","total":1,"grants":1,"at":-5.25,"x":1})") << "";
        QTest::newRow("no product") << QByteArray(R"({"total":0,"grants":0,"at":0})") << "product";
        QTest::newRow("no total") << QByteArray(R"({"product":"","grants":0,"at":0})") << "total";
        QTest::newRow("no grants") << QByteArray(R"({"product":"","total":0,"at":0})") << "grants";
        QTest::newRow("no at") << QByteArray(R"({"product":"","total":0,"grants":0})") << "at";
        QTest::newRow("at as text")
            << QByteArray(R"({"product":"","total":0,"grants":0,"at":"2025-06-01"})") << "at";
        // 1e300 is a well-formed JSON number, but too large for a date, so decoding has to reject
        // it by range and not by type.
        QTest::newRow("at out of range")
            << QByteArray(R"({"product":"","total":0,"grants":0,"at":1e300})") << "at";
    }
    void decoding()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, failurePath);
        // A row expected to fail must leave through the exception, whose path names the offending
        // key; reaching the check after decode with a non-empty failurePath fails the test.
        try {
            const PendingCheckout pending = PendingCheckout::decode(parseJson(body));
            QVERIFY2(failurePath.isEmpty(), "decoded");
            QVERIFY(pending.at.isValid());
        } catch (const DecodingError &error) {
            QCOMPARE(error.path(), failurePath);
        }
        const QDateTime origin(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
        // Only the row with -5.25 gets here: 5250 milliseconds before the origin is
        // 2000-12-31T23:59:54.750Z, which pins both the sign and the fraction.
        if (failurePath.isEmpty() && body.contains("-5.25"))
            QCOMPARE(PendingCheckout::decode(parseJson(body)).at, origin.addMSecs(-5250));
    }

    void rememberedInSettings()
    {
        MemorySettings settings;
        QCOMPARE(PendingCheckout::load(settings), std::nullopt);

        const PendingCheckout pending {.product = "pack", .total = 100, .grants = 1, .at = started};
        pending.save(settings);
        // The record is stored as JSON text in a single string value, so it is parsed again here
        // before comparing it with toJson.
        const QJsonDocument stored
            = QJsonDocument::fromJson(settings.string("mavix.checkoutPending").value().toUtf8());
        QCOMPARE(stored.object(), pending.toJson());
        QCOMPARE(PendingCheckout::load(settings), pending);

        PendingCheckout::forget(settings);
        // Forgetting removes the key itself instead of leaving an empty value behind.
        QVERIFY(!settings.contains("mavix.checkoutPending"));
        QCOMPARE(PendingCheckout::load(settings), std::nullopt);
    }

    void unreadableRememberedCheckout_data()
    {
        QTest::addColumn<QVariant>("stored");
        // The rows fail at different stages: text that does not parse, an object lacking "at",
        // valid JSON that is not an object, and a stored value that is not text.
        QTest::newRow("not JSON") << QVariant("{product");
        QTest::newRow("missing key") << QVariant(R"({"product":"pack","total":1,"grants":1})");
        QTest::newRow("array") << QVariant("[]");
        QTest::newRow("number") << QVariant(42);
    }
    void unreadableRememberedCheckout()
    {
        QFETCH(QVariant, stored);
        MemorySettings settings;
        settings.setValue("mavix.checkoutPending", stored);
        // Where decode throws, load reports the same as for no record at all; an exception
        // escaping here would fail the test.
        QCOMPARE(PendingCheckout::load(settings), std::nullopt);
    }

    // The settings file keeps the record across a restart of the program.
    void rememberedInSettingsFile()
    {
        // Declared before the settings objects so that it is destroyed after them; its destructor
        // deletes the directory.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath("mavix.conf");
        const PendingCheckout pending {.product = "year", .total = 7, .grants = 0, .at = started};
        {
            // The inner scope ends the first settings object before the file is read, and sync
            // writes pending changes out.
            FileSettings settings(path);
            pending.save(settings);
            settings.sync();
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // The key must appear literally, dot included, right before the equals sign; on failure
        // the file's text is printed.
        QVERIFY2(text.contains("mavix.checkoutPending="), text.constData());

        FileSettings reopened(path);
        QCOMPARE(PendingCheckout::load(reopened), pending);
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc include below is required because
// the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestProducts)
#include "tst_products.moc"
