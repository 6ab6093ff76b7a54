#pragma once

#include <QLoggingCategory>
#include <QString>

#include <utility>

namespace mavix {

// The insights log: category "codes.brenz.mavix.insights". Decode issues are written to it at
// the critical (error) level.
Q_DECLARE_LOGGING_CATEGORY(lcInsights)

// Issues met while decoding the insights answers. A malformed part of an answer costs only that
// part; each such loss is one issue, logged (path only, never the value) and counted into the
// innermost counting scope of the current thread.
namespace InsightsIssues {

// "<path> has the wrong type"
QString wrongType(const QString &path);
// "dropped malformed <typeName> at <path>"
QString droppedElement(const QString &typeName, const QString &path);

// Logs "Insights decode issue: <text>" and counts it into the current scope, if any. Outside
// any scope the issue is logged only.
void reportIssue(const QString &text);

// One counting scope. Opening it hides the enclosing scope; closing it adds its count to the
// enclosing one; destroying it without closing (the body threw) leaves the enclosing count as it
// was. Either way the thread's slot is restored to what it held before.
class IssueScope
{
public:
    IssueScope();
    ~IssueScope();
    IssueScope(const IssueScope &) = delete;
    IssueScope &operator=(const IssueScope &) = delete;

    qint64 count() const { return m_count; }
    void add() { ++m_count; }
    // Hands the count on to the enclosing scope and returns it.
    qint64 close();

private:
    IssueScope *m_enclosing;
    qint64 m_count = 0;
    bool m_closed = false;
};

// Runs body in a fresh scope and returns the number of issues reported while it ran. An
// exception from body passes through and counts nothing into the enclosing scope.
template<typename Body>
qint64 withIssueCount(Body &&body)
{
    IssueScope scope;
    std::forward<Body>(body)();
    return scope.close();
}

} // namespace InsightsIssues

} // namespace mavix
