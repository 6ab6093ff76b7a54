#pragma once

#include "intentdescription.h"
#include "intentresult.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <exception>
#include <functional>
#include <optional>
#include <variant>

namespace mavix {

// The values given for an intent's parameters, defaults filled in, each checked against its
// type (a link is an absolute URL).
class IntentArguments
{
public:
    void add(const QString &name, const QString &value) { m_values[name].append(value); }
    bool has(const QString &name) const { return m_values.contains(name); }
    // The value as given (the last one when given twice).
    std::optional<QString> text(const QString &name) const;
    QUrl link(const QString &name) const;
    bool flag(const QString &name) const;
    QStringList list(const QString &name) const { return m_values.value(name); }

private:
    QHash<QString, QStringList> m_values;
};

// One intent: its description and what running it does.
struct Intent
{
    IntentDescription description;
    std::function<QCoro::Task<IntentResult>(IntentArguments)> perform;
};

// Every intent of a program and its shortcuts.
struct IntentCatalog
{
    QString appName;
    QList<Intent> intents;
    QList<IntentShortcut> shortcuts;

    const Intent *find(QStringView name) const;
    // How to call the program, then the list.
    QString usageText() const;
    QString listText() const;
    QJsonObject listJson() const;
};

// What "intent" and the words after it ask for.
struct IntentCommand
{
    enum class Kind { usage, list, help, run };

    Kind kind = Kind::run;
    QString intent; // for help and run
    IntentArguments arguments; // for run
    bool json = false;
};

// Reads the words after "intent": "--help", "--list", "<name> --help", or
// "<name> [--param value]…", each with an optional "--json". A text saying what is wrong when
// they fit no intent.
std::variant<IntentCommand, QString> parseIntentCommand(const QStringList &words,
                                                        const IntentCatalog &catalog);

// The help of one intent, as text and as JSON.
QString helpText(const IntentDescription &description);

// What a run printed and how it ended: 0 for a result, 1 for a failure, 2 for a usage error.
struct IntentRun
{
    int exitCode = 0;
    QByteArray output;
    QByteArray error;
};

// Runs the words after "intent" against the catalog. A failure an intent throws is written with
// describeFailure's text; nothing escapes.
QCoro::Task<IntentRun> runIntentCommand(QStringList words, IntentCatalog catalog,
                                        std::function<QString(std::exception_ptr)> describeFailure);

} // namespace mavix
