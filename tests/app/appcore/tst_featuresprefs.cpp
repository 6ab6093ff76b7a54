// The features card's preferences: what is remembered, what is written, and when readers hear.

#include "countingsettings.h"

#include "appcore/featuresprefs.h"
#include "core/settings.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace mavix;

using mavix::test::CountingSettings;

// Two observers watch the preferences: a signal spy for what readers hear, and settings that count
// writes per key for what is stored. The two differ on purpose in some cases below.
class TestFeaturesPrefs : public QObject
{
    Q_OBJECT

private slots:
    // The second "share" neither moves the entry nor adds one, so three calls give two signals and
    // two writes, in the order of first dismissal.
    void dismissingTwiceKeepsOneAndWritesOnce()
    {
        CountingSettings settings;
        FeaturesPrefs prefs(settings);
        QSignalSpy changed(&prefs, &FeaturesPrefs::dismissedChanged);
        prefs.dismiss("share");
        prefs.dismiss("keys");
        prefs.dismiss("share");
        QCOMPARE(prefs.dismissed(), QStringList({"share", "keys"}));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(settings.writes.value(FeaturesPrefs::dismissedKey), 2);
        QCOMPARE(settings.stringList(FeaturesPrefs::dismissedKey),
                 std::optional(QStringList({"share", "keys"})));
    }

    // Each call writes, but the signal follows a change of value only. False at the start equals
    // the default: one write, no signal. Two calls with true then bring the writes to 3 and the
    // signals to 1.
    void collapsingTheSameWayWritesButTellsNobody()
    {
        CountingSettings settings;
        FeaturesPrefs prefs(settings);
        QSignalSpy changed(&prefs, &FeaturesPrefs::collapsedChanged);
        prefs.setCollapsed(false);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(settings.writes.value(FeaturesPrefs::collapsedKey), 1);
        prefs.setCollapsed(true);
        prefs.setCollapsed(true);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(settings.writes.value(FeaturesPrefs::collapsedKey), 3);
    }

    // A settings file gives everything back as text after a restart.
    void choicesReadBackFromTheSettingsFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("mavix.conf");
        {
            // The first settings and preferences are destroyed at the end of this block, so the
            // second pair can know the choices from the file alone.
            FileSettings settings(path);
            FeaturesPrefs prefs(settings);
            prefs.dismiss("menubar");
            prefs.setCollapsed(true);
        }
        FileSettings settings(path);
        FeaturesPrefs prefs(settings);
        QCOMPARE(prefs.dismissed(), QStringList {"menubar"});
        QVERIFY(prefs.collapsed());
    }

    // Reset removes the keys instead of storing defaults, and tells readers about both values. A
    // second reset finds nothing dismissed and so stays silent about it.
    void resetRemovesBothKeys()
    {
        MemorySettings settings;
        {
            FeaturesPrefs prefs(settings);
            prefs.dismiss("spotlight");
            prefs.setCollapsed(true);
            QSignalSpy dismissed(&prefs, &FeaturesPrefs::dismissedChanged);
            QSignalSpy collapsed(&prefs, &FeaturesPrefs::collapsedChanged);
            prefs.reset();
            QCOMPARE(dismissed.count(), 1);
            QCOMPARE(collapsed.count(), 1);
            prefs.reset();
            QCOMPARE(dismissed.count(), 1);
        }
        QVERIFY(!settings.contains(FeaturesPrefs::dismissedKey));
        QVERIFY(!settings.contains(FeaturesPrefs::collapsedKey));
        FeaturesPrefs fresh(settings);
        QVERIFY(fresh.dismissed().isEmpty());
        QVERIFY(!fresh.collapsed());
    }

    // Covers text that is not JSON, and JSON of the wrong kind: "[1,2]" parses as a list but holds
    // no strings, and 7.5 is not a yes or no. Both fall back to the defaults.
    void unreadableValuesReadAsNothing_data()
    {
        QTest::addColumn<QVariant>("dismissed");
        QTest::addColumn<QVariant>("collapsed");
        QTest::newRow("not JSON") << QVariant("share") << QVariant("maybe");
        QTest::newRow("numbers in the list") << QVariant("[1,2]") << QVariant(7.5);
    }
    void unreadableValuesReadAsNothing()
    {
        QFETCH(QVariant, dismissed);
        QFETCH(QVariant, collapsed);
        MemorySettings settings;
        // Stored directly, before the preferences exist, so that they meet the bad values when
        // they first read.
        settings.setValue(FeaturesPrefs::dismissedKey, dismissed);
        settings.setValue(FeaturesPrefs::collapsedKey, collapsed);
        FeaturesPrefs prefs(settings);
        QVERIFY(prefs.dismissed().isEmpty());
        QVERIFY(!prefs.collapsed());
    }
};

QTEST_GUILESS_MAIN(TestFeaturesPrefs)
#include "tst_featuresprefs.moc"
