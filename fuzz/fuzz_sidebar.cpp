// The sidebar answer (GET /api/sidebar) and the folder tree (GET /api/folders, an array).
#include "fuzzcheck.h"
#include "records/folder.h"
#include "records/sidebar.h"

using namespace mavix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto document = fuzz::json(fuzz::bytes(data, size));
    if (!document)
        return 0;
    if (const auto sidebar = fuzz::decoded([&] { return Sidebar::decode(*document); }))
        fuzz::requireRoundTrip(*sidebar, "a sidebar reads back from its JSON");
    // Both steps, taking the document as an array and decoding its folders, run inside decoded(),
    // so a DecodingError from either is a refusal.
    const auto folders = fuzz::decoded([&] {
        return JsonReader::decodeArray(JsonReader::toArray(*document, QString()), QString(),
                                       &Folder::decode);
    });
    if (folders) {
        for (const Folder &folder : *folders)
            fuzz::requireRoundTrip(folder, "a folder tree reads back from its JSON");
        // The decoded list counts top-level folders only, while flattening also reaches nested
        // ones: two folders, one with a single child, flatten to 3 entries, and 3 >= 2 holds.
        const QList<FolderAtDepth> flat = Folder::flatten(*folders);
        fuzz::require(flat.size() >= folders->size(), "flattening keeps every folder");
    }
    return 0;
}
