/*
 * Checks the JSON cache on disk by writing entries into temporary folders, reading them back and
 * looking at the files that are left. Values go in under a key, the key is turned into a file
 * name, and they come out as JSON, as a decoded value or as raw bytes; a read that cannot deliver
 * gives an empty optional. Around that path the tests cover file permissions, a write that runs
 * out of space, clearing, and keys that try to leave the folder. CacheOwner stores its record in
 * the same cache, which is why clearing removes the owner along with the entries.
 */
#include "client/cache.h"
#include "client/cacheowner.h"
#include "core/mavixconfig.h"
#include "records/jsonreader.h"

#include "filesizelimit.h"
#include "scopedenvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace mavix;

namespace {

// Shaped like a page of results. The id tells entries apart, save_count is the key whose spelling
// is checked on disk, and the offset of 0 is read back through a decoder below.
QJsonObject page(const QString &id)
{
    return QJsonObject {{"items", QJsonArray {QJsonObject {{"id", id}, {"save_count", 2}}}},
                        {"total", 1},
                        {"offset", 0},
                        {"limit", 50}};
}

// Hidden files are included so that a leftover temporary file would be noticed. The paths are
// relative to the root, and sorted because QDirIterator promises no order, so they can be compared
// with fixed names.
QStringList filesBelow(const QString &root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(root).relativeFilePath(it.next()));
    files.sort();
    return files;
}

} // namespace

// The caches here are const and still write and clear: those calls change the folder on disk, not
// the object.
class TestCache : public QObject
{
    Q_OBJECT

private slots:
    void writtenValueReadsBack()
    {
        QTemporaryDir root;
        const Cache cache(root.path());
        QCOMPARE(cache.dir(), root.path() + "/MavixCache");
        cache.write(page("i1"), Cache::viewKey(u"everything"));
        // The key is spelled out here to pin down what viewKey makes of "everything". The root
        // passed in is not the cache folder itself; MavixCache is added below it.
        QCOMPARE(cache.read("view-everything"), QJsonValue(page("i1")));

        QFile file(root.path() + "/MavixCache/view-everything.json");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains(R"("save_count":2)")); // compact, keys as written
    }

    // The cache holds the user's library: the folder and every file are the user's alone,
    // also when an older build left the folder open and after everything was cleared.
    void folderAndFilesAreTheUsersAlone_data()
    {
        QTest::addColumn<bool>("olderFolder");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("new folder") << false << false;
        QTest::newRow("folder of an older build") << true << false;
        QTest::newRow("after clearing") << false << true;
    }
    void folderAndFilesAreTheUsersAlone()
    {
        QFETCH(bool, olderFolder);
        QFETCH(bool, cleared);
        QTemporaryDir root;
        const QString dir = root.path() + "/MavixCache";
        if (olderFolder) {
            QVERIFY(QDir().mkpath(dir));
            // Qt's permission digits stand for owner, user, group and other, so 0x7755 lets group
            // and others list and enter the folder. The cache has to take that away from a folder
            // that already exists.
            QVERIFY(QFile::setPermissions(dir, QFileDevice::Permissions(0x7755)));
        }
        const Cache cache(root.path());
        // Clearing comes before the writes, so the permissions checked below are those of entries
        // written into an emptied cache.
        if (cleared)
            cache.clearAll();
        cache.write(page("i1"), Cache::viewKey(u"everything"));
        cache.write(page("i2"), Cache::widgetKey);

        // Qt also reports separate bits for the current user. They are in neither mask, so the
        // comparisons below ignore them.
        const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // The folder needs the owner's execute bit, without which nothing in it can be opened; the
        // files below must not have it.
        QCOMPARE(QFileInfo(dir).permissions() & (owner | QFileDevice::ExeOwner | others),
                 owner | QFileDevice::ExeOwner);
        for (const QString &name : filesBelow(dir))
            QCOMPARE(QFileInfo(dir + '/' + name).permissions()
                         & (owner | QFileDevice::ExeOwner | others),
                     owner);
        // With no files the loop above would pass without checking anything, so the count makes
        // sure both entries were seen.
        QCOMPARE(filesBelow(dir).size(), 2);
    }

    void laterWriteReplacesEntry()
    {
        QTemporaryDir root;
        const Cache cache(root.path());
        cache.write(page("old"), "k");
        // The second value is an array where the first was an object. Nothing of the first may
        // remain, and there is still just one file.
        cache.write(QJsonArray {1, 2}, "k");
        QCOMPARE(cache.read("k"), QJsonValue(QJsonArray {1, 2}));
        QCOMPARE(filesBelow(cache.dir()), QStringList {"k.json"});
    }

    // A full disk: the entry written before stays whole, and no part of the new one is left.
    void writeThatDoesNotFitKeepsTheOldEntry()
    {
        QTemporaryDir root;
        const Cache cache(root.path());
        const auto bigPage = [](const QString &id) {
            QJsonObject value = page(id);
            // The padding alone is 32 * 1024 = 32768 bytes, well over the limit of 8 * 1024 = 8192
            // set below, so the second write cannot fit.
            value.insert("padding", QString(32 * 1024, QLatin1Char('x')));
            return value;
        };
        cache.write(bigPage("old"), "k");
        {
            // The object lives only for this block, around the one write that has to fail. The old
            // entry is just as large and must be written before it.
            const test::FileSizeLimit fullDisk(8 * 1024);
            QVERIFY(fullDisk.isSet());
            cache.write(bigPage("new"), "k");
        }
        QCOMPARE(cache.read("k"), QJsonValue(bigPage("old")));
        // A half-written temporary file would show up here as a second name.
        QCOMPARE(filesBelow(cache.dir()), QStringList {"k.json"});
    }

    void missingAndClearedKeysReadNothing()
    {
        QTemporaryDir root;
        const Cache cache(root.path());
        QVERIFY(!cache.read("never").has_value());
        cache.write(page("i1"), "a");
        cache.write(page("i2"), Cache::widgetKey);
        cache.clearAll();
        QVERIFY(!cache.read("a").has_value());
        // Written through widgetKey and read by its literal name, which pins the key down as well.
        QVERIFY(!cache.read("widget-recent").has_value());
        // Clearing removes the entries but leaves the folder standing, ready for the next write.
        QVERIFY(QFileInfo(cache.dir()).isDir());
        QVERIFY(filesBelow(cache.dir()).isEmpty());
    }

    void undecodableEntryReadsNothingAndStays()
    {
        QTemporaryDir root;
        const Cache cache(root.path());
        cache.write(page("i1"), "k");
        const auto wrongShape = [](const QJsonValue &json) {
            return JsonReader(json).string(u"title"); // throws: no "title"
        };
        // The decoder's exception does not leave read; it becomes an empty result. The file is
        // kept, because the entry may be fine for another decoder, as the next read shows.
        QVERIFY(!cache.read("k", wrongShape).has_value());
        QVERIFY(QFile::exists(cache.dir() + "/k.json"));
        const auto offset = [](const QJsonValue &json) {
            return JsonReader(json).integer(u"offset");
        };
        // The stored offset is 0, so this also shows that a decoded zero is a value and not taken
        // for a missing entry.
        QCOMPARE(cache.read("k", offset), std::optional<qint64>(0));

        QFile broken(cache.dir() + "/broken.json");
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("{\"items\": [");
        broken.close();
        // The text breaks off in the middle of the list, so it is no JSON and gives nothing even
        // without a decoder.
        QVERIFY(!cache.read("broken").has_value());
    }

    // The bytes route hands over the file as stored and leaves the judging to the decoder, which
    // may throw as the JSON route's does.
    void entryBytesReadAsStored()
    {
        QTemporaryDir root;
        const Cache cache(root.path());
        cache.write(page("i1"), "view-list:L1");
        const QByteArray written = QJsonDocument(page("i1")).toJson(QJsonDocument::Compact);
        QCOMPARE(cache.readBytes("view-list:L1"), std::optional(written));
        QCOMPARE(cache.readBytes("view-list:L1", &parseJson),
                 std::optional(QJsonValue(page("i1"))));

        QFile broken(cache.dir() + "/broken.json");
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("{\"items\": [");
        broken.close();
        // The same broken text that read turns into nothing is handed out unchanged here. Only the
        // decoder in the next line rejects it, and the file survives that too.
        QCOMPARE(cache.readBytes("broken"), std::optional(QByteArray("{\"items\": [")));
        QVERIFY(!cache.readBytes("broken", &parseJson).has_value()); // parseJson throws
        QVERIFY(QFile::exists(broken.fileName()));

        QVERIFY(!cache.readBytes("never").has_value());
        QVERIFY(!cache.readBytes("never", &parseJson).has_value());
        QVERIFY(!cache.readBytes(QString("a") + QChar(u'\0')).has_value());
    }

    void scalarValuesAreNotStored()
    {
        QTemporaryDir root;
        const Cache cache(root.path());
        // The top level of a QJsonDocument is an object or an array, and a bare 3 is neither. The
        // write leaves no file behind, not even an empty one.
        cache.write(QJsonValue(3), "n");
        QVERIFY(!cache.read("n").has_value());
        QVERIFY(filesBelow(cache.dir()).isEmpty());
    }

    // The rows add up to three rules: a colon becomes an underscore, a slash becomes %2F, and a
    // percent sign becomes %25 only in a key that also has a slash. So "view-q:50%" keeps its
    // percent sign.
    void fileNames_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("file");
        QTest::newRow("everything") << "view-everything"
                                    << "view-everything.json";
        QTest::newRow("list") << "view-list:L1"
                              << "view-list_L1.json";
        QTest::newRow("colons and underscores") << "a:b_c:"
                                                << "a_b_c_.json";
        QTest::newRow("percent without slash") << "view-q:50%"
                                               << "view-q_50%.json";
        // With the ending added, ".." turns into "...json", which is an ordinary file name and no
        // longer the parent folder.
        QTest::newRow("dots") << ".."
                              << "...json";
        QTest::newRow("widget") << "widget-recent"
                                << "widget-recent.json";
        QTest::newRow("import folder") << "view-importFolder:I1/Travel/Maps"
                                       << "view-importFolder_I1%2FTravel%2FMaps.json";
        // The percent sign is escaped before the slash: a%2F/b becomes a%252F/b and then
        // a%252F%2Fb. In the other order the percent sign of the new %2F would be escaped again.
        QTest::newRow("slash and percent") << "view-x:a%2F/b"
                                           << "view-x_a%252F%2Fb.json";
        QTest::newRow("climbing out") << "../../etc/passwd"
                                      << "..%2F..%2Fetc%2Fpasswd.json";
        QTest::newRow("absolute") << "/tmp/x"
                                  << "%2Ftmp%2Fx.json";
    }
    void fileNames()
    {
        QFETCH(QString, key);
        QFETCH(QString, file);
        QCOMPARE(Cache::fileName(key), std::optional<QString>(file));
    }

    void colonAndUnderscoreNameTheSameFile()
    {
        QTemporaryDir root;
        const Cache cache(root.path());
        // Both spellings lead to view-list_L1.json. Keys that differ only in a colon and an
        // underscore share one entry and overwrite each other, which matters when new kinds of
        // keys are added.
        cache.write(page("i1"), "view-list:L1");
        QCOMPARE(cache.read("view-list_L1"), QJsonValue(page("i1")));
    }

    // Keys come from ids of the service and of links: none may name a file outside the folder.
    void everyKeyStaysInTheFolder_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("import folder") << "view-importFolder:I1/Travel/Maps";
        QTest::newRow("parent") << "..";
        QTest::newRow("climbing out") << "../../outside";
        QTest::newRow("climbing inside a key") << "view-x:a/../../../outside";
        QTest::newRow("absolute") << "/tmp/outside";
        QTest::newRow("backslashes") << "..\\..\\outside";
    }
    void everyKeyStaysInTheFolder()
    {
        QFETCH(QString, key);
        QTemporaryDir root;
        // The extra level keeps an escape visible: from group/MavixCache, a key such as
        // "../../outside" would land directly in the temporary root, which is the folder searched
        // below.
        const Cache cache(root.path() + "/group");
        cache.write(page("i1"), key);
        QCOMPARE(cache.read(key), QJsonValue(page("i1"))); // warm starts work for these keys too
        const QStringList files = filesBelow(root.path());
        QCOMPARE(files.size(), 1);
        // "group/MavixCache/" is 17 characters long, so mid(17) is the bare file name, and a slash
        // in it would mean a subfolder.
        QVERIFY2(files.first().startsWith("group/MavixCache/")
                     && !files.first().mid(17).contains('/'),
                 qPrintable(files.first()));
    }

    void keyWithNulStoresNothing()
    {
        QTemporaryDir root;
        const Cache cache(root.path());
        // System calls end a file name at the first NUL, so this key would come out as "a" and
        // could meet another entry. The key is refused as a whole instead of being cut short.
        const QString key = QStringLiteral("a") + QChar(u'\0') + "b";
        cache.write(page("i1"), key);
        QVERIFY(!cache.read(key).has_value());
        QVERIFY(filesBelow(root.path()).isEmpty());
    }

    // A sign-in claims the copy: it stays for the account that wrote it and is emptied for any
    // other, and for a copy whose owner cannot be told.
    void ownerKeepsOnlyItsOwnCopy_data()
    {
        QTest::addColumn<std::optional<QJsonValue>>("recorded");
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("emptied");
        const QJsonValue ann
            = CacheOwner::of(QUrl("https://mavix.example"), "ann@example.com").toJson();
        QTest::newRow("the same account") << std::optional(ann) << "https://mavix.example"
                                          << "ann@example.com" << false;
        QTest::newRow("another address") << std::optional(ann) << "https://mavix.example"
                                         << "bo@example.com" << true;
        // Addresses are compared with their case. A doubtful match counts as another account,
        // which costs a refill but never shows one account's copy to another.
        QTest::newRow("the address in other case") << std::optional(ann) << "https://mavix.example"
                                                   << "Ann@example.com" << true;
        QTest::newRow("another service") << std::optional(ann) << "http://127.0.0.1:8080"
                                         << "ann@example.com" << true;
        QTest::newRow("no owner recorded") << std::optional<QJsonValue>() << "https://mavix.example"
                                           << "ann@example.com" << true;
        // The record has an email but no service, so it does not decode as an owner, and a
        // matching address alone does not save the copy.
        QTest::newRow("an unreadable owner")
            << std::optional<QJsonValue>(QJsonObject {{"email", "ann@example.com"}})
            << "https://mavix.example"
            << "ann@example.com" << true;
    }
    void ownerKeepsOnlyItsOwnCopy()
    {
        QFETCH(std::optional<QJsonValue>, recorded);
        QFETCH(QString, origin);
        QFETCH(QString, email);
        QFETCH(bool, emptied);
        QTemporaryDir root;
        const Cache cache(root.path());
        cache.write(page("i1"), Cache::viewKey(u"everything"));
        cache.write(page("i1"), Cache::widgetKey);
        // The owner's record is an ordinary entry of the same cache, written before the claim
        // reads it.
        if (recorded)
            cache.write(*recorded, CacheOwner::key);

        const CacheOwner owner = CacheOwner::of(QUrl(origin), email);
        QCOMPARE(owner.claim(cache), emptied);
        QCOMPARE(cache.read("view-everything").has_value(), !emptied);
        QCOMPARE(cache.read(Cache::widgetKey).has_value(), !emptied);
        // The claimant is on record whether or not the copy was emptied. As clearing also removes
        // the record, a claim has to write it after emptying the cache, not before.
        QCOMPARE(CacheOwner::read(cache), std::optional(owner));
        // Emptying the cache forgets the owner with the copy.
        cache.clearAll();
        QCOMPARE(CacheOwner::read(cache), std::nullopt);
    }

    void defaultFolderIsInTheAppGroup()
    {
        QTemporaryDir home;
        // The variable is set only while the constructor runs. dir() still gives the temporary
        // path afterwards, so the folder is settled at construction and not looked up again.
        const Cache cache = [&home] {
            const test::ScopedEnvironment caches("XDG_CACHE_HOME", home.path().toUtf8());
            return Cache();
        }();
        QCOMPARE(cache.dir(), home.path() + "/" + MavixConfig::appGroup() + "/MavixCache");
        // Nothing has been written yet, so the constructor itself made the folder.
        QVERIFY(QFileInfo(cache.dir()).isDir());
    }

    void unwritableFolderFailsQuietly()
    {
        // No folder can be created under /proc, not even by root, so this fails in the same way
        // whoever runs the test. Writing, reading and clearing must all get through it without an
        // exception.
        const Cache cache(QStringLiteral("/proc/mavix-cannot-exist"));
        cache.write(page("i1"), "k");
        QVERIFY(!cache.read("k").has_value());
        cache.clearAll();
    }
};

QTEST_GUILESS_MAIN(TestCache)
#include "tst_cache.moc"
