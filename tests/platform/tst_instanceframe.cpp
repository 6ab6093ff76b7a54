/*
 * Checks the byte frames that carry a message and an optional activation token. A frame is a
 * four-byte big-endian length followed by that many bytes: the message in UTF-8, then token
 * fields, with a zero byte before each. The tests build frames by hand to try partial, oversized
 * and damaged input on read(), and then pass the output of encode() back to read().
 */
#include "instance/instanceframe.h"

#include <QTest>
#include <QtEndian>

using namespace mavix;

namespace {

// Small, so the rows at and just past the limit stay short. It bounds the bytes after the length,
// not the whole frame.
constexpr qsizetype limit = 16;

// The length counts what follows it and leaves out its own four bytes.
QByteArray header(quint32 length)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(length, bytes.data());
    return bytes;
}

} // namespace

class TestInstanceFrame : public QObject
{
    Q_OBJECT

private slots:
    void readsWhatArrived_data()
    {
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<InstanceFrame::Status>("status");
        QTest::addColumn<QString>("message");
        // How many bytes the frame takes from the front of the input; 0 while it is incomplete or
        // when it is oversized.
        QTest::addColumn<qsizetype>("size");
        using S = InstanceFrame::Status;
        QTest::newRow("nothing") << QByteArray() << S::incomplete << QString() << qsizetype(0);
        // The size is given because a C string would end at the first zero byte and the row would
        // be empty.
        QTest::newRow("part of the length")
            << QByteArray("\0\0", 2) << S::incomplete << QString() << qsizetype(0);
        QTest::newRow("part of the text")
            << header(5) + "mav" << S::incomplete << QString() << qsizetype(0);
        QTest::newRow("empty message") << header(0) << S::complete << QString() << qsizetype(4);
        QTest::newRow("whole frame")
            << header(5) + "mavix" << S::complete << QStringLiteral("mavix") << qsizetype(9);
        // Two bytes of text make a frame of 4 + 2 = 6; the four bytes of the next length are left
        // for a later read.
        QTest::newRow("bytes after the frame stay")
            << header(2) + "ab" + header(1) << S::complete << QStringLiteral("ab") << qsizetype(6);
        QTest::newRow("at the limit") << header(limit) + QByteArray(limit, 'x') << S::complete
                                      << QString(limit, u'x') << qsizetype(4 + limit);
        // The length alone, 17 against a limit of 16, is enough to refuse the frame, so a reader
        // needn't gather the text first.
        QTest::newRow("past the limit, before its text arrives")
            << header(limit + 1) << S::oversized << QString() << qsizetype(0);
        // In 32-bit arithmetic 4 + 0xffffffff wraps round to 3, which would look like a tiny
        // frame; the length has to be refused before such a sum.
        QTest::newRow("largest length")
            << header(0xffffffff) << S::oversized << QString() << qsizetype(0);
        // The size counts received bytes, 4 + 2. Working it out from the message would give 8, as
        // the replacement character takes three bytes in UTF-8.
        QTest::newRow("invalid utf-8 reads as a replacement")
            << header(2) + "a\xff" << S::complete << QStringLiteral("a\uFFFD") << qsizetype(6);
    }
    void readsWhatArrived()
    {
        QFETCH(QByteArray, received);
        QFETCH(InstanceFrame::Status, status);
        QFETCH(QString, message);
        QFETCH(qsizetype, size);
        const InstanceFrame frame = InstanceFrame::read(received, limit);
        QCOMPARE(frame.status, status);
        QCOMPARE(frame.message, message);
        QCOMPARE(frame.size, size);
    }

    void readsTheToken_data()
    {
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<ActivationToken>("token");
        // The zero byte is added as a byte array, since a literal that began with it would count
        // as empty text.
        const auto field = [](const char *text) {
            return QByteArray(1, '\0') + text;
        };
        QTest::newRow("none") << QByteArray() << ActivationToken {};
        QTest::newRow("every field")
            << field("xdg-activation-token=a") + field("startup-id=b") + field("timestamp=7")
            << ActivationToken {QStringLiteral("a"), QStringLiteral("b"), 7};
        QTest::newRow("unknown fields are skipped") << field("later=x")
                + field("startup-id=b") << ActivationToken {{}, QStringLiteral("b"), {}};
        QTest::newRow("a field without a value")
            << field("startup-id") + field("startup-id=") << ActivationToken {};
        QTest::newRow("control characters drop the field")
            << field("xdg-activation-token=a\x01b") << ActivationToken {};
        QTest::newRow("a space drops the field") << field("startup-id=a b") << ActivationToken {};
        // One character past the longest value: the field is dropped, not cut to fit.
        QTest::newRow("past the longest")
            << field("startup-id=") + QByteArray(InstanceFrame::maxTokenLength + 1, 'x')
            << ActivationToken {};
        QTest::newRow("a timestamp that is no number")
            << field("timestamp=-1") << ActivationToken {};
    }
    void readsTheToken()
    {
        QFETCH(QByteArray, fields);
        QFETCH(ActivationToken, token);
        // The fields follow the message directly, and their first zero byte ends it, so the
        // message must come back without them.
        const QByteArray payload = "mavix://item/x" + fields;
        const InstanceFrame frame
            = InstanceFrame::read(header(quint32(payload.size())) + payload, 4096);
        QCOMPARE(frame.status, InstanceFrame::Status::complete);
        QCOMPARE(frame.message, QStringLiteral("mavix://item/x"));
        QCOMPARE(frame.token, token);
    }

    void writesOnlyTokenValuesItCanRead()
    {
        // The value with a space is lost by itself; the fields around it survive the round trip.
        const ActivationToken token {QStringLiteral("wl-1"), QStringLiteral("bad id"), 42};
        const InstanceFrame frame
            = InstanceFrame::read(InstanceFrame::encode(QString(), token), 4096);
        QCOMPARE(frame.message, QString());
        QCOMPARE(frame.token, (ActivationToken {QStringLiteral("wl-1"), {}, 42}));
    }

    void readsWhatItWrites()
    {
        // 23 UTF-16 units but 26 bytes in UTF-8, so a length counted in characters would cut the
        // text short. The "%20" must come back as it is, not decoded.
        const QString message = QStringLiteral("mavix://item/a%20b \u00e9 \U0001F600");
        const QByteArray bytes = InstanceFrame::encode(message);
        const InstanceFrame frame = InstanceFrame::read(bytes, 1024);
        QCOMPARE(frame.status, InstanceFrame::Status::complete);
        QCOMPARE(frame.message, message);
        QCOMPARE(frame.size, bytes.size());
    }
};

QTEST_GUILESS_MAIN(TestInstanceFrame)
#include "tst_instanceframe.moc"
