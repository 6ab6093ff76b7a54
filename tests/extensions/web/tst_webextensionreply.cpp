/*
 * Checks how replies are turned into JSON that stays within a size limit. Replies that fit are
 * unchanged, a long error text is shortened, and a reply too long for another reason is replaced
 * by a fixed error. Results are parsed back, so a cut that broke the JSON would show.
 */
#include "web/webextensionreply.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace mavix;

namespace {

// Stops the whole run on bad JSON, as QVERIFY cannot return from a function that has a result.
QJsonObject parse(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("reply is not JSON: %s", qPrintable(error.errorString()));
    return document.object();
}

} // namespace

class TestWebExtensionReply : public QObject
{
    Q_OBJECT

private slots:
    void smallRepliesAreSentAsTheyAre()
    {
        const QJsonObject reply {{"ok", true}, {"item_id", "i1"}, {"new", false}};
        QCOMPARE(parse(WebExtensionReply::encode(reply)), reply);
    }

    // The service's error text is passed on, so it decides the reply's length.
    void longErrorTextIsCutToFit_data()
    {
        QTest::addColumn<QString>("piece");
        QTest::newRow("plain letters") << QString("a");
        // In JSON these two characters take eight bytes, so counting characters is not enough.
        QTest::newRow("characters written as escapes") << QString("\x01\"");
        QTest::newRow("characters of four UTF-8 bytes") << QString::fromUtf8("\xF0\x9F\x93\x9A");
        QTest::newRow("mixed") << QString::fromUtf8("b\xC3\xA9\n\xF0\x9F\x93\x9A");
    }
    void longErrorTextIsCutToFit()
    {
        QFETCH(QString, piece);
        // About twice the limit in UTF-16 units for every piece, whatever its length.
        const QString text = piece.repeated(2 * WebExtensionReply::maxSize / piece.size());
        QJsonObject reply = WebExtensionReply::signedOut();
        reply.insert("error", text);

        const QByteArray json = WebExtensionReply::encode(reply);
        QVERIFY2(json.size() <= WebExtensionReply::maxSize, QByteArray::number(json.size()));
        // The cut may waste at most 15 bytes.
        QVERIFY(json.size() > WebExtensionReply::maxSize - 16);
        const QJsonObject sent = parse(json);
        QCOMPARE(sent.value("signedOut"), QJsonValue(true));
        const QString cut = sent.value("error").toString();
        QVERIFY(cut.endsWith(QChar(0x2026)));
        QVERIFY(text.startsWith(cut.chopped(1)));
        // A cut must not split a surrogate pair.
        QVERIFY(!cut.chopped(1).back().isHighSurrogate());
    }

    void otherOversizedRepliesBecomeAnError()
    {
        // The long part is an ID, not error text, so it is not shortened.
        const QJsonObject reply {
            {"ok", true}, {"item_id", QString(WebExtensionReply::maxSize, 'i')}, {"new", true}};
        QCOMPARE(parse(WebExtensionReply::encode(reply)),
                 WebExtensionReply::error(WebExtensionReply::replyTooLargeText));
    }
};

QTEST_GUILESS_MAIN(TestWebExtensionReply)
#include "tst_webextensionreply.moc"
