/*
 * Checks the JSON body that a SaveRequest produces and the helpers it rests on. Most tests start
 * from appSave, change one field and look at the keys in body(): which values are left out, which
 * are shortened and which are sent even when empty. The meta tests measure with metaJsonSize and
 * compare the outcome of trimmedMeta with a limit of 4096 bytes. The client version may come from
 * the process-wide lookup in MavixConfig, so the test that sets it relies on cleanup to take it
 * away again.
 */
#include "client/saverequest.h"
#include "core/graphemes.h"
#include "core/mavixconfig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace mavix;

using Meta = QMap<QString, QString>;

namespace {

// The smallest request the tests use. Note, title, meta, client and surface stay unset, so a key
// found in the body comes from what the test itself added.
SaveRequest appSave()
{
    return SaveRequest {.url = "https://example.com/a", .context = "app", .source = "app"};
}

} // namespace

class TestSaveRequest : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function and each data row. Without it the bundle version set in
    // client() would reach the tests that follow.
    void cleanup() { MavixConfig::setInfoLookup({}); }

    void emptyTextsAreNotSent_data()
    {
        QTest::addColumn<std::optional<QString>>("note");
        QTest::addColumn<bool>("sent");
        QTest::newRow("none") << std::optional<QString>() << false;
        QTest::newRow("empty") << std::optional<QString>("") << false;
        // Only an absent or empty note is dropped. Blanks alone count as text and go out
        // unchanged, which the value comparison in the test confirms.
        QTest::newRow("untrimmed") << std::optional<QString>("  ") << true;
        QTest::newRow("text") << std::optional<QString>("read later") << true;
    }
    void emptyTextsAreNotSent()
    {
        QFETCH(std::optional<QString>, note);
        QFETCH(bool, sent);
        SaveRequest request = appSave();
        request.note = note;
        // A null string is treated like an empty one, so the title key must be missing from the
        // body, not present with an empty value.
        request.title = QString();
        const QJsonObject body = request.body();
        QCOMPARE(body.contains("note"), sent);
        if (sent)
            QCOMPARE(body.value("note").toString(), *note);
        QVERIFY(!body.contains("title"));
    }

    void fullBody()
    {
        const SaveRequest request {.url = "https://example.com/a",
                                   .text = "words",
                                   .note = "n",
                                   .title = "T",
                                   .description = "D",
                                   .selectedText = "S",
                                   .context = "safari",
                                   .meta = {{"og:type", "article"}, {"empty", ""}},
                                   .source = "app",
                                   .clientVersion = "2.0",
                                   .client = MavixClient::safariExt,
                                   .surface = SaveSurface::contextMenu};
        // The whole object is compared, so an additional key fails the test just as a missing one
        // does. The empty meta entry has gone, while its neighbour stays. With a known client the
        // version has a key of its own beside it.
        const QJsonObject expected {{"source", "app"},
                                    {"context", "safari"},
                                    {"url", "https://example.com/a"},
                                    {"text", "words"},
                                    {"note", "n"},
                                    {"title", "T"},
                                    {"description", "D"},
                                    {"selected_text", "S"},
                                    {"meta", QJsonObject {{"og:type", "article"}}},
                                    {"surface", "context-menu"},
                                    {"client", "safari-ext"},
                                    {"client_version", "2.0"}};
        QCOMPARE(request.body(), expected);
    }

    void context_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("sent");
        // The limit is 40 characters as a reader counts them, so the 41st is cut off.
        const QString forty(40, 'c');
        QTest::newRow("41 characters") << forty + "x" << forty;
        QTest::newRow("40 characters") << forty << forty;
        // Each of these emoji is two code points and four UTF-16 units, so 40 of them have a
        // QString size of 160. They must pass uncut, which a limit counted in QChars or code
        // points would not allow.
        QString emoji;
        for (int i = 0; i < 40; ++i)
            emoji += QString::fromUtf8("\U0001F44D\U0001F3FD"); // thumbs up with a skin tone
        QTest::newRow("40 emoji") << emoji << emoji;
        QTest::newRow("41 emoji") << emoji + QString::fromUtf8("\U0001F600") << emoji;
        QTest::newRow("empty") << QString() << QString();
    }
    void context()
    {
        QFETCH(QString, context);
        QFETCH(QString, sent);
        SaveRequest request = appSave();
        request.context = context;
        QCOMPARE(request.body().value("context").toString(), sent);
        // Unlike note and title, the context is sent even when empty. The comparison above can't
        // tell this, since a missing key also reads as an empty string.
        QVERIFY(request.body().contains("context"));
    }

    void metaWithOnlyEmptyValuesIsNotSent()
    {
        SaveRequest request = appSave();
        // Once the empty value is dropped no entry is left, and then the key itself is left out
        // instead of carrying an empty object.
        request.meta = {{"a", ""}};
        QVERIFY(!request.body().contains("meta"));
    }

    void metaOneByteOverLosesOneCharacter()
    {
        // {"k":"…"} is 8 bytes around the value.
        SaveRequest request = appSave();
        // 4089 characters and the 8 bytes around them make 4097, one over the limit. One character
        // comes off, leaving 4088 + 8 = 4096.
        request.meta = {{"k", QString(4089, 'a')}};
        QCOMPARE(metaJsonSize(request.meta), 4097);
        const Meta trimmed = request.trimmedMeta();
        QCOMPARE(trimmed.value("k").size(), 4088);
        QCOMPARE(metaJsonSize(trimmed), 4096);
    }

    void slashesCountTwoBytes()
    {
        // 2044 slashes measure 4088 bytes: with {"k":""} that is 4096, just inside.
        SaveRequest request = appSave();
        request.meta = {{"k", QString(2044, '/')}};
        QCOMPARE(metaJsonSize(request.meta), 4096);
        QCOMPARE(request.trimmedMeta(), request.meta);
        // One slash more measures 4098: the excess of 2 bytes comes off as 2 characters.
        request.meta = {{"k", QString(2045, '/')}};
        // The 2043 slashes left measure 4086 + 8 = 4094. The result ends below the limit because
        // the excess is counted in bytes but taken off in characters.
        QCOMPARE(request.trimmedMeta().value("k").size(), 2043);
    }

    void entryShorterThanExcessIsRemoved()
    {
        SaveRequest request = appSave();
        const QString a(2100, 'a'), b(2100, 'b'), c(2100, 'c');
        // Three values of 2100 take 6300 bytes, the three keys with their quotes and colons 18,
        // the commas 2 and the braces 2. That makes 6322, which is 2226 over the limit and more
        // than one whole value.
        request.meta = {{"a", a}, {"b", b}, {"c", c}};
        // 6322 bytes: the excess passes the longest value's length, so the first of the equally
        // long values goes whole. The next pass cuts the excess of 119 off the next one.
        QCOMPARE(metaJsonSize(request.meta), 6322);
        const Meta trimmed = request.trimmedMeta();
        // Without "a" the map measures 4200 + 15 = 4215, so 119 come off "b", which keeps 1981.
        // QMap orders by key, which settles which of the equally long values comes first.
        QCOMPARE(trimmed, (Meta {{"b", b.left(2100 - 119)}, {"c", c}}));
        QCOMPARE(metaJsonSize(trimmed), 4096);
    }

    void equalLengthsShortenOneEntryPerPass()
    {
        SaveRequest request = appSave();
        request.meta = {{"a", QString(2100, 'a')}, {"b", QString(2100, 'b')}};
        // Two values of 2100 and 15 bytes around them make 4215. The 119 over the limit come off
        // "a" alone and are not shared between the two.
        const qsizetype excess = metaJsonSize(request.meta) - SaveRequest::maxMetaBytes;
        QCOMPARE(excess, 119);
        const Meta trimmed = request.trimmedMeta();
        QCOMPARE(trimmed.value("a").size(), 2100 - excess);
        QCOMPARE(trimmed.value("b").size(), 2100);
        QCOMPARE(metaJsonSize(trimmed), 4096);
    }

    void multiByteValuesTakeSeveralPasses()
    {
        SaveRequest request = appSave();
        // The 3000 accented letters take 6000 bytes in UTF-8, so the size can't be told from the
        // length of the string. The second entry holds a slash and a quote, which need escaping in
        // JSON.
        request.meta = {{"k", QString(3000, QChar(0x00E9))}, {"url/path", "a/b\"c"}};
        const Meta trimmed = request.trimmedMeta();
        // Bytes over the limit come off as characters of two bytes each, so it ends below.
        QVERIFY(metaJsonSize(trimmed) <= SaveRequest::maxMetaBytes);
        QVERIFY(trimmed.value("k").size() < 3000);
        // Cuts fall on the longest value, so the short one survives whole. Escaping only counts in
        // the measure and leaves no backslashes in the map.
        QCOMPARE(trimmed.value("url/path"), "a/b\"c");
        QCOMPARE(request.body().value("meta").toObject().size(), 2);
    }

    void client_data()
    {
        QTest::addColumn<std::optional<MavixClient>>("client");
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<std::optional<QString>>("version");
        QTest::addColumn<bool>("bundleVersion");
        // A QJsonValue column can hold all three forms of the client: a plain string, an object or
        // no key at all.
        QTest::addColumn<QJsonValue>("sentClient");
        QTest::addColumn<QJsonValue>("sentVersion");
        const auto none = std::optional<QString>();
        // QJsonObject::value returns Undefined for a missing key, so comparing with this checks
        // absence and tells it apart from null.
        const QJsonValue absent(QJsonValue::Undefined);
        QTest::newRow("mac, configured version")
            << std::optional(MavixClient::mac) << none << none << true << QJsonValue("mac")
            << QJsonValue("1.2 (34)");
        QTest::newRow("mac, no version anywhere") << std::optional(MavixClient::mac) << none << none
                                                  << false << QJsonValue("mac") << absent;
        // An empty version is still a given one: it goes out as "" and the configured "1.2 (34)"
        // is not used. The name is ignored beside a known client.
        QTest::newRow("mac, empty version wins")
            << std::optional(MavixClient::mac) << std::optional<QString>("ignored")
            << std::optional<QString>("") << true << QJsonValue("mac") << QJsonValue("");
        // Without a known client the name and version form an object. The configured version is
        // not filled in here, although the lookup offers one.
        QTest::newRow("name only")
            << std::optional<MavixClient>() << std::optional<QString>("Raycast") << none << true
            << QJsonValue(QJsonObject {{"name", "Raycast"}}) << absent;
        // Empty strings stay in the object, because only an absent value leaves out its key.
        QTest::newRow("empty name and version")
            << std::optional<MavixClient>() << std::optional<QString>("")
            << std::optional<QString>("3") << true
            << QJsonValue(QJsonObject {{"name", ""}, {"version", "3"}}) << absent;
        QTest::newRow("version only")
            << std::optional<MavixClient>() << none << std::optional<QString>("3") << true
            << QJsonValue(QJsonObject {{"version", "3"}}) << absent;
        QTest::newRow("nothing") << std::optional<MavixClient>() << none << none << true << absent
                                 << absent;
    }
    void client()
    {
        QFETCH(std::optional<MavixClient>, client);
        QFETCH(std::optional<QString>, name);
        QFETCH(std::optional<QString>, version);
        QFETCH(bool, bundleVersion);
        QFETCH(QJsonValue, sentClient);
        QFETCH(QJsonValue, sentVersion);
        // The flag is captured by value, as the lookup stays installed until cleanup, when the
        // locals of this function are gone.
        MavixConfig::setInfoLookup([bundleVersion] {
            return bundleVersion
                ? QVariantMap {{"CFBundleShortVersionString", "1.2"}, {"CFBundleVersion", "34"}}
                : QVariantMap {};
        });
        SaveRequest request = appSave();
        request.client = client;
        request.clientName = name;
        request.clientVersion = version;
        const QJsonObject body = request.body();
        QCOMPARE(body.value("client"), sentClient);
        QCOMPARE(body.value("client_version"), sentVersion);
    }

    void surface()
    {
        SaveRequest request = appSave();
        // There is no default surface: the key appears only once one is set.
        QVERIFY(!request.body().contains("surface"));
        request.surface = SaveSurface::app;
        QCOMPARE(request.body().value("surface").toString(), "app");
    }

    void rawValues()
    {
        // Raw names must match exactly, including case, and an unknown one gives nullopt.
        QCOMPARE(saveSurfaceFromRaw(u"share-sheet"), std::optional(SaveSurface::shareSheet));
        QCOMPARE(saveSurfaceFromRaw(u"Share-Sheet"), std::optional<SaveSurface>());
        QCOMPARE(mavixClientFromRaw(u"safari-ext"), std::optional(MavixClient::safariExt));
        QCOMPARE(mavixClientFromRaw(u"Mac"), std::optional<MavixClient>());
        for (const SaveSurface surface : allSaveSurfaces())
            QCOMPARE(saveSurfaceFromRaw(rawValue(surface)), std::optional(surface));
        for (const MavixClient client : allMavixClients())
            QCOMPARE(mavixClientFromRaw(rawValue(client)), std::optional(client));
        // The loops above only cover what the lists contain, so a value missing from a list would
        // pass unnoticed. The sizes guard against that and have to change with the enums.
        QCOMPARE(allSaveSurfaces().size(), 8);
        QCOMPARE(allMavixClients().size(), 10);
        QCOMPARE(label(SaveSurface::app), std::optional<QString>());
        QCOMPARE(label(SaveSurface::siri), std::optional<QString>("Siri & Shortcuts"));
        QCOMPARE(label(MavixClient::mac), "Mavix desktop app");
        QCOMPARE(rawValue(MavixClient::import), "import");
    }

    void graphemeCutting()
    {
        // Five code units but three graphemes: each combining accent belongs to the letter before
        // it, so cutting after two must keep four units.
        const QString accented = QString::fromUtf8("e\u0301e\u0301e"); // e + combining acute
        QCOMPARE(graphemeCount(accented), 3);
        QCOMPARE(leftGraphemes(accented, 2), QString::fromUtf8("e\u0301e\u0301"));
        // Asking for more than there is returns the whole text, and asking for none returns an
        // empty one.
        QCOMPARE(leftGraphemes(accented, 9), accented);
        QCOMPARE(leftGraphemes(accented, 0), QString());
    }
};

QTEST_GUILESS_MAIN(TestSaveRequest)
#include "tst_saverequest.moc"
