#include "instanceforwarder.h"

#include "instance/instanceframe.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QStandardPaths>

namespace mavix::InstanceForwarder {

namespace {

const QString applicationName = QStringLiteral("mavix");

} // namespace

Delivery deliver(const QString &message, const QString &socketPath,
                 std::chrono::milliseconds timeout, const ActivationToken &token)
{
    // A message near the limit goes without its token rather than not at all.
    QByteArray frame = InstanceFrame::encode(message, token);
    if (frame.size() > InstanceFrame::headerSize + SingleInstance::maxMessageBytes)
        frame = InstanceFrame::encode(message);
    InstanceDelivery delivery(frame, socketPath, timeout);
    QEventLoop loop;
    QObject::connect(&delivery, &InstanceDelivery::finished, &loop, &QEventLoop::quit);
    delivery.start();
    // Nothing to connect to ends the delivery within start().
    if (!delivery.outcome())
        loop.exec();
    return delivery.outcome().value_or(Delivery::noAnswer);
}

QString applicationProgram()
{
    const QString beside
        = QCoreApplication::applicationDirPath() + QLatin1Char('/') + applicationName;
    if (!QCoreApplication::applicationDirPath().isEmpty() && QFileInfo(beside).isExecutable())
        return beside;
    return QStandardPaths::findExecutable(applicationName);
}

} // namespace mavix::InstanceForwarder
