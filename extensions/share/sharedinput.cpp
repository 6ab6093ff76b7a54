/*
 * Turns the command line's arguments into the title and ordered items that the rest of the program
 * loads. One left-to-right pass in parse takes out the options and hands every other argument to
 * fromArgument, which sorts it by its spelling and, failing that, by whether such a path exists.
 * Nothing is opened or read here: a file item carries just its path, and standard input just its
 * kind.
 */
#include "share/sharedinput.h"

#include "share/sharereader.h"

#include <QFileInfo>
#include <QUrl>

namespace mavix {

namespace {

const QString titleOption = QStringLiteral("--title");
const QString helpOption = QStringLiteral("--help");

bool isLinkArgument(const QString &argument)
{
    const bool web = argument.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || argument.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    if (!web)
        return false;
    for (const QChar c : argument) {
        if (c.isSpace())
            return false;
    }
    return true;
}

} // namespace

// The order of the tests decides: "-" and links are settled before the disk is asked, so a file
// named "-" has to be given as "./-".
SharedItem SharedItem::fromArgument(const QString &argument)
{
    if (argument == QLatin1String("-"))
        return {Kind::standardInput, {}};
    if (isLinkArgument(argument))
        return {Kind::link, argument};
    // A file manager hands over "file:" addresses; a file that cannot be named locally is
    // still a file, which then gives nothing.
    if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return {Kind::file, QUrl(argument).toLocalFile()};
    // A relative path is looked up from the working directory, so a single word that happens to
    // match a name there becomes a file item.
    if (!argument.isEmpty() && QFileInfo::exists(argument))
        return {Kind::file, argument};
    return {Kind::text, argument};
}

QString ShareCommandLine::helpText()
{
    // arg() applies to the literal alone, not to usage, and fills both %1 places with the same
    // limit.
    return usage
        + QStringLiteral(
              "\nSaves a link or a piece of text to your Mavix library, with a note you may type "
              "in its window.\n\n"
              "  --title TEXT  the title of what you share; shown, never saved\n"
              "  LINK          an address that starts \"http://\" or \"https://\"\n"
              "  FILE          a path or \"file:\" address of a file of UTF-8 text, at most "
              "%1\n"
              "  WORD...       a text; the words make one text, with a space between each\n"
              "  -             standard input: UTF-8 text, at most %1 (also read when no "
              "item is\n"
              "                given and it is not a terminal)\n"
              "  --            ends the options: every later argument is an item\n"
              "  --help        prints this\n\n"
              "The first link is saved; without one, the first text. The window says what "
              "else is not saved.\n"
              "Exit status: 0 when saved, 1 when cancelled or not saved, 2 for a command line it "
              "cannot read.\n")
              .arg(ShareReading::inputLimitText());
}

ShareCommandLine ShareCommandLine::parse(const QStringList &arguments, bool standardInputIsTerminal)
{
    ShareCommandLine line;
    // A title of nothing but white space is no title: it would only blank the headline.
    const auto takeTitle = [&line](const QString &title) {
        // A later title is dropped here, but parse has still consumed its value, so that never
        // turns into an item.
        if (!line.input.title && !title.trimmed().isEmpty())
            line.input.title = title;
    };
    // The words typed without quotes make one text, in the place of the first.
    qsizetype wordsAt = -1;
    const auto addItem = [&line, &wordsAt](const SharedItem &item) {
        if (item.kind != SharedItem::Kind::text) {
            line.input.items.append(item);
        } else if (wordsAt < 0) {
            wordsAt = line.input.items.size();
            line.input.items.append(item);
        } else {
            line.input.items[wordsAt].value += QLatin1Char(' ') + item.value;
        }
    };
    bool options = true;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (options && argument == QLatin1String("--")) {
            options = false;
        } else if (options && argument == helpOption) {
            // Returns at once, so a faulty option after --help is not reported.
            line.help = true;
            return line;
        } else if (options && argument == titleOption) {
            if (i + 1 >= arguments.size()) {
                line.error = QStringLiteral("--title needs a text");
                return line;
            }
            // Whatever follows is the title, even "--help" or "--".
            takeTitle(arguments.at(++i));
        } else if (options && argument.startsWith(titleOption + QLatin1Char('='))) {
            takeTitle(argument.mid(titleOption.size() + 1));
        } else {
            // An unknown option such as "--x" also lands here and is treated as an item.
            addItem(SharedItem::fromArgument(argument));
        }
    }
    // An empty argument counts as a text item, so it keeps standard input from being added.
    if (line.input.items.isEmpty() && !standardInputIsTerminal)
        line.input.items.append({SharedItem::Kind::standardInput, {}});
    return line;
}

} // namespace mavix
