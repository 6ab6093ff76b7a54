#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace mavix {

// One thing another program handed over, as mavix-share's command line names it.
struct SharedItem
{
    enum class Kind {
        link, // an address starting "http://" or "https://" (any case), kept as written
        file, // a local file: only read, and only its text is taken, never its address
        text, // a piece of text given on the command line
        standardInput, // the text that arrives on standard input
    };

    Kind kind = Kind::text;
    QString value; // the link, the file's path or the text; empty for standard input

    // What one command-line argument stands for: "-" is standard input; a link has no white
    // space; a "file:" address or a path that exists is a file; anything else is a text.
    static SharedItem fromArgument(const QString &argument);

    friend bool operator==(const SharedItem &, const SharedItem &) = default;
};

// Everything handed over: the title the sharing program gave, and the items in order. The words
// of the command line that are texts make one text item, where the first of them stands.
struct SharedInput
{
    std::optional<QString> title;
    QList<SharedItem> items;

    friend bool operator==(const SharedInput &, const SharedInput &) = default;
};

// mavix-share's command line: [--help] [--title TEXT] [ITEM…]. "--title=TEXT" works too, the
// first title that is not blank wins, and "--" ends the options. Words that are texts join into
// one text, with a space between each. Without items, standard input is read when it is not a
// terminal.
struct ShareCommandLine
{
    static inline const QString usage
        = QStringLiteral("usage: mavix-share [--title TEXT] [LINK | FILE | WORD | -]...");
    // What --help prints.
    static QString helpText();

    SharedInput input;
    // Set when the command line cannot be read (an option without its value).
    std::optional<QString> error;
    // Set by --help: print helpText() and do nothing else.
    bool help = false;

    // arguments: without the program's name.
    static ShareCommandLine parse(const QStringList &arguments, bool standardInputIsTerminal);
};

} // namespace mavix
