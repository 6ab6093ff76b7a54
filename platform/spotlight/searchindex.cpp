/*
 * Keeps the searchable items in one JSON file and answers searches over them. No items are held in
 * memory: a lookup reads the file afresh through items(), and a change reads the list, edits it
 * and hands it whole to write(). The order in the file matters, since add() appends and search()
 * walks from the end, so the latest additions are found first.
 */
#include "searchindex.h"

#include "core/foldedtext.h"
#include "core/mavixconfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>

#include <utility>

namespace mavix {

namespace {

Q_LOGGING_CATEGORY(indexLog, "mavix.searchindex")

const QLatin1String itemsKey("items");
// Larger than any index this program writes; a bigger file is not ours to read.
constexpr qint64 maximumFileSize = 16 * 1024 * 1024;

bool matches(const SearchableItem &item, const QStringList &foldedTerms)
{
    // The line break keeps a term from matching across the two parts, as "ab" would if the title
    // ended in a and the address began with b.
    const QString haystack = foldedForMatching(item.title) + QLatin1Char('\n')
        + foldedForMatching(item.url ? item.url->toString() : QString());
    // Every term has to occur, in any order and in either part, even inside a word.
    for (const QString &term : foldedTerms) {
        if (!haystack.contains(term))
            return false;
    }
    return true;
}

} // namespace

SearchIndex::SearchIndex(QString filePath)
    : m_filePath(std::move(filePath))
{
}

QString SearchIndex::defaultFilePath()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(data).filePath(MavixConfig::appGroup() + QStringLiteral("/search-index.json"));
}

QList<SearchableItem> SearchIndex::items() const
{
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Checked before readAll(), so an oversized file is not loaded into memory. Exactly 16777216
    // bytes still passes.
    if (file.size() > maximumFileSize) {
        qCWarning(indexLog) << "ignoring an oversized index file";
        return {};
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    QList<SearchableItem> items;
    // Malformed JSON or a missing items array leaves nothing to loop over. An entry that
    // fromJson() refuses is dropped alone and the rest are kept.
    for (const QJsonValue entry : document.object().value(itemsKey).toArray()) {
        if (std::optional<SearchableItem> item = SearchableItem::fromJson(entry.toObject()))
            items.append(std::move(*item));
    }
    return items;
}

std::optional<SearchableItem> SearchIndex::item(const QString &id) const
{
    for (const SearchableItem &item : items()) {
        if (item.id == id)
            return item;
    }
    return std::nullopt;
}

bool SearchIndex::add(const QList<SearchableItem> &added)
{
    QList<SearchableItem> all = items();
    for (const SearchableItem &item : added) {
        // Dropping the old entry first keeps one entry per id and moves a re-added item to the
        // newest place. If added holds an id twice, the later one stays.
        all.removeIf([&](const SearchableItem &old) { return old.id == item.id; });
        all.append(item);
    }
    return write(all);
}

bool SearchIndex::remove(const QStringList &ids)
{
    QList<SearchableItem> all = items();
    all.removeIf([&](const SearchableItem &item) { return ids.contains(item.id); });
    return write(all);
}

bool SearchIndex::removeDomain(const QString &domain)
{
    QList<SearchableItem> all = items();
    all.removeIf([&](const SearchableItem &item) { return item.domain == domain; });
    return write(all);
}

QList<SearchableItem> SearchIndex::search(const QStringList &terms, qsizetype limit) const
{
    QStringList foldedTerms;
    for (const QString &term : terms) {
        const QString folded = foldedForMatching(term.trimmed());
        if (!folded.isEmpty())
            foldedTerms.append(folded);
    }
    // matches() accepts every item when it gets no terms, so a search of blanks has to end here
    // with an empty answer.
    if (foldedTerms.isEmpty())
        return {};
    const QList<SearchableItem> all = items();
    QList<SearchableItem> found;
    // Walks from the newest item back and stops once limit items are found; a limit of 0 or less
    // finds nothing.
    for (auto it = all.crbegin(); it != all.crend() && found.size() < limit; ++it) {
        if (matches(*it, foldedTerms))
            found.append(*it);
    }
    return found;
}

bool SearchIndex::write(const QList<SearchableItem> &items) const
{
    const QFileInfo info(m_filePath);
    if (!QDir().mkpath(info.absolutePath())) {
        qCWarning(indexLog) << "cannot create the index folder";
        return false;
    }
    QJsonArray entries;
    for (const SearchableItem &item : items)
        entries.append(item.toJson());
    // QSaveFile writes to a temporary file and replaces the index only in commit(), so a failure
    // leaves the previous index in place. The permissions are set before any title is written.
    QSaveFile file(m_filePath);
    // The index holds the titles of what the user saved: nobody else may read it.
    if (!file.open(QIODevice::WriteOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        qCWarning(indexLog) << "cannot write the index:" << file.errorString();
        return false;
    }
    file.write(QJsonDocument(QJsonObject {{itemsKey, entries}}).toJson(QJsonDocument::Compact));
    // The result of write() is not tested above because commit() also returns false after a failed
    // write.
    if (!file.commit()) {
        qCWarning(indexLog) << "cannot write the index:" << file.errorString();
        return false;
    }
    return true;
}

} // namespace mavix
