#pragma once

#include "state/hit.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

namespace mavix {

class SearchModel;

// One line of the find results: a state message, a section header or a hit.
struct ResultEntry
{
    enum class Kind {
        Hint, // nothing typed: what to type, by mode
        NoResults, // the full search found nothing
        Failure, // the full search failed and no hit is left
        Header, // "Quick matches", "Matches", "Partly matches"
        HitRow,
    };

    Kind kind = Kind::Hint;
    QString text; // the message, the header's title, the query of NoResults
    bool busyNote = false; // a header that says the full search still runs
    Hit hit;
    qsizetype hitIndex = -1; // the hit's place in SearchModel::hits()

    bool operator==(const ResultEntry &) const = default;
};

// The lines of the results list, made from the search model as it stands: the first state
// message that applies, then the hits with their section headers. Rebuilt on every change of
// the search model; a change of the selection only repaints.
class SearchResultsModel : public QAbstractListModel
{
    Q_OBJECT

public:
    static inline const QString keywordHint
        = QStringLiteral("Keywords: every word you type must be there.");
    static inline const QString fullHint = QStringLiteral(
        "Describe it the way you remember it: \"that red saree shop\", \"talk about sleep\".");
    static inline const QString quickHeader = QStringLiteral("Quick matches");
    static inline const QString matchesHeader = QStringLiteral("Matches");
    static inline const QString partialHeader = QStringLiteral("Partly matches");
    static inline const QString busyNoteText = QStringLiteral("Searching more deeply…");
    static inline const QString noResultsSubtitle
        = QStringLiteral("Check the spelling or try a new search.");

    // Whether the line is the selected hit: the only role a change of the selection changes.
    static constexpr int SelectedRole = Qt::UserRole + 1;

    explicit SearchResultsModel(SearchModel &search, QObject *parent = nullptr);

    // The lines for the search model's present state.
    static QList<ResultEntry> entriesFor(const SearchModel &search);
    // "No Results for “query”".
    static QString noResultsTitle(const QString &query);

    const QList<ResultEntry> &entries() const { return m_entries; }
    const ResultEntry &entry(int row) const { return m_entries.at(row); }
    // The selected hit's place in the hits (SearchModel::selection).
    qsizetype selection() const;
    // The row of the hit at `hitIndex`, or -1.
    int rowOfHit(qsizetype hitIndex) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    void rebuild();
    void selectionMoved();

    SearchModel &m_search;
    QList<ResultEntry> m_entries;
    qsizetype m_shownSelection = -1; // the hit drawn as selected
};

} // namespace mavix
