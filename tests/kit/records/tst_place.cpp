#include "records/jsonreader.h"
#include "records/place.h"

#include <QJsonDocument>
#include <QSet>
#include <QTest>

using namespace mavix;

// Lets a Place travel through the QVariant-based test columns. The macro has to stand outside any
// namespace and before the first use of the type as a column.
Q_DECLARE_METATYPE(mavix::Place)

namespace {

// Shared by the import and the import folder rows: the folder can stand in for its import just
// because both carry this same ID.
const QString importID = QStringLiteral("01J0ABCDEFGHJKMNPQRSTVWXYZ");

Place view(const ViewID &id)
{
    return Place::view(id);
}

// The sidebar order of the stepping examples: home, everything, list A, topic T, trash.
const QList<Place> sidebarOrder = {Place::home(), Place::everything(), view(ViewID::list("A")),
                                   view(ViewID::topic("T")), view(ViewID::trash())};

} // namespace

class TestPlace : public QObject
{
    Q_OBJECT

private slots:
    void stepping_data()
    {
        QTest::addColumn<QList<Place>>("order");
        QTest::addColumn<Place>("from");
        QTest::addColumn<qint64>("by");
        QTest::addColumn<Place>("expected");

        // Positions 0, 1 and 2 in the wrapping rows below.
        const QList<Place> top = {Place::home(), Place::everything(), view(ViewID::recent())};
        QTest::newRow("forward wraps to the first")
            << top << view(ViewID::recent()) << 1LL << Place::home();
        QTest::newRow("backward wraps to the last")
            << top << Place::home() << -1LL << view(ViewID::recent());
        // From position 1, two steps give 3, and 3 modulo 3 is 0, which is home.
        QTest::newRow("two steps wrap") << top << Place::everything() << 2LL << Place::home();
        // In C++ -7 % 3 is -1, which is no valid index. It has to be brought up by 3 to reach
        // position 2, the recent view.
        QTest::newRow("many laps") << top << Place::home() << -7LL << view(ViewID::recent());
        QTest::newRow("zero stays") << top << Place::everything() << 0LL << Place::everything();
        // The largest qint64 leaves 1 when divided by 3, so the step from position 0 lands on
        // position 1. The step must keep its full 64 bits for this.
        QTest::newRow("huge step")
            << top << Place::home() << std::numeric_limits<qint64>::max() << Place::everything();

        const QList<Place> withImport
            = {Place::home(), view(ViewID::imported(importID)), view(ViewID::trash())};
        // The folder isn't in the order, so its import at position 1 counts as the start: one step
        // forward is trash, one back is home.
        const Place importFolder = view(ViewID::importFolder(importID, "Bookmarks/News"));
        QTest::newRow("import folder steps from its import")
            << withImport << importFolder << 1LL << view(ViewID::trash());
        QTest::newRow("import folder steps back from its import")
            << withImport << importFolder << -1LL << Place::home();

        // List B is absent but belongs after list A and before topic T, so a step goes to one of
        // these neighbours.
        const Place listB = view(ViewID::list("B"));
        QTest::newRow("missing list forward")
            << sidebarOrder << listB << 1LL << view(ViewID::topic("T"));
        QTest::newRow("missing list backward")
            << sidebarOrder << listB << -1LL << view(ViewID::list("A"));
        // For an absent view only the direction counts: a step of 3 still goes to the next
        // neighbour, topic T.
        QTest::newRow("missing list, step size ignored")
            << sidebarOrder << listB << 3LL << view(ViewID::topic("T"));
        // A site ranks between topics and trash, so its neighbours here are topic T and trash.
        const Place site = view(ViewID::site("example.com"));
        QTest::newRow("missing site forward")
            << sidebarOrder << site << 1LL << view(ViewID::trash());
        QTest::newRow("missing site backward")
            << sidebarOrder << site << -1LL << view(ViewID::topic("T"));
        // The archive ranks after trash, the last entry, so forward has to wrap to home.
        const Place archived = view(ViewID::archived());
        QTest::newRow("missing archive forward wraps")
            << sidebarOrder << archived << 1LL << Place::home();
        QTest::newRow("missing archive backward")
            << sidebarOrder << archived << -1LL << view(ViewID::trash());
        // A zero step from an absent view counts as backward. The folder falls between everything
        // and list A, so zero gives everything and +1 gives list A.
        QTest::newRow("missing folder backward at zero step")
            << sidebarOrder << view(ViewID::folder("F")) << 0LL << Place::everything();
        QTest::newRow("missing user folder before every list")
            << sidebarOrder << view(ViewID::folder("F")) << 1LL << view(ViewID::list("A"));

        // Settings isn't in this order and counts as position 0: +1 gives everything, -1 wraps to
        // trash. The plan place does the same, so +2 gives list A.
        QTest::newRow("settings forward")
            << sidebarOrder << Place::settings() << 1LL << Place::everything();
        QTest::newRow("settings backward")
            << sidebarOrder << Place::settings() << -1LL << view(ViewID::trash());
        QTest::newRow("plan as if first")
            << sidebarOrder << Place::plan() << 2LL << view(ViewID::list("A"));
        // Once settings is in the order its real position 1 counts, and +1 reaches the plan. Taken
        // as position 0, it would have stepped onto itself.
        const QList<Place> withSettings = {Place::home(), Place::settings(), Place::plan()};
        QTest::newRow("settings in the order")
            << withSettings << Place::settings() << 1LL << Place::plan();
    }
    void stepping()
    {
        QFETCH(QList<Place>, order);
        QFETCH(Place, from);
        QFETCH(qint64, by);
        QFETCH(Place, expected);
        QCOMPARE(PlaceStepper::step(from, by, order), expected);
    }

    // With no entries there is nowhere to go, and a remainder by the order's length would divide
    // by zero, so every kind of start tried here must give no value.
    void emptyOrderGivesNothing()
    {
        for (const Place &from : {Place::home(), Place::settings(), view(ViewID::list("A"))}) {
            for (qint64 by : {-1, 0, 1})
                QCOMPARE(PlaceStepper::step(from, by, {}), std::nullopt);
        }
    }

    void fixedTitles_data()
    {
        QTest::addColumn<Place>("place");
        QTest::addColumn<QString>("title");
        QTest::newRow("home") << Place::home() << "Home";
        QTest::newRow("settings") << Place::settings() << "Settings";
        QTest::newRow("plan") << Place::plan() << "Plan";
        QTest::newRow("fixed view") << view(ViewID::recent()) << "Recently added";
        // The null string marks "no fixed title": this row expects a list view to have none.
        QTest::newRow("list view") << view(ViewID::list("A")) << QString();
    }
    void fixedTitles()
    {
        QFETCH(Place, place);
        QFETCH(QString, title);
        QCOMPARE(place.fixedTitle().value_or(QString()), title);
        // QString equality treats null and empty alike, so the comparison above can't tell a
        // missing title from an empty one. This one can.
        QCOMPARE(place.fixedTitle().has_value(), !title.isNull());
    }

    void equalityAndHashing()
    {
        // Everything has a shorthand of its own but is an ordinary view place, so both ways of
        // making it must be equal.
        QCOMPARE(Place::everything(), view(ViewID::everything()));
        QVERIFY(Place::home() != Place::everything());
        QVERIFY(view(ViewID::list("a")) != view(ViewID::list("b")));
        // Five places go in and list "a" is there twice, so four remain. That needs equal places
        // to have equal hashes.
        const QSet<Place> places {Place::home(), Place::plan(), view(ViewID::list("a")),
                                  view(ViewID::list("a")), Place::settings()};
        QCOMPARE(places.size(), 4);
        QCOMPARE(Place::home().viewID(), std::nullopt);
        QCOMPARE(view(ViewID::list("a")).viewID(), ViewID::list("a"));
    }

    // A place is an object with one key, the case name. A payload sits under "_0", so a folder
    // view nests the same shape twice.
    void json_data()
    {
        QTest::addColumn<Place>("place");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("home") << Place::home() << QByteArray(R"({"home":{}})");
        QTest::newRow("settings") << Place::settings() << QByteArray(R"({"settings":{}})");
        QTest::newRow("plan") << Place::plan() << QByteArray(R"({"plan":{}})");
        QTest::newRow("view") << view(ViewID::folder("F1"))
                              << QByteArray(R"({"view":{"_0":{"folder":{"_0":"F1"}}}})");
    }
    void json()
    {
        QFETCH(Place, place);
        QFETCH(QByteArray, json);
        const QJsonObject object = QJsonDocument::fromJson(json).object();
        QCOMPARE(place.toJson(), object);
        // Decoding what was written must give an equal place, so a change to one direction alone
        // fails here.
        QCOMPARE(Place::decode(object), place);
    }

    void jsonDecodingErrors_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        const QString keyCount = QStringLiteral("Invalid number of keys found, expected one.");
        QTest::newRow("two places") << QByteArray(R"({"home":{},"plan":{}})") << keyCount;
        // Everything is a view and not a key at this level. The object has one key but no known
        // one, and that gives the key count message.
        QTest::newRow("no place") << QByteArray(R"({"everything":{}})") << keyCount;
        QTest::newRow("view without payload")
            << QByteArray(R"({"view":{}})") << QStringLiteral("view._0 is missing");
        // An error inside the payload carries its path in front, so the message tells which level
        // had two cases.
        QTest::newRow("view with two cases")
            << QByteArray(R"({"view":{"_0":{"recent":{},"trash":{}}}})")
            << QStringLiteral("view._0 ") + keyCount;
    }
    void jsonDecodingErrors()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        try {
            Place::decode(QJsonDocument::fromJson(json).object());
            // Reached when decoding didn't throw; it records the failure and leaves the slot. An
            // exception of another type isn't caught below and fails the test as well.
            QFAIL("decoded");
        } catch (const DecodingError &error) {
            QCOMPARE(QString::fromUtf8(error.what()), message);
        }
    }
};

QTEST_GUILESS_MAIN(TestPlace)
#include "tst_place.moc"
