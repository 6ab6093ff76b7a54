#include "sharedinput.h"

#include <QFileInfo>
#include <QUrl>

namespace mavix {

namespace {

const QString titleOption = QStringLiteral("--title");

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
    if (!argument.isEmpty() && QFileInfo::exists(argument))
        return {Kind::file, argument};
    return {Kind::text, argument};
}

ShareCommandLine ShareCommandLine::parse(const QStringList &arguments, bool standardInputIsTerminal)
{
    ShareCommandLine line;
    const auto takeTitle = [&line](const QString &title) {
        if (!line.input.title)
            line.input.title = title;
    };
    bool options = true;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (options && argument == QLatin1String("--")) {
            options = false;
        } else if (options && argument == titleOption) {
            if (i + 1 >= arguments.size()) {
                line.error = QStringLiteral("--title needs a text");
                return line;
            }
            takeTitle(arguments.at(++i));
        } else if (options && argument.startsWith(titleOption + QLatin1Char('='))) {
            takeTitle(argument.mid(titleOption.size() + 1));
        } else {
            line.input.items.append(SharedItem::fromArgument(argument));
        }
    }
    if (line.input.items.isEmpty() && !standardInputIsTerminal)
        line.input.items.append({SharedItem::Kind::standardInput, {}});
    return line;
}

} // namespace mavix
