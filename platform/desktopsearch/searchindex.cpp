/*
 * Keeps the index as a list in memory, oldest first, backed by one JSON file. Whatever needs the
 * entries goes through entries(), which reads the file on first use. Changes edit a copy of the
 * list and pass it to write(), which replaces the kept entries only once the file is committed, so
 * memory and file stay in step when writing fails. Searches run over folded texts that keep()
 * prepares for each item.
 */
#include "searchindex.h"

#include "core/foldedtext.h"
#include "core/mavixconfig.h"
#include "core/wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>

#include <utility>

namespace mavix {

namespace {

Q_LOGGING_CATEGORY(indexLog, "mavix.searchindex")

const QLatin1String itemsKey("items");
// Larger than any index this program writes; a bigger file is not ours to read.
constexpr qint64 maximumFileSize = 16 * 1024 * 1024;

// The line break keeps a term that has none from matching across the end of the title and the
// start of the address.
QString foldedText(const SearchableItem &item)
{
    return foldedForMatching(item.title) + QLatin1Char('\n')
        + foldedForMatching(item.url ? item.url->toString() : QString());
}

// True for an empty list of terms, so search() returns before it gets here with none.
bool matches(const QString &foldedText, const QStringList &foldedTerms)
{
    for (const QString &term : foldedTerms) {
        if (!foldedText.contains(term))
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
    return entries().items;
}

// A missing or unreadable file is kept as an empty list too, so it is not tried again on the next
// call. The reference shows the kept entries themselves, whose contents change with the next
// keep().
const SearchIndex::Entries &SearchIndex::entries() const
{
    if (!m_entries)
        keep(readFile());
    return *m_entries;
}

void SearchIndex::keep(QList<SearchableItem> items) const
{
    Entries kept;
    kept.foldedTexts.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        kept.foldedTexts.append(foldedText(items.at(i)));
        // Should a file hold an id twice, the later position replaces the earlier one, so item()
        // finds the newer entry.
        kept.positions.insert(items.at(i).id, i);
    }
    // Moved only now, since the loop above still reads the items.
    kept.items = std::move(items);
    m_entries = std::move(kept);
}

QList<SearchableItem> SearchIndex::readFile() const
{
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Checked before readAll(), so an oversized file is never loaded into memory.
    if (file.size() > maximumFileSize) {
        qCWarning(indexLog) << "ignoring an oversized index file";
        return {};
    }
    // Damaged JSON gives a null document, whose object and array are empty, so the loop below adds
    // nothing.
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    QList<SearchableItem> items;
    for (const QJsonValue entry : document.object().value(itemsKey).toArray()) {
        if (std::optional<SearchableItem> item = SearchableItem::fromJson(entry.toObject()))
            items.append(std::move(*item));
    }
    return items;
}

std::optional<SearchableItem> SearchIndex::item(const QString &id) const
{
    const Entries &all = entries();
    const auto position = all.positions.constFind(id);
    if (position == all.positions.cend())
        return std::nullopt;
    return all.items.at(*position);
}

bool SearchIndex::add(const QList<SearchableItem> &added)
{
    QList<SearchableItem> all = items();
    for (const SearchableItem &item : added) {
        // Removing before appending also moves a changed entry to the newest place: with a and b
        // indexed, adding a again leaves b, a. Of two added items with one id, the last stays.
        all.removeIf([&](const SearchableItem &old) { return old.id == item.id; });
        all.append(item);
    }
    return write(all);
}

bool SearchIndex::remove(const QStringList &ids)
{
    QList<SearchableItem> all = items();
    const QSet<QString> gone(ids.cbegin(), ids.cend());
    // Ids that are not indexed are ignored, but the file is still written.
    all.removeIf([&](const SearchableItem &item) { return gone.contains(item.id); });
    return write(all);
}

bool SearchIndex::removeDomain(const QString &domain)
{
    QList<SearchableItem> all = items();
    const auto removed
        = all.removeIf([&](const SearchableItem &item) { return item.domain == domain; });
    // Nothing to remove, nothing to write and sync to disk (a signed-out start asks for this
    // before its window shows).
    if (removed == 0)
        return true;
    return write(all);
}

QList<SearchableItem> SearchIndex::search(const QStringList &terms, qsizetype limit) const
{
    QStringList foldedTerms;
    for (const QString &term : terms) {
        const QString folded = foldedForMatching(term.trimmed());
        // Every text contains the empty string, so a blank term would narrow nothing; a query of
        // blank terms alone finds nothing.
        if (!folded.isEmpty())
            foldedTerms.append(folded);
    }
    if (foldedTerms.isEmpty())
        return {};
    const Entries &all = entries();
    QList<SearchableItem> found;
    // The newest entry is last, so walking backwards gives the right order and can stop as soon as
    // the limit is reached. A limit of zero finds nothing.
    for (qsizetype i = all.items.size() - 1; i >= 0 && found.size() < limit; --i) {
        if (matches(all.foldedTexts.at(i), foldedTerms))
            found.append(all.items.at(i));
    }
    return found;
}

bool SearchIndex::write(const QList<SearchableItem> &items) const
{
    const QFileInfo info(m_filePath);
    // Also succeeds when the folder exists already.
    if (!QDir().mkpath(info.absolutePath())) {
        qCWarning(indexLog) << "cannot create the index folder";
        return false;
    }
    QJsonArray entries;
    for (const SearchableItem &item : items)
        entries.append(item.toJson());
    // QSaveFile writes to a temporary file and replaces the real one on commit, so an early return
    // leaves the old index in place. Permissions are set before any content is written.
    QSaveFile file(m_filePath);
    // The index holds the titles of what the user saved: nobody else may read it.
    if (!file.open(QIODevice::WriteOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        qCWarning(indexLog) << "cannot write the index:" << file.errorString();
        return false;
    }
    if (!commitWhole(
            file,
            QJsonDocument(QJsonObject {{itemsKey, entries}}).toJson(QJsonDocument::Compact))) {
        qCWarning(indexLog) << "cannot write the index:" << file.errorString();
        return false;
    }
    // Must come after the commit, or a failed write would leave searches showing entries the file
    // does not hold.
    keep(items);
    return true;
}

} // namespace mavix
