// The sidebar state: seeding once per user, what a toggle flips and writes, and what survives a
// restart.

#include "countingsettings.h"

#include "appcore/sidebarstate.h"
#include "core/settings.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace mavix;
using mavix::test::CountingSettings;

namespace {

using Set = QSet<QString>;

// A set, so comparisons with the state ignore order; the order of the stored list is checked
// separately.
const Set seededShut {QStringLiteral("imports"), QStringLiteral("kinds"), QStringLiteral("sites")};

} // namespace

// Each test makes a SidebarState on top of a settings object, which it reads and, if need be,
// seeds while being constructed. A second state on the same settings plays the part of a restart.
// CountingSettings is used where the number of writes per key matters, FileSettings where the
// values must pass through a real file.
class TestSidebarState : public QObject
{
    Q_OBJECT

private slots:
    void firstLaunchSeedsTheShutSections()
    {
        CountingSettings settings;
        // Constructing the state is enough to seed: the settings below are already filled although
        // nothing was called on it.
        const SidebarState state(settings);
        QCOMPARE(state.shut(), seededShut);
        QCOMPARE(settings.stringList(SidebarState::shutKey),
                 QStringList({"imports", "kinds", "sites"}));
        // There are two markers because the kinds section is seeded separately from the others, as
        // the next test shows.
        QCOMPARE(settings.boolean(SidebarState::shutSeededKey), std::optional(true));
        QCOMPARE(settings.boolean(SidebarState::kindsShutSeededKey), std::optional(true));
        QCOMPARE(state.open(), Set());
        QVERIFY(!state.showMore());
        QVERIFY(!state.showAllTopics());
        QCOMPARE(state.filter(), QString());
    }

    void kindsAreSeededOnceAfterTheFirstMarker()
    {
        CountingSettings settings;
        // Settings with the first marker but not the one for kinds. Only "kinds" may be added to
        // the stored "lists"; imports and sites must not come back, as their seeding counts as
        // done.
        settings.setBoolean(SidebarState::shutSeededKey, true);
        settings.setStringList(SidebarState::shutKey, {QStringLiteral("lists")});
        {
            SidebarState state(settings);
            QCOMPARE(state.shut(), Set({"lists", "kinds"}));
            // Opens the section that was just seeded shut. The state made after this block must
            // respect that choice and not shut it again.
            state.toggle(QStringLiteral("sec:kinds"));
            QCOMPARE(state.shut(), Set({"lists"}));
        }
        const int writes = settings.writes.value(SidebarState::shutKey);
        const SidebarState again(settings);
        QCOMPARE(again.shut(), Set({"lists"}));
        // With both markers set, a further start leaves the stored set alone, without even
        // rewriting the same value.
        QCOMPARE(settings.writes.value(SidebarState::shutKey), writes);
    }

    void sectionTogglesWriteEveryTime()
    {
        CountingSettings settings;
        SidebarState state(settings);
        QSignalSpy changed(&state, &SidebarState::shutChanged);
        // Taken after construction, because seeding has already written this key.
        const int before = settings.writes.value(SidebarState::shutKey);
        state.toggle(QStringLiteral("sec:kinds"));
        QCOMPARE(state.shut(), Set({"imports", "sites"}));
        state.toggle(QStringLiteral("sec:kinds"));
        QCOMPARE(state.shut(), seededShut);
        QCOMPARE(settings.writes.value(SidebarState::shutKey), before + 2);
        QCOMPARE(changed.count(), 2);

        // The bare prefix names the empty section.
        state.toggle(QStringLiteral("sec:"));
        // Taking "sec:" off the key leaves an empty name, which is stored like any other section
        // rather than ignored.
        QVERIFY(state.shut().contains(QString()));
    }

    void storingAnEqualValueWritesButTellsNobody()
    {
        CountingSettings settings;
        SidebarState state(settings);
        QSignalSpy openChanged(&state, &SidebarState::openChanged);
        QSignalSpy moreChanged(&state, &SidebarState::showMoreChanged);
        // Both values equal the current ones. Each is still written once, which also shows that
        // construction writes neither key, but no signal is sent.
        state.setOpen({});
        state.setShowMore(false);
        QCOMPARE(settings.writes.value(SidebarState::openKey), 1);
        QCOMPARE(settings.writes.value(SidebarState::moreKey), 1);
        QCOMPARE(openChanged.count(), 0);
        QCOMPARE(moreChanged.count(), 0);
    }

    // The key decides which part flips: "more" and "topics:all" each have a flag of their own,
    // while caret keys such as "f:F1" go into the open set as they stand.
    void toggles_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<Set>("open");
        QTest::addColumn<bool>("showMore");
        QTest::addColumn<bool>("showAllTopics");

        QTest::newRow("more") << "more" << Set() << true << false;
        QTest::newRow("all topics") << "topics:all" << Set() << false << true;
        QTest::newRow("a folder") << "f:F1" << Set({"f:F1"}) << false << false;
        QTest::newRow("an import") << "imp:I1" << Set({"imp:I1"}) << false << false;
    }

    void toggles()
    {
        QFETCH(QString, key);
        QFETCH(Set, open);
        QFETCH(bool, showMore);
        QFETCH(bool, showAllTopics);
        MemorySettings settings;
        SidebarState state(settings);
        state.toggle(key);
        QCOMPARE(state.open(), open);
        QCOMPARE(state.showMore(), showMore);
        QCOMPARE(state.showAllTopics(), showAllTopics);
        // None of these keys has the "sec:" prefix, so the shut sections must stay as seeded.
        QCOMPARE(state.shut(), seededShut);
        // A second toggle with the same key must undo the first entirely.
        state.toggle(key);
        QCOMPARE(state.open(), Set());
        QVERIFY(!state.showMore());
        QVERIFY(!state.showAllTopics());
    }

    void openGroupsAreWrittenSorted()
    {
        MemorySettings settings;
        SidebarState state(settings);
        state.toggle(QStringLiteral("t:T9"));
        state.toggle(QStringLiteral("f:F2"));
        state.toggle(QStringLiteral("f:F10"));
        // Sorted as text, not by number: "f:F10" comes before "f:F2" because "1" precedes "2".
        QCOMPARE(settings.stringList(SidebarState::openKey),
                 QStringList({"f:F10", "f:F2", "t:T9"}));
    }

    void filterTellsOnlyOfChanges()
    {
        MemorySettings settings;
        SidebarState state(settings);
        QSignalSpy filter(&state, &SidebarState::filterChanged);
        state.setFilter(QStringLiteral("wo"));
        state.setFilter(QStringLiteral("wo"));
        // The second call sets the text already held, so only the first one is announced.
        QCOMPARE(filter.count(), 1);
    }

    // The settings file as the program keeps it: seeded and toggled sets come back after a
    // restart; what is not kept starts afresh.
    void aRestartReadsTheFileBack()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mavix.conf"));
        {
            // The inner block ends the first run: both objects are gone before the file is opened
            // again, so nothing can be carried over in memory. The settings come first because the
            // state works on them.
            FileSettings settings(path);
            SidebarState state(settings);
            state.toggle(QStringLiteral("sec:sites"));
            state.toggle(QStringLiteral("f:F1"));
            state.toggle(QStringLiteral("more"));
            state.toggle(QStringLiteral("topics:all"));
            state.setFilter(QStringLiteral("work"));
            state.carets.insert(SidebarStop::action(QStringLiteral("x")), QStringLiteral("y"));
            // Writes the values out to the file before the second FileSettings reads it.
            settings.sync();
        }
        FileSettings settings(path);
        const SidebarState state(settings);
        // Sites was seeded shut and then toggled open. Its absence shows that the stored set was
        // used and not seeded afresh.
        QCOMPARE(state.shut(), Set({"imports", "kinds"}));
        QCOMPARE(state.open(), Set({"f:F1"}));
        QVERIFY(state.showMore());
        // Showing all topics, the filter and the carets last only as long as the state object.
        QVERIFY(!state.showAllTopics());
        QCOMPARE(state.filter(), QString());
        QVERIFY(state.carets.isEmpty());
    }

    void unreadableSetsReadAsEmpty()
    {
        MemorySettings settings;
        // Each value has the wrong type for its key: text and a number where lists belong, and a
        // word where a yes or no belongs. The text must not be taken for a list with one entry.
        settings.setString(SidebarState::openKey, QStringLiteral("f:F1"));
        settings.setInteger(SidebarState::shutKey, 3);
        // With both markers set no seeding takes place; otherwise the seeded sections would fill
        // the shut set and hide how the bad value was read.
        settings.setBoolean(SidebarState::shutSeededKey, true);
        settings.setBoolean(SidebarState::kindsShutSeededKey, true);
        settings.setString(SidebarState::moreKey, QStringLiteral("maybe"));
        const SidebarState state(settings);
        QCOMPARE(state.open(), Set());
        QCOMPARE(state.shut(), Set());
        QVERIFY(!state.showMore());
    }
};

QTEST_GUILESS_MAIN(TestSidebarState)
#include "tst_sidebarstate.moc"
