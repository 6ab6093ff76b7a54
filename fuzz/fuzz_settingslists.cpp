// Lists of text kept in the settings as JSON array text, and the other typed reads of a stored
// text (a settings file gives every value back as text). A list that reads stores and reads
// again unchanged.
#include "core/settings.h"
#include "fuzzcheck.h"

using namespace mavix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString key = QStringLiteral("mavix.fuzz");
    MemorySettings settings;
    settings.setString(key, QString::fromUtf8(fuzz::bytes(data, size)));
    (void)settings.boolean(key);
    (void)settings.integer(key);
    (void)settings.number(key);
    const std::optional<QStringList> list = settings.stringList(key);
    if (!list)
        return 0;
    MemorySettings again;
    again.setStringList(key, *list);
    fuzz::require(again.stringList(key) == list, "a list stores and reads again unchanged");
    return 0;
}
