/*
 * Flattens the search model's state into one list of rows: at most one message, then hits with
 * headers between them. Changes of text, scope, mode, hits, busy state or failure lead to rebuild,
 * which makes the whole list anew and resets only if it differs. A moved selection goes to
 * selectionMoved, which touches at most two rows. Headers take up rows too, so a hit's index and
 * its row differ, and rowOfHit translates.
 */
#include "find/searchresultsmodel.h"

#include "state/searchmodel.h"

namespace mavix {

namespace {

ResultEntry messageEntry(ResultEntry::Kind kind, const QString &text)
{
    ResultEntry entry;
    entry.kind = kind;
    entry.text = text;
    return entry;
}

ResultEntry headerEntry(const QString &title, bool busyNote = false)
{
    ResultEntry entry = messageEntry(ResultEntry::Kind::Header, title);
    entry.busyNote = busyNote;
    return entry;
}

} // namespace

SearchResultsModel::SearchResultsModel(SearchModel &search, QObject *parent)
    : QAbstractListModel(parent)
    , m_search(search)
{
    for (const auto signal :
         {&SearchModel::textChanged, &SearchModel::scopeChanged, &SearchModel::keywordChanged,
          &SearchModel::hitsChanged, &SearchModel::busyChanged, &SearchModel::failedChanged})
        connect(&search, signal, this, &SearchResultsModel::rebuild);
    connect(&search, &SearchModel::selectionChanged, this, &SearchResultsModel::selectionMoved);
    m_entries = entriesFor(search);
    m_shownSelection = search.selection();
}

QString SearchResultsModel::noResultsTitle(const QString &query)
{
    return QStringLiteral("No Results for “") + query + QStringLiteral("”");
}

QList<ResultEntry> SearchResultsModel::entriesFor(const SearchModel &search)
{
    QList<ResultEntry> entries;
    const QList<Hit> hits = search.hits();
    // The order sets precedence, so one message at most appears. A failure shows only without
    // hits; otherwise the hits stay and the failure gets no row.
    if (search.isEmpty())
        entries << messageEntry(ResultEntry::Kind::Hint, search.keyword() ? keywordHint : fullHint);
    else if (search.noResults())
        entries << messageEntry(ResultEntry::Kind::NoResults, search.query());
    else if (search.failed() && hits.isEmpty())
        entries << messageEntry(ResultEntry::Kind::Failure, *search.failed());

    const bool final = search.isFinal();
    const qsizetype matchCount = final ? search.matches().size() : 0;
    if (!final && !hits.isEmpty())
        entries << headerEntry(quickHeader, search.busy());
    // With full matches alone there is nothing to tell apart, so no header is added.
    if (final && matchCount > 0 && !search.partial().isEmpty())
        entries << headerEntry(matchesHeader);
    for (qsizetype i = 0; i < hits.size(); ++i) {
        // Falls just before the first hit after the full matches. With 2 matches and 3 partial
        // hits the rows are header, hits 0 and 1, header, hits 2 to 4, so hit 2 is on row 4. With
        // no match this header is row 0.
        if (final && hits.at(i).partial && i == matchCount)
            entries << headerEntry(partialHeader);
        ResultEntry row;
        row.kind = ResultEntry::Kind::HitRow;
        row.hit = hits.at(i);
        row.hitIndex = i;
        entries << row;
    }
    return entries;
}

qsizetype SearchResultsModel::selection() const
{
    return m_search.selection();
}

int SearchResultsModel::rowOfHit(qsizetype hitIndex) const
{
    for (int row = 0; row < m_entries.size(); ++row) {
        if (m_entries.at(row).kind == ResultEntry::Kind::HitRow
            && m_entries.at(row).hitIndex == hitIndex)
            return row;
    }
    return -1;
}

int SearchResultsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant SearchResultsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const ResultEntry &entry = m_entries.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return entry.kind == ResultEntry::Kind::HitRow ? entry.hit.displayTitle() : entry.text;
    if (role == SelectedRole)
        return entry.kind == ResultEntry::Kind::HitRow && entry.hitIndex == selection();
    return {};
}

// Repaints the lines whose selected look changed: the hit left and the one now selected.
void SearchResultsModel::selectionMoved()
{
    const qsizetype selected = m_search.selection();
    // Either index may have no row, as -1 has before a first selection, and is then skipped. The
    // role list holds SelectedRole alone, which lets the view repaint without a new layout.
    for (const qsizetype hit : {m_shownSelection, selected}) {
        const int row = rowOfHit(hit);
        if (row >= 0)
            emit dataChanged(index(row), index(row), {SelectedRole});
    }
    m_shownSelection = selected;
}

// Rows change at once, without an animation: a list view has no spring for its rows, and the
// results change on every typed letter.
void SearchResultsModel::rebuild()
{
    QList<ResultEntry> next = entriesFor(m_search);
    // Several signals may report one change of the search; those that leave the rows equal end
    // here, without a reset.
    if (next == m_entries)
        return;
    beginResetModel();
    m_entries = std::move(next);
    // The reset redraws every row with the present selection, so the remembered one is brought
    // level and selectionMoved later starts from what is on screen.
    m_shownSelection = m_search.selection();
    endResetModel();
}

} // namespace mavix
