#pragma once

#include "records/folder.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace mavix {

// What the folder picker shows for its typed text, its stored selection and the user's folders:
// the folders that match, whether a new folder is offered, the row keys and the current row.
// A pure value, derived afresh on every change; the picker only draws it.
//
// The text is split into words at U+0020 only (a tab is part of a word); a folder matches when
// its lowercased name contains every word. The name of a new folder is the text trimmed of
// blanks (spaces and tabs, never line breaks); it is offered when not empty and no match has
// that name ignoring case. The current row prefers the stored selection, then the first match,
// then the new folder.
struct FolderPickerRows
{
    // The row key of the new-folder row; folder rows are keyed by the folder's id.
    static inline const QString newKey = QStringLiteral("new");

    QList<FolderAtDepth> matches; // in tree order, with their depth in the whole tree
    QString name;
    bool offersNew = false;
    QStringList keys; // "new" first when offered, then the matches' ids
    std::optional<QString> current;

    static FolderPickerRows derive(const QString &text, const std::optional<QString> &selection,
                                   const QList<Folder> &folders);

    // The selection after moving the highlight by `step` rows, stopping at either end; the
    // selection as it was when there are no rows.
    std::optional<QString> moved(const std::optional<QString> &selection, int step) const;

    // The matched folder of a row key.
    std::optional<Folder> folder(const QString &key) const;
};

} // namespace mavix
