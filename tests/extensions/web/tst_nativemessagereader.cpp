/*
 * Checks how a byte stream of length-prefixed messages is cut back into whole messages. Tests hand
 * bytes to append() and call next() until it stops returning a message, then look at what came
 * out, what is still held and what was refused. The reader keeps unfinished bytes and a refusal
 * between calls, so each run of a test makes a new reader.
 */
#include "web/nativemessagereader.h"

#include <QSysInfo>
#include <QTest>

#include <cstdint>
#include <cstring>

using namespace mavix;
using Status = NativeMessageReader::Status;

namespace {

// Copies the length as it lies in memory, so in this machine's byte order. Used where
// encodeNativeMessage() would not do: a header without its full body, or a length over the limit.
QByteArray header(std::uint32_t length)
{
    QByteArray bytes(4, Qt::Uninitialized);
    std::memcpy(bytes.data(), &length, 4);
    return bytes;
}

// Feeds stream in pieces of chunkSize bytes and takes every whole message as soon as it is in.
QList<QByteArray> readInChunks(const QByteArray &stream, qsizetype chunkSize,
                               NativeMessageReader &reader)
{
    QList<QByteArray> messages;
    for (qsizetype at = 0; at < stream.size(); at += chunkSize) {
        // The last piece may be shorter, as sliced() needs a range inside the view. The first
        // three messages make 38 bytes, so in pieces of 3 the last one starts at 36 and has 2
        // bytes.
        reader.append(QByteArrayView(stream).sliced(at, qMin(chunkSize, stream.size() - at)));
        // One piece can complete several messages, so next() is repeated until it has no more to
        // give.
        for (auto next = reader.next(); next.status == Status::message; next = reader.next())
            messages.append(next.message);
    }
    return messages;
}

} // namespace

class TestNativeMessageReader : public QObject
{
    Q_OBJECT

private slots:
    void messagesComeOutWholeAndInOrder_data()
    {
        QTest::addColumn<QList<QByteArray>>("messages");
        QTest::addColumn<qsizetype>("chunkSize");
        const QList<QByteArray> three {"{\"type\":\"status\"}", "{}", "[1,2,3]"};
        QTest::newRow("all at once") << three << qsizetype(1 << 16);
        QTest::newRow("byte by byte") << three << qsizetype(1);
        // The frames start at bytes 0, 21 and 27, so a piece ends after the third byte of each
        // header.
        QTest::newRow("pieces that split headers") << three << qsizetype(3);
        // A length of zero is a whole message with an empty body, not a sign that more is needed.
        QTest::newRow("empty message") << QList<QByteArray> {"", "{}"} << qsizetype(2);
        QTest::newRow("largest allowed")
            << QList<QByteArray> {QByteArray(NativeMessageReader::maxMessageSize, 'x'), "{}"}
            << qsizetype(1 << 20);
    }
    void messagesComeOutWholeAndInOrder()
    {
        QFETCH(QList<QByteArray>, messages);
        QFETCH(qsizetype, chunkSize);
        QByteArray stream;
        for (const QByteArray &message : messages)
            stream += encodeNativeMessage(message);

        NativeMessageReader reader;
        QCOMPARE(readInChunks(stream, chunkSize, reader), messages);
        QVERIFY(!reader.hasPartialMessage());
        QCOMPARE(reader.next().status, Status::needMore);
    }

    void unfinishedMessageIsHeldBack_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<bool>("partial");
        QTest::newRow("nothing") << QByteArray() << false;
        QTest::newRow("part of a header") << header(5).left(3) << true;
        // A complete header still counts as partial while its body is owed.
        QTest::newRow("header alone") << header(5) << true;
        QTest::newRow("body cut short") << header(5) + "{\"a\"" << true;
        QTest::newRow("whole message taken") << header(2) + "{}" << false;
    }
    void unfinishedMessageIsHeldBack()
    {
        QFETCH(QByteArray, stream);
        QFETCH(bool, partial);
        NativeMessageReader reader;
        reader.append(stream);
        while (reader.next().status == Status::message) { }
        QCOMPARE(reader.hasPartialMessage(), partial);
    }

    void oversizedLengthIsRefusedFromItsHeader_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<std::uint32_t>("length");
        QTest::newRow("one byte over") << QByteArray() << NativeMessageReader::maxMessageSize + 1;
        QTest::newRow("largest length") << QByteArray() << std::uint32_t(0xffffffff);
        QTest::newRow("after a good message")
            << encodeNativeMessage("{}") << NativeMessageReader::maxMessageSize + 1;
    }
    void oversizedLengthIsRefusedFromItsHeader()
    {
        QFETCH(QByteArray, before);
        QFETCH(std::uint32_t, length);
        NativeMessageReader reader;
        reader.append(before + header(length));
        if (!before.isEmpty())
            QCOMPARE(reader.next().message, QByteArray("{}"));
        const NativeMessageReader::Result refused = reader.next();
        QCOMPARE(refused.status, Status::oversized);
        // No body byte has been given yet, so the length comes from the header alone.
        QCOMPARE(refused.declaredLength, length);
        // The stream stays refused whatever follows.
        reader.append(QByteArray(64, 'x'));
        QCOMPARE(reader.next().status, Status::oversized);
    }

    void lengthIsInThisMachinesByteOrder()
    {
        // The size of 6 is passed because the literals hold zero bytes, where a plain C string
        // would end.
        const QByteArray frame = encodeNativeMessage("{}");
        const QByteArray expected = QSysInfo::ByteOrder == QSysInfo::LittleEndian
            ? QByteArray("\x02\x00\x00\x00{}", 6)
            : QByteArray("\x00\x00\x00\x02{}", 6);
        QCOMPARE(frame, expected);
    }
};

QTEST_GUILESS_MAIN(TestNativeMessageReader)
#include "tst_nativemessagereader.moc"
