#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

namespace mavix {

class DesktopSearch;

// One match as the runner interface sends it: "(sssida{sv})".
struct RunnerMatch
{
    QString id;
    QString text;
    QString iconName;
    int type = 0; // how sure the match is; see RunnerAdaptor
    double relevance = 0;
    QVariantMap properties; // "subtext": the line under the text

    bool operator==(const RunnerMatch &) const = default;
};

// One action offered on matches: "(sss)".
struct RunnerAction
{
    QString id;
    QString text;
    QString iconName;
};

QDBusArgument &operator<<(QDBusArgument &argument, const RunnerMatch &match);
const QDBusArgument &operator>>(const QDBusArgument &argument, RunnerMatch &match);
QDBusArgument &operator<<(QDBusArgument &argument, const RunnerAction &action);
const QDBusArgument &operator>>(const QDBusArgument &argument, RunnerAction &action);

// The runner interface ("org.kde.krunner1") over DesktopSearch. A match shows the title with the
// site under it; running it opens the item. It offers no extra actions.
class RunnerAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.krunner1")

public:
    // The runner's match type for a "possible" match: listed, never run on its own.
    static constexpr int possibleMatch = 30;

    explicit RunnerAdaptor(DesktopSearch *search);

public slots:
    QList<mavix::RunnerAction> Actions();
    QList<mavix::RunnerMatch> Match(const QString &query);
    void Run(const QString &matchId, const QString &actionId);
    // Called before Run with the token that lets the window it raises come forward.
    void SetActivationToken(const QString &token);

private:
    DesktopSearch *m_search;
};

} // namespace mavix

Q_DECLARE_METATYPE(mavix::RunnerMatch)
Q_DECLARE_METATYPE(mavix::RunnerAction)
