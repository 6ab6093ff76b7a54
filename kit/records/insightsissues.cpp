#include "insightsissues.h"

namespace mavix {

Q_LOGGING_CATEGORY(lcInsights, "codes.brenz.mavix.insights")

namespace InsightsIssues {

namespace {

// The innermost open scope of this thread; scopes live on the stack of the decoding call.
thread_local IssueScope *currentScope = nullptr;

} // namespace

QString wrongType(const QString &path)
{
    return path + QStringLiteral(" has the wrong type");
}

QString droppedElement(const QString &typeName, const QString &path)
{
    return QStringLiteral("dropped malformed ") + typeName + QStringLiteral(" at ") + path;
}

void reportIssue(const QString &text)
{
    qCCritical(lcInsights).noquote() << QStringLiteral("Insights decode issue: ") + text;
    if (currentScope)
        currentScope->add();
}

IssueScope::IssueScope()
    : m_enclosing(currentScope)
{
    currentScope = this;
}

IssueScope::~IssueScope()
{
    currentScope = m_enclosing;
}

qint64 IssueScope::close()
{
    if (!m_closed && m_enclosing)
        m_enclosing->m_count += m_count;
    m_closed = true;
    return m_count;
}

} // namespace InsightsIssues

} // namespace mavix
