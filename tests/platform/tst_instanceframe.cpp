#include "instance/instanceframe.h"

#include <QTest>
#include <QtEndian>

using namespace mavix;

namespace {

constexpr qsizetype limit = 16;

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
        QTest::addColumn<qsizetype>("size");
        using S = InstanceFrame::Status;
        QTest::newRow("nothing") << QByteArray() << S::incomplete << QString() << qsizetype(0);
        QTest::newRow("part of the length")
            << QByteArray("\0\0", 2) << S::incomplete << QString() << qsizetype(0);
        QTest::newRow("part of the text")
            << header(5) + "mav" << S::incomplete << QString() << qsizetype(0);
        QTest::newRow("empty message") << header(0) << S::complete << QString() << qsizetype(4);
        QTest::newRow("whole frame")
            << header(5) + "mavix" << S::complete << QStringLiteral("mavix") << qsizetype(9);
        QTest::newRow("bytes after the frame stay")
            << header(2) + "ab" + header(1) << S::complete << QStringLiteral("ab") << qsizetype(6);
        QTest::newRow("at the limit") << header(limit) + QByteArray(limit, 'x') << S::complete
                                      << QString(limit, u'x') << qsizetype(4 + limit);
        QTest::newRow("past the limit, before its text arrives")
            << header(limit + 1) << S::oversized << QString() << qsizetype(0);
        QTest::newRow("largest length")
            << header(0xffffffff) << S::oversized << QString() << qsizetype(0);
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

    void readsWhatItWrites()
    {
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
