// The smaller answers: the account (GET /api/me), a save's result, the devices list, the
// sign-in verification and the saves that brought an item in.
#include "client/devicerecords.h"
#include "fuzzcheck.h"
#include "records/me.h"
#include "records/receivedsave.h"
#include "records/saveresult.h"

using namespace mavix;

// One document is tried as each record in turn. The attempts are independent: a DecodingError in
// one gives none for that record, and the next still runs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto document = fuzz::json(fuzz::bytes(data, size));
    if (!document)
        return 0;
    if (const auto me = fuzz::decoded([&] { return Me::decode(*document); }))
        fuzz::requireRoundTrip(*me, "the account reads back from its JSON");
    if (const auto saved = fuzz::decoded([&] { return SaveResult::decode(*document); }))
        fuzz::requireRoundTrip(*saved, "a save's result reads back from its JSON");
    if (const auto received = fuzz::decoded([&] { return ReceivedSave::decode(*document); }))
        fuzz::requireRoundTrip(*received, "a received save reads back from its JSON");
    // The answer itself is not written back; its devices are checked one by one.
    if (const auto devices = fuzz::decoded([&] { return DevicesResponse::decode(*document); })) {
        for (const DeviceSummary &device : devices->devices)
            fuzz::requireRoundTrip(device, "a device reads back from its JSON");
    }
    // Only decode() runs inside decoded(). SignInDevice::from() is called outside it, so an
    // exception there, even a DecodingError, escapes the target and counts as a crash. Its result
    // is not checked.
    if (const auto verify = fuzz::decoded([&] { return VerifyResponse::decode(*document); }))
        (void)SignInDevice::from(*verify);
    return 0;
}
