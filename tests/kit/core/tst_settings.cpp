/*
 * Runs the typed getters and setters of Settings against both the in-memory and the file-backed
 * store, then tests the file format itself. Tests with a "kind" column run once per store through
 * make(), so the two must behave alike. A getter returns nullopt for a key that is absent or of
 * the wrong type, which keeps an absent list apart from an empty one. The file tests write or copy
 * files in a temporary folder and read them through a new FileSettings.
 */
#include "core/settings.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace mavix;

class TestSettings : public QObject
{
    Q_OBJECT

private:
    // Deleted with its contents when the test object is destroyed.
    QTemporaryDir m_dir;
    // Counts up for make() and writeFile() together, so no file name comes back. A reused path
    // could show values from an earlier test.
    int m_files = 0;

    // Gives an empty store owned by the caller. Any kind other than "memory" means a file.
    std::unique_ptr<Settings> make(const QString &kind)
    {
        if (kind == QLatin1String("memory"))
            return std::make_unique<MemorySettings>();
        return std::make_unique<FileSettings>(m_dir.filePath(QString::number(++m_files)));
    }

    // Shared by the _data functions, so that each of those tests runs once for each store.
    void addKinds()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("memory") << "memory";
        QTest::newRow("file") << "file";
    }

    // A settings file as another run of the program left it.
    QString writeFile(const QByteArray &text)
    {
        const QString path = m_dir.filePath("written" + QString::number(++m_files) + ".conf");
        QFile file(path);
        // A short write counts as failure too. qFatal is used because QVERIFY returns without a
        // value and so cannot stand in a function that returns one.
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("cannot write the settings file");
        // The QFile closes as the function returns, so the text is on disk before a FileSettings
        // opens the path.
        return path;
    }

private slots:
    // When this fails, QTest skips all the other tests, which have nowhere to put their files.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // The user's file where docs/settings.md says it is.
    void theUsersFileIsMavixIniInTheConfigFolder()
    {
        const QString config
            = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        // Only the name is read; nothing is written to the user's own file.
        QCOMPARE(FileSettings().fileName(), config + QStringLiteral("/mavix/mavix.ini"));
    }

    void roundTrips_data() { addKinds(); }
    void roundTrips()
    {
        QFETCH(QString, kind);
        const std::unique_ptr<Settings> settings = make(kind);
        settings->setString("mavix.mode", "full");
        settings->setBoolean("mavix.preview", false);
        // This is 2^53 + 1, which a double cannot hold: a detour through one would give back
        // 9007199254740992.
        settings->setInteger("mavix.billing.heldDismissed", 9007199254740993LL);
        settings->setNumber("mavix.sidebarWidth", 240.5);
        // An empty list is a stored value and must come back as an empty list, not as nullopt.
        settings->setStringList("mavix.side.open", {});
        settings->setStringList("mavix.side.shut", {"topics"});
        // A comma, an empty entry and a quote would all be damaged by simply joining the entries
        // with a separator.
        settings->setStringList("mavix.side.more", {"a, b", "", "c\"d"});

        QCOMPARE(settings->string("mavix.mode"), "full");
        QCOMPARE(settings->boolean("mavix.preview"), false);
        QCOMPARE(settings->integer("mavix.billing.heldDismissed"), 9007199254740993LL);
        QCOMPARE(settings->number("mavix.sidebarWidth"), 240.5);
        QCOMPARE(settings->stringList("mavix.side.open"), QStringList {});
        QCOMPARE(settings->stringList("mavix.side.shut"), QStringList {"topics"});
        QCOMPARE(settings->stringList("mavix.side.more"), (QStringList {"a, b", "", "c\"d"}));
    }

    void absentAndRemoved_data() { addKinds(); }
    void absentAndRemoved()
    {
        QFETCH(QString, kind);
        const std::unique_ptr<Settings> settings = make(kind);
        QVERIFY(!settings->contains("mavix.mode"));
        QCOMPARE(settings->string("mavix.mode"), std::nullopt);
        QCOMPARE(settings->stringList("mavix.side.open"), std::nullopt);

        settings->setString("mavix.mode", "keyword");
        settings->setString("mavix.sort.topic", "newest");
        settings->remove("mavix.mode");
        QVERIFY(!settings->contains("mavix.mode"));
        // QSettings takes an empty key to mean the whole group, so passing it on would also delete
        // mavix.sort.topic.
        settings->remove(""); // not "every key"
        QCOMPARE(settings->string("mavix.sort.topic"), "newest");
        // Storing an invalid QVariant amounts to removing the key.
        settings->setValue("mavix.sort.topic", QVariant());
        QVERIFY(!settings->contains("mavix.sort.topic"));
    }

    void keysAreExact_data() { addKinds(); }
    void keysAreExact()
    {
        QFETCH(QString, kind);
        const std::unique_ptr<Settings> settings = make(kind);
        settings->setString("mavix.sort.view", "a");
        // Differs from the key above only in the case of one letter, yet it must not overwrite it.
        settings->setString("mavix.Sort.view", "b");
        QCOMPARE(settings->string("mavix.sort.view"), "a");
        QCOMPARE(settings->string("mavix.Sort.view"), "b");
        // The start of a longer key is not itself a key, as dots do not form groups here.
        QVERIFY(!settings->contains("mavix.sort"));
    }

    void wrongTypesReadAsAbsent_data() { addKinds(); }
    void wrongTypesReadAsAbsent()
    {
        QFETCH(QString, kind);
        const std::unique_ptr<Settings> settings = make(kind);
        // Values are not converted between types: "yes" is no boolean, 1.5 is not cut to 1, and
        // true reads neither as 1 nor as "true".
        settings->setString("text", "yes");
        settings->setNumber("fraction", 1.5);
        settings->setBoolean("flag", true);
        QCOMPARE(settings->boolean("text"), std::nullopt);
        QCOMPARE(settings->integer("text"), std::nullopt);
        QCOMPARE(settings->number("text"), std::nullopt);
        QCOMPARE(settings->stringList("text"), std::nullopt);
        QCOMPARE(settings->integer("fraction"), std::nullopt);
        QCOMPARE(settings->number("fraction"), 1.5);
        QCOMPARE(settings->integer("flag"), std::nullopt);
        QCOMPARE(settings->string("flag"), std::nullopt);
    }

    // After a restart QSettings gives every value back as text; the typed readers still work.
    void valuesFromAnEarlierRun()
    {
        // QSettings keeps keys without a group under [General]. Lists are stored as JSON text, so
        // once the INI quoting is removed the first one reads ["topics","lists"].
        FileSettings settings(writeFile("[General]\n"
                                        "mavix.preview=true\n"
                                        "mavix.sidebar=false\n"
                                        "mavix.sidebarWidth=240.5\n"
                                        "mavix.billing.heldDismissed=42\n"
                                        "mavix.side.open=\"[\\\"topics\\\",\\\"lists\\\"]\"\n"
                                        "mavix.side.shut=[]\n"
                                        "mavix.mode=full\n"
                                        "mavix.odd=maybe\n"
                                        "mavix.infinite=inf\n"));
        QCOMPARE(settings.boolean("mavix.preview"), true);
        QCOMPARE(settings.boolean("mavix.sidebar"), false);
        QCOMPARE(settings.number("mavix.sidebarWidth"), 240.5);
        QCOMPARE(settings.integer("mavix.billing.heldDismissed"), 42);
        // Whole-number text serves both readers: 42 as an integer and 42.0 as a number.
        QCOMPARE(settings.number("mavix.billing.heldDismissed"), 42.0);
        QCOMPARE(settings.stringList("mavix.side.open"), (QStringList {"topics", "lists"}));
        QCOMPARE(settings.stringList("mavix.side.shut"), QStringList {});
        QCOMPARE(settings.string("mavix.mode"), "full");
        // Text that does not parse reads as absent, just like a value of the wrong type.
        QCOMPARE(settings.boolean("mavix.odd"), std::nullopt);
        // "inf" would parse as a double, but only finite numbers are accepted.
        QCOMPARE(settings.number("mavix.infinite"), std::nullopt);
    }

    // What one run writes, the next run reads back with the same types. (A copy of the file is
    // read, because QSettings keeps a file it has seen in a per-process cache.)
    void writesTheFile()
    {
        const QString path = m_dir.filePath("written.conf");
        {
            FileSettings settings(path);
            settings.setString("mavix.mode", "keyword");
            settings.setBoolean("mavix.preview", true);
            settings.setInteger("mavix.billing.heldDismissed", -3);
            settings.setNumber("mavix.previewFraction", 0.1);
            settings.setStringList("mavix.side.open", {"a, b", "", "c\"d"});
            settings.setStringList("mavix.side.shut", {"topics"});
            settings.setStringList("mavix.side.more", {});
            // QSettings delays its writes; this puts them on disk before the file is read below.
            settings.sync();
            QCOMPARE(settings.fileName(), path);
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // Looks at the raw text, to show that the key and plain text are stored unescaped.
        QVERIFY2(text.contains("mavix.mode=keyword"), text.constData());

        const QString copy = m_dir.filePath("copy.conf");
        QVERIFY(QFile::copy(path, copy));
        FileSettings reopened(copy);
        QCOMPARE(reopened.string("mavix.mode"), "keyword");
        QCOMPARE(reopened.boolean("mavix.preview"), true);
        QCOMPARE(reopened.integer("mavix.billing.heldDismissed"), -3);
        QCOMPARE(reopened.number("mavix.previewFraction"), 0.1);
        QCOMPARE(reopened.stringList("mavix.side.open"), (QStringList {"a, b", "", "c\"d"}));
        QCOMPARE(reopened.stringList("mavix.side.shut"), QStringList {"topics"});
        QCOMPARE(reopened.stringList("mavix.side.more"), QStringList {});
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
