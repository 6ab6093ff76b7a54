#pragma once

#include "searchableitem.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace mavix {

// The per-user index of library items that the desktop's search looks in: one JSON file, only
// the user may read it (mode 0600), written whole on every change so that it is never left half
// written. A file that is missing or damaged reads as an empty index; the next change replaces
// it. Used from one thread.
//
// The file is read once and kept in memory with each entry's folded text, so a search or a
// look-up reads no file; this object is the file's one writer, and each write it makes replaces
// what it keeps.
class SearchIndex
{
public:
    // The index at filePath; nothing is read or written yet.
    explicit SearchIndex(QString filePath);

    // The user's index: "search-index.json" in the app group's folder of the XDG data folder.
    static QString defaultFilePath();

    const QString &filePath() const { return m_filePath; }

    // Adds the items; an item whose id is indexed already replaces the old entry. Later entries
    // count as newer.
    bool add(const QList<SearchableItem> &items);
    bool remove(const QStringList &ids);
    // Removes every entry of the domain.
    bool removeDomain(const QString &domain);

    // Every entry, oldest first.
    QList<SearchableItem> items() const;
    std::optional<SearchableItem> item(const QString &id) const;
    // The entries whose title or address holds every term, newest first, at most `limit`.
    // Case and diacritics are ignored; no terms match nothing.
    QList<SearchableItem> search(const QStringList &terms, qsizetype limit = 50) const;

private:
    struct Entries
    {
        QList<SearchableItem> items; // oldest first
        QStringList foldedTexts; // per item: its title and address, folded for matching
        QHash<QString, qsizetype> positions; // id to position in items
    };
    const Entries &entries() const;
    void keep(QList<SearchableItem> items) const;
    QList<SearchableItem> readFile() const;
    bool write(const QList<SearchableItem> &items) const;

    QString m_filePath;
    mutable std::optional<Entries> m_entries;
};

} // namespace mavix
