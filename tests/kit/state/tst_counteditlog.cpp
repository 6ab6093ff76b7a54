/*
 * Drives a CountEditLog through short text scripts and compares its answers and final counters
 * with a table of expected values. run() turns a script into calls on the log, keeping the tokens
 * and marks it hands out under the names used in the script, so that edits and loads can overlap
 * and finish in any order. Each table row starts from a new log; the answers are compared first,
 * then the epoch, pending and edit counts that the script left behind.
 */
#include "state/counteditlog.h"

#include <QHash>
#include <QTest>

using namespace mavix;

namespace {

// Runs a script of steps on a fresh log and writes down every answer:
//   "edit:x"  began() for edit x           "ok:x" / "fail:x"  ended() for edit x
//   "load:y"  refreshBegan() for load y    "shown:y"          refreshApplied() for load y
//   "noted"   noted()
// Answers: "none", "reverse", "stale" for ended(); "raced", "clean" for refreshApplied().
QStringList run(CountEditLog &log, const QString &script)
{
    // Tokens and marks stay in the maps after use, so a script may end the same edit twice, as
    // "edit:a ok:a ok:a fail:a" does. Repeating "edit:x" replaces the earlier token.
    QHash<QString, CountEditLog::Token> tokens;
    QHash<QString, CountEditLog::RefreshMark> marks;
    QStringList answers;
    for (const QString &step : script.split(' ', Qt::SkipEmptyParts)) {
        const QString verb = step.section(':', 0, 0);
        const QString name = step.section(':', 1);
        if (verb == "edit") {
            tokens.insert(name, log.began());
        } else if (verb == "ok" || verb == "fail") {
            // An empty optional means nothing to roll back and is written as "none", so the test
            // for it must come before the dereference below.
            const auto rollback = log.ended(tokens.value(name), verb == "fail");
            answers.append(!rollback                                          ? "none"
                               : *rollback == CountEditLog::Rollback::reverse ? "reverse"
                                                                              : "stale");
        } else if (verb == "load") {
            marks.insert(name, log.refreshBegan());
        } else if (verb == "shown") {
            answers.append(log.refreshApplied(marks.value(name)) ? "raced" : "clean");
        } else if (verb == "noted") {
            log.noted();
        } else {
            // Aborts the whole run, so a mistyped verb can't pass as a step that did nothing.
            qFatal("unknown step");
        }
    }
    return answers;
}

} // namespace

class TestCountEditLog : public QObject
{
    Q_OBJECT

private slots:
    void script_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("answers");
        // The counter columns are qint64, so the rows write their numbers with LL: Qt Test checks
        // the type of each value against its column, and a plain int would not match.
        QTest::addColumn<qint64>("epoch");
        QTest::addColumn<qint64>("pending");
        QTest::addColumn<qint64>("edits");

        QTest::newRow("a load on a fresh log")
            << "load:1 shown:1" << QStringList {"clean"} << 1LL << 0LL << 0LL;
        QTest::newRow("an edit begun during a load, ended before it")
            << "load:1 edit:a ok:a shown:1" << QStringList {"none", "raced"} << 1LL << 0LL << 1LL;
        QTest::newRow("a load begun while an edit is pending")
            << "edit:a load:1 shown:1 ok:a" << QStringList {"raced", "none"} << 1LL << 0LL << 1LL;
        // The edit is over when the load is shown and the edit count is 1 at both ends of the
        // load. What makes it raced is that the edit was still pending when the load began.
        QTest::newRow("a load begun while an edit is pending, shown after it ended")
            << "edit:a load:1 ok:a shown:1" << QStringList {"none", "raced"} << 1LL << 0LL << 1LL;
        QTest::newRow("a load after an edit ended")
            << "edit:a ok:a load:1 shown:1" << QStringList {"none", "clean"} << 1LL << 0LL << 1LL;
        // The edit count is 2 for one edit: beginning it adds one and its failure adds another.
        // The load was shown before the edit began, so the answer is still "reverse".
        QTest::newRow("a failed edit with no load since it began")
            << "load:1 shown:1 edit:a fail:a" << QStringList {"clean", "reverse"} << 1LL << 0LL
            << 2LL;
        QTest::newRow("a failed edit after a load was shown")
            << "edit:a load:1 shown:1 fail:a" << QStringList {"raced", "stale"} << 1LL << 0LL
            << 2LL;
        // A load that has begun but isn't shown leaves the epoch alone, hence "reverse". The edit
        // count then went from 0 to 2 during the load, hence "raced".
        QTest::newRow("a failed edit while a load runs, then the load")
            << "load:1 edit:a fail:a shown:1" << QStringList {"reverse", "raced"} << 1LL << 0LL
            << 2LL;
        QTest::newRow("a successful edit leaves edits and epoch")
            << "edit:a ok:a" << QStringList {"none"} << 0LL << 0LL << 1LL;
        QTest::newRow("ending with nothing pending stays at 0")
            << "edit:a ok:a ok:a fail:a" << QStringList {"none", "none", "reverse"} << 0LL << 0LL
            << 2LL;
        QTest::newRow("a noted change during a load")
            << "load:1 noted shown:1" << QStringList {"raced"} << 1LL << 0LL << 1LL;
        QTest::newRow("a noted change before a load")
            << "noted load:1 shown:1" << QStringList {"clean"} << 1LL << 0LL << 1LL;
        // Both edits begin at epoch 0. Showing load 1 makes it 1, so b fails as stale; load 2
        // begins with a still pending and is raced, making the epoch 2. The last failure of a is
        // stale too, and pending stays at 0. Edits: two begun plus two failed gives 4.
        QTest::newRow("overlapping edits across two loads")
            << "edit:a load:1 edit:b shown:1 fail:b load:2 ok:a shown:2 fail:a"
            << QStringList {"raced", "stale", "none", "raced", "stale"} << 2LL << 0LL << 4LL;
        // Load 2 begins at edit count 1 and finds it unchanged, so it is clean. Load 1 began at 0
        // and is raced. Both raise the epoch, whatever their order.
        QTest::newRow("an older load shown after a newer one")
            << "load:1 edit:a ok:a load:2 shown:2 shown:1" << QStringList {"none", "clean", "raced"}
            << 2LL << 0LL << 1LL;
    }

    void script()
    {
        QFETCH(QString, script);
        CountEditLog log;
        // The script has to run before the counters are read, as they are checked in the state it
        // leaves.
        QTEST(run(log, script), "answers");
        QTEST(log.epoch(), "epoch");
        QTEST(log.pending(), "pending");
        QTEST(log.edits(), "edits");
    }
};

QTEST_GUILESS_MAIN(TestCountEditLog)
#include "tst_counteditlog.moc"
