/*
 * Turns the typed text, the stored selection and the folder tree into the rows to draw, and steps
 * the highlight through them. derive() filters first, because the offer of a new folder and the
 * row keys both depend on the matches, and picks the current row last, from the finished keys.
 * moved() and folder() only read that result.
 */
#include "item/folderpickerrows.h"

#include "core/typedtext.h"

#include <algorithm>

namespace mavix {

namespace {

// The words must already be lowercase, as derive() passes them. An empty list accepts every name,
// so a blank text shows the whole tree.
bool containsEveryWord(const QString &name, const QStringList &words)
{
    const QString lowered = name.toLower();
    return std::all_of(words.cbegin(), words.cend(),
                       [&lowered](const QString &word) { return lowered.contains(word); });
}

} // namespace

FolderPickerRows FolderPickerRows::derive(const QString &text,
                                          const std::optional<QString> &selection,
                                          const QList<Folder> &folders)
{
    FolderPickerRows rows;
    const QStringList words = text.toLower().split(QChar(u' '), Qt::SkipEmptyParts);
    for (const FolderAtDepth &line : Folder::flatten(folders))
        if (containsEveryWord(line.folder.name, words))
            rows.matches << line;

    rows.name = TypedText::trimmedOfBlanks(text);
    // Typing "Work" beside a folder "work" offers nothing new; beside "Workshop" alone it does.
    rows.offersNew = !rows.name.isEmpty()
        && std::none_of(rows.matches.cbegin(), rows.matches.cend(),
                        [&rows](const FolderAtDepth &line) {
                            return line.folder.name.compare(rows.name, Qt::CaseInsensitive) == 0;
                        });

    if (rows.offersNew)
        rows.keys << newKey;
    for (const FolderAtDepth &line : std::as_const(rows.matches))
        rows.keys << line.folder.id;

    // A stored selection that the filter has removed is passed over, not kept as a row nobody can
    // see.
    if (selection && rows.keys.contains(*selection))
        rows.current = selection;
    else if (!rows.matches.isEmpty())
        rows.current = rows.matches.first().folder.id;
    else if (rows.offersNew)
        rows.current = newKey;
    return rows;
}

std::optional<QString> FolderPickerRows::moved(const std::optional<QString> &selection,
                                               int step) const
{
    if (keys.isEmpty() || !current)
        return selection;
    // Counts from the current row, since the selection may no longer be shown. With three keys and
    // index 2, a step of 1 gives 3, clamped to 2.
    const qsizetype index
        = std::clamp<qsizetype>(keys.indexOf(*current) + step, 0, keys.size() - 1);
    return keys.at(index);
}

std::optional<Folder> FolderPickerRows::folder(const QString &key) const
{
    for (const FolderAtDepth &line : matches)
        if (line.folder.id == key)
            return line.folder;
    return std::nullopt;
}

} // namespace mavix
