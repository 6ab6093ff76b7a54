/*
 * Captures the messages of one Qt logging category for a test. The constructor swaps in handle()
 * as the global message handler and makes the object current; handle() is static, so it reaches
 * the object through s_current. Messages of other categories go on to the earlier handler, which
 * the destructor puts back.
 */
#pragma once

#include <QStringList>
#include <QtGlobal>

#include <cstring>

// Collects the lines written to the insights log while it lives (other messages pass on).
class IssueLog
{
public:
    IssueLog()
        : m_previous(qInstallMessageHandler(&IssueLog::handle))
    {
        s_current = this;
    }
    ~IssueLog()
    {
        // The earlier handler returns before s_current is cleared; the other way round, handle()
        // would drop messages that arrive in between.
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    IssueLog(const IssueLog &) = delete;
    IssueLog &operator=(const IssueLog &) = delete;

    // The issue texts, without the "Insights decode issue: " prefix.
    QStringList issues() const
    {
        QStringList texts;
        for (const QString &line : m_lines)
            texts.append(line.mid(qsizetype(std::strlen(prefix))));
        return texts;
    }
    const QStringList &lines() const { return m_lines; }
    QList<QtMsgType> types;

    static constexpr const char *prefix = "Insights decode issue: ";

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (s_current && context.category
            && std::strcmp(context.category, "codes.brenz.mavix.insights") == 0) {
            s_current->m_lines.append(text);
            s_current->types.append(type);
            return;
        }
        if (s_current && s_current->m_previous)
            s_current->m_previous(type, context, text);
    }

    QtMessageHandler m_previous;
    QStringList m_lines;
    static inline IssueLog *s_current = nullptr;
};
