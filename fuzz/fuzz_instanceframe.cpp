// The message a later start hands the running instance over its local socket: any bytes read
// as an incomplete, oversized or complete frame, and the text of a complete one is read only as
// a link of this application, with no "." or ".." id.
#include "core/pathescaping.h"
#include "fuzzcheck.h"
#include "instance/instanceframe.h"
#include "instance/singleinstance.h"

using namespace mavix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray received = fuzz::bytes(data, size);
    const InstanceFrame frame = InstanceFrame::read(received, SingleInstance::maxMessageBytes);
    if (frame.status != InstanceFrame::Status::complete)
        return 0;
    fuzz::require(frame.size >= 4 && frame.size <= received.size()
                      && frame.size <= 4 + SingleInstance::maxMessageBytes,
                  "a frame lies inside what arrived and inside the limit");
    const InstanceFrame again
        = InstanceFrame::read(InstanceFrame::encode(frame.message), frame.message.size() * 3);
    fuzz::require(again.status == InstanceFrame::Status::complete && again.message == frame.message,
                  "a message reads back from the frame it writes");

    // What the running instance does with the text.
    const std::optional<DeepLink> link = DeepLink::fromURL(
        QUrl(frame.message, QUrl::StrictMode), QUrl(QStringLiteral("https://mavix.app")));
    if (const DeepLink::Item *item = link ? link->as<DeepLink::Item>() : nullptr)
        fuzz::require(!isDotSegment(item->id), "an item id from a message is no dot segment");
    return 0;
}
