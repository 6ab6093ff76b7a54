/*
 * Turns the words of a command line into a run of one intent, or into help, a list or an error
 * text. runIntentCommand() drives it: parseIntentCommand() finds the intent in the catalog,
 * takeValues() gathers values as options are met, and checkValues() adds defaults and checks types
 * once the words are read. The intent's perform function then receives the finished
 * IntentArguments. Helpers report a problem as a returned text, where an empty optional means
 * success. Nothing is printed here; the bytes and the exit code come back in an IntentRun.
 */
#include "intentcommand.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace mavix {

namespace {

const QString optionPrefix = QStringLiteral("--");
const QString jsonOption = QStringLiteral("--json");
const QString helpOption = QStringLiteral("--help");
const QString listOption = QStringLiteral("--list");

bool isOption(const QString &word)
{
    return word.startsWith(optionPrefix);
}

// The options that may come before an intent's name.
bool isLeadingOption(const QString &word)
{
    return word == jsonOption || word == listOption || word == helpOption;
}

// Only these exact lower-case words count. Anything else gives nullopt, which lets takeValues()
// tell a flag's value from a word that merely follows the flag.
std::optional<bool> flagValue(const QString &word)
{
    if (word == QLatin1String("true"))
        return true;
    if (word == QLatin1String("false"))
        return false;
    return std::nullopt;
}

QString optionName(const IntentParameter &parameter)
{
    return optionPrefix + parameter.name;
}

// Takes the value(s) of one parameter from words[i + 1…]; i ends on the last word taken.
std::optional<QString> takeValues(const IntentParameter &parameter,
                                  std::optional<QString> inlineValue, const QStringList &words,
                                  qsizetype &i, IntentArguments &arguments)
{
    const QString option = optionName(parameter);
    if (parameter.type == IntentValueType::flag) {
        // A bare "--pin" is true, "--pin false" takes the next word, and "--pin=yes" is a problem.
        // With "--pin other" the flag is true and "other" stays for the caller, which refuses it
        // as unexpected.
        std::optional<bool> value = inlineValue ? flagValue(*inlineValue) : std::optional(true);
        if (!inlineValue && i + 1 < words.size() && flagValue(words[i + 1]))
            value = flagValue(words[++i]);
        if (!value)
            return option + QStringLiteral(" is true or false.");
        arguments.add(parameter.name, *value ? QStringLiteral("true") : QStringLiteral("false"));
        return std::nullopt;
    }
    // An inline value is one value even for a list of items: after "--ids=a" a following "b" is
    // not taken. Repeating the option adds more, since add() appends.
    if (inlineValue) {
        arguments.add(parameter.name, *inlineValue);
    } else if (parameter.type == IntentValueType::items) {
        // Words are taken up to the next option, so "--ids a b --json" gives a and b. An id that
        // itself starts with "--" has to be given inline. When no word is taken, i still stands on
        // the option, one below first, which is what the test after the loop looks for.
        const qsizetype first = i + 1;
        while (i + 1 < words.size() && !isOption(words[i + 1]))
            arguments.add(parameter.name, words[++i]);
        if (i < first)
            return option + QStringLiteral(" needs at least one ")
                + displayName(IntentValueType::item) + QLatin1Char('.');
    } else if (i + 1 < words.size()) {
        // The next word is the value whatever it looks like, so a text may begin with "--":
        // "--title --json" sets the title to "--json" and does not switch on JSON.
        arguments.add(parameter.name, words[++i]);
    } else {
        return option + QStringLiteral(" needs a ") + displayName(parameter.type)
            + QLatin1Char('.');
    }
    return std::nullopt;
}

// Whether the values given fit the parameter's type; the defaults go in for the missing ones.
std::optional<QString> checkValues(const IntentDescription &description, IntentArguments &arguments)
{
    for (const IntentParameter &parameter : description.parameters) {
        const QString option = optionName(parameter);
        if (!arguments.has(parameter.name)) {
            if (parameter.required)
                return option + QStringLiteral(" is required.");
            // A default goes in as it stands; the checks below look at values from the command
            // line.
            if (parameter.defaultValue)
                arguments.add(parameter.name, *parameter.defaultValue);
            continue;
        }
        // Looks at every value given, not just the last one that text() would return, so a bad
        // link fails the command even when a later one follows it.
        for (const QString &value : arguments.list(parameter.name)) {
            if (parameter.type == IntentValueType::link) {
                // Strict parsing matches IntentArguments::link(), so a value accepted here is
                // parsed there by the same rules. Comparing with the trimmed text refuses space at
                // either end.
                const QUrl url(value, QUrl::StrictMode);
                if (!url.isValid() || url.isRelative() || value.trimmed() != value)
                    return option + QStringLiteral(" must be an absolute URL.");
            }
            // An empty id can arrive as "--id=" or as an empty quoted word, and both count as
            // given, so the required test above does not catch them.
            if ((parameter.type == IntentValueType::item
                 || parameter.type == IntentValueType::items)
                && value.isEmpty())
                return option + QStringLiteral(" needs an item id, not an empty text.");
        }
    }
    return std::nullopt;
}

QString unknownIntent(const QString &name)
{
    return QStringLiteral("There is no intent \"%1\"; \"mavix intent --list\" names them all.")
        .arg(name);
}

// Compact JSON holds no line breaks of its own, so a script can read the whole result as one line.
QByteArray jsonLine(const QJsonObject &json)
{
    return QJsonDocument(json).toJson(QJsonDocument::Compact) + '\n';
}

// Text longer than the width is kept whole, not cut.
QString padded(const QString &text, qsizetype width)
{
    return text.leftJustified(width, QLatin1Char(' '));
}

// The leading space lets the hint be appended straight to the option name. A flag has no hint
// because it can stand alone.
QString valueHint(const IntentParameter &parameter)
{
    switch (parameter.type) {
    case IntentValueType::flag:
        return {};
    case IntentValueType::items:
        return QStringLiteral(" ID…");
    case IntentValueType::item:
        return QStringLiteral(" ID");
    case IntentValueType::link:
        return QStringLiteral(" URL");
    case IntentValueType::text:
        return QStringLiteral(" TEXT");
    }
    return {};
}

} // namespace

// An unknown name yields an empty list from the hash, so a missing value and a name never added
// look the same: nullopt.
std::optional<QString> IntentArguments::text(const QString &name) const
{
    const QStringList values = m_values.value(name);
    if (values.isEmpty())
        return std::nullopt;
    return values.last();
}

// Gives an empty, invalid URL when the value is missing, so an optional link needs has() or
// isValid() before use.
QUrl IntentArguments::link(const QString &name) const
{
    return QUrl(text(name).value_or(QString()), QUrl::StrictMode);
}

// A missing flag is false, because an empty optional never equals "true". takeValues() stores
// flags as "true" or "false", which is why one comparison is enough.
bool IntentArguments::flag(const QString &name) const
{
    return text(name) == QLatin1String("true");
}

// The pointer leads into the intents list, so it holds only while the catalog lives and that list
// is unchanged. Case matters, and the first of two equal names wins.
const Intent *IntentCatalog::find(QStringView name) const
{
    for (const Intent &intent : intents) {
        if (intent.description.name == name)
            return &intent;
    }
    return nullptr;
}

QString IntentCatalog::usageText() const
{
    return QStringLiteral("usage: mavix intent NAME [--OPTION VALUE]... [--json]\n"
                          "       mavix intent NAME --help [--json]\n"
                          "       mavix intent --list [--json]\n"
                          "Runs one of %1's intents from the command line; --json writes the "
                          "result as JSON.\n"
                          "Exit status: 0 for a result, 1 for a failure, 2 for a usage error.\n\n")
               .arg(appName)
        + listText();
}

QString IntentCatalog::listText() const
{
    QString text = QStringLiteral("Intents (\"mavix intent NAME --help\" describes one):\n");
    for (const Intent &intent : intents) {
        text += QStringLiteral("  ") + padded(intent.description.name, 16)
            + intent.description.title + QLatin1Char('\n');
    }
    if (!shortcuts.isEmpty())
        text += QStringLiteral("\nShortcuts:\n");
    for (const IntentShortcut &shortcut : shortcuts) {
        QStringList quoted;
        for (const QString &phrase : shortcut.phraseTexts(appName))
            quoted.append(QLatin1Char('"') + phrase + QLatin1Char('"'));
        text += QStringLiteral("  ") + padded(shortcut.shortTitle, 16) + shortcut.intent
            + QStringLiteral(": ") + quoted.join(QStringLiteral(", ")) + QLatin1Char('\n');
    }
    return text;
}

QJsonObject IntentCatalog::listJson() const
{
    QJsonArray intentList;
    for (const Intent &intent : intents)
        intentList.append(intent.description.toJson());
    QJsonArray shortcutList;
    for (const IntentShortcut &shortcut : shortcuts)
        shortcutList.append(shortcut.toJson(appName));
    return {{"intents", intentList}, {"shortcuts", shortcutList}};
}

// One pass over the parameters builds both the usage line and the list below it. A required item
// named "id" shows as "--id ID", an optional flag named "pin" as "[--pin]".
QString helpText(const IntentDescription &description)
{
    QString usage = QStringLiteral("mavix intent ") + description.name;
    QString lines;
    for (const IntentParameter &parameter : description.parameters) {
        const QString option = optionName(parameter) + valueHint(parameter);
        usage += parameter.required ? QLatin1Char(' ') + option
                                    : QStringLiteral(" [") + option + QLatin1Char(']');
        QString line = parameter.title + QLatin1Char('.');
        if (parameter.description)
            line += QLatin1Char(' ') + *parameter.description;
        if (parameter.required)
            line += QStringLiteral(" Required.");
        if (parameter.defaultValue)
            line += QStringLiteral(" Default: ") + *parameter.defaultValue + QLatin1Char('.');
        lines += QStringLiteral("  ") + padded(option, 16) + QLatin1Char(' ') + line
            + QLatin1Char('\n');
    }
    usage += QStringLiteral(" [--json]\n");
    QString text = usage + description.title + QStringLiteral(": ") + description.summaryText()
        + QLatin1Char('\n');
    if (description.opensApp)
        text += QStringLiteral("Opens Mavix.\n");
    if (!lines.isEmpty())
        text += QStringLiteral("\nParameters:\n") + lines;
    return text;
}

std::variant<IntentCommand, QString> parseIntentCommand(const QStringList &words,
                                                        const IntentCatalog &catalog)
{
    IntentCommand command;
    bool help = false;
    qsizetype first = 0;
    // Stops at the first word that is not a leading option; that word is then the intent's name.
    // After the name, "--list" has no special meaning and is looked up as a parameter.
    for (; first < words.size() && isLeadingOption(words[first]); ++first) {
        if (words[first] == jsonOption)
            command.json = true;
        else if (words[first] == helpOption)
            help = true;
        else
            command.kind = IntentCommand::Kind::list;
    }
    // Tested before help, so "--help --list" gives the list.
    if (command.kind == IntentCommand::Kind::list) {
        if (first < words.size())
            return QStringLiteral("--list takes nothing but --json.");
        return command;
    }
    // No name was given: "--help" alone asks for the general usage, while no words or just
    // "--json" is an error.
    if (first == words.size()) {
        if (!help)
            return QStringLiteral("Name an intent; \"mavix intent --list\" names them all.");
        command.kind = IntentCommand::Kind::usage;
        return command;
    }
    const Intent *intent = catalog.find(words[first]);
    if (!intent)
        return unknownIntent(words[first]);
    const IntentDescription &description = intent->description;
    command.intent = description.name;
    for (qsizetype i = first + 1; i < words.size(); ++i) {
        const QString &word = words[i];
        // These two are matched before the intent's own parameters, so a parameter named "json" or
        // "help" could not be reached from the command line.
        if (word == jsonOption || word == helpOption) {
            (word == jsonOption ? command.json : help) = true;
            continue;
        }
        if (!isOption(word))
            return QStringLiteral("Unexpected \"%1\"; options start with \"--\".").arg(word);
        const qsizetype equals = word.indexOf(QLatin1Char('='));
        // Splits at the first equals sign, so values may contain more of them: in "--title=a=b"
        // the sign is at 7, the name is the 5 characters from 2, and the value is "a=b". Without a
        // sign, -1 takes the rest of the word.
        const QString name = word.mid(2, equals < 0 ? -1 : equals - 2);
        const std::optional<QString> inlineValue
            = equals < 0 ? std::nullopt : std::optional(word.mid(equals + 1));
        const IntentParameter *parameter = description.parameter(name);
        if (!parameter)
            return QStringLiteral("%1 has no option \"--%2\"; \"mavix intent %1 --help\" lists "
                                  "them.")
                .arg(description.name, name);
        // i goes in by reference and comes back on the last word taken, so the loop carries on
        // after the values.
        if (auto problem = takeValues(*parameter, inlineValue, words, i, command.arguments))
            return *problem;
    }
    // Help is settled before checkValues(), so asking for it works without the required
    // parameters.
    if (help) {
        command.kind = IntentCommand::Kind::help;
        return command;
    }
    command.kind = IntentCommand::Kind::run;
    if (auto problem = checkValues(description, command.arguments))
        return *problem;
    return command;
}

// The parameters are taken by value so that the coroutine's frame owns them: the intent pointer
// below leads into this catalog and must outlive the suspension in perform.
QCoro::Task<IntentRun> runIntentCommand(QStringList words, IntentCatalog catalog,
                                        std::function<QString(std::exception_ptr)> describeFailure)
{
    IntentRun run;
    const auto parsed = parseIntentCommand(words, catalog);
    if (const QString *usage = std::get_if<QString>(&parsed)) {
        run.exitCode = 2;
        // The message can repeat words from the command line, so control characters are replaced
        // before it reaches a terminal.
        run.error = terminalSafe(*usage).toUtf8() + '\n';
        co_return run;
    }
    const IntentCommand command = std::get<IntentCommand>(parsed);
    // Null does not occur for help and run, since parsing has already found the intent in this
    // same catalog. Usage and list name no intent and leave the pointer alone.
    const Intent *intent = catalog.find(command.intent);
    if (command.kind == IntentCommand::Kind::usage || command.kind == IntentCommand::Kind::list) {
        const bool usage = command.kind == IntentCommand::Kind::usage;
        // As JSON, usage and list give the same object; only the plain texts differ.
        run.output = command.json ? jsonLine(catalog.listJson())
                                  : (usage ? catalog.usageText() : catalog.listText()).toUtf8();
        co_return run;
    }
    if (command.kind == IntentCommand::Kind::help) {
        run.output = command.json ? jsonLine(intent->description.toJson())
                                  : helpText(intent->description).toUtf8();
        co_return run;
    }
    // Holds what perform threw until the handler is left. The output is assigned only after the
    // result has arrived, so a failed intent leaves it empty.
    std::exception_ptr failure;
    try {
        const IntentResult result = co_await intent->perform(command.arguments);
        run.output = command.json ? jsonLine(result.toJson()) : result.plainText().toUtf8();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        run.exitCode = 1;
        run.error = terminalSafe(describeFailure(failure)).toUtf8() + '\n';
    }
    co_return run;
}

} // namespace mavix
