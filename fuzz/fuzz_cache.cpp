// The cache's file read: any bytes in an entry's file read as some JSON or as nothing stored,
// and what reads stores and reads again unchanged.
#include "client/cache.h"
#include "fuzzcheck.h"
#include "records/browseresponse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace mavix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Writes sync to disk; in memory (where there is such a folder) that costs nothing.
    static const QTemporaryDir base(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                        ? QStringLiteral("/dev/shm/mavix-fuzz-XXXXXX")
                                        : QDir::tempPath() + QStringLiteral("/mavix-fuzz-XXXXXX"));
    static const Cache cache(base.path());
    const QString key = Cache::viewKey(u"list:fuzz");

    QFile file(*cache.filePath(key));
    fuzz::require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the entry is writable");
    file.write(reinterpret_cast<const char *>(data), qsizetype(size));
    file.close();

    const std::optional<QJsonValue> stored = cache.read(key);
    (void)cache.read(key, [](const QJsonValue &json) { return BrowseResponse::decode(json); });
    if (!stored)
        return 0;
    fuzz::require(stored->isObject() || stored->isArray(), "an entry is an object or an array");
    cache.write(*stored, key);
    fuzz::require(cache.read(key) == stored, "an entry stores and reads again unchanged");
    return 0;
}
