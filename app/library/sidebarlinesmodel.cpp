/*
 * Keeps the sidebar's lines as a flat list model and turns a new list into the smallest row
 * changes it can. A new list is first checked against the shown one: if the kept lines have the
 * same order and no id repeats, rows are removed, inserted and updated in that sequence; otherwise
 * the model resets. The highlight is stored once for the whole model, and each line's current,
 * cursor and selected state is derived from it on request.
 */
#include "library/sidebarlinesmodel.h"

#include "appcore/sidebarlines.h"

#include <QLocale>
#include <QSet>

namespace mavix {

SidebarLinesModel::SidebarLinesModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void SidebarLinesModel::setLines(const QList<SidebarItem> &lines)
{
    QSet<QString> ids;
    for (const SidebarItem &line : lines)
        ids.insert(line.id);
    QList<QString> kept;
    for (const SidebarItem &line : m_lines)
        if (ids.contains(line.id))
            kept << line.id;
    // The kept ids are listed in shown order and in new order, and the row steps work only if the
    // two agree. Shown A B C with new B A D gives A B against B A, so the model resets. With new A
    // D B both are A B, and rows can be changed in place.
    QList<QString> keptInNewOrder;
    QSet<QString> keptSet(kept.begin(), kept.end());
    for (const SidebarItem &line : lines)
        if (keptSet.contains(line.id))
            keptInNewOrder << line.id;
    // Lines that changed places among each other (a rare case) or duplicate ids: start over.
    if (kept != keptInNewOrder || ids.size() != lines.size()) {
        beginResetModel();
        m_lines = lines;
        endResetModel();
        return;
    }
    // The order matters: inserting assumes that every shown line is also in the new list, and
    // updating assumes that both lists hold the same ids row by row.
    removeMissing(lines);
    insertNew(lines);
    updateChanged(lines);
}

// Walks from the end so that a removal doesn't shift the rows still to be visited, and removes
// each run of neighbours in one step. With A B C D shown and A D new, D stays, C starts a run that
// reaches back to B, and rows 1 to 2 go together.
void SidebarLinesModel::removeMissing(const QList<SidebarItem> &lines)
{
    QSet<QString> ids;
    for (const SidebarItem &line : lines)
        ids.insert(line.id);
    for (int end = int(m_lines.size()) - 1; end >= 0;) {
        if (ids.contains(m_lines.at(end).id)) {
            --end;
            continue;
        }
        int begin = end;
        while (begin > 0 && !ids.contains(m_lines.at(begin - 1).id))
            --begin;
        beginRemoveRows({}, begin, end);
        m_lines.remove(begin, end - begin + 1);
        endRemoveRows();
        end = begin - 1;
    }
}

void SidebarLinesModel::insertNew(const QList<SidebarItem> &lines)
{
    // The shown lines are now the new ones less the inserted, in the same order.
    for (int row = 0; row < lines.size();) {
        if (row < m_lines.size() && m_lines.at(row).id == lines.at(row).id) {
            ++row;
            continue;
        }
        // The run grows until the next new line is the one now shown at this row, or to the end
        // when no shown line is left. With A D shown and A B C D new, row 1 holds D, so B and C go
        // in as rows 1 to 2 and the walk goes on at row 3.
        int end = row;
        while (end + 1 < lines.size()
               && (row >= m_lines.size() || lines.at(end + 1).id != m_lines.at(row).id))
            ++end;
        beginInsertRows({}, row, end);
        for (int i = row; i <= end; ++i)
            m_lines.insert(i, lines.at(i));
        endInsertRows();
        row = end + 1;
    }
}

// Compares whole items, since a line can keep its id while its label or count changes. No roles
// are named in the signal, which tells views that anything may have changed.
void SidebarLinesModel::updateChanged(const QList<SidebarItem> &lines)
{
    for (int row = 0; row < lines.size(); ++row) {
        if (m_lines.at(row) == lines.at(row))
            continue;
        m_lines[row] = lines.at(row);
        emit dataChanged(index(row), index(row));
    }
}

void SidebarLinesModel::setHighlight(const SidebarHighlight &highlight)
{
    if (m_highlight == highlight)
        return;
    m_highlight = highlight;
    // Without lines there is no first or last index to name. Otherwise all rows are announced, but
    // just for the roles that depend on the highlight.
    if (!m_lines.isEmpty())
        emit dataChanged(index(0), index(int(m_lines.size()) - 1),
                         {IsCurrentRole, IsCursorRole, SelectedRole, StrengthRole});
}

int SidebarLinesModel::rowOf(const QString &id) const
{
    for (int row = 0; row < m_lines.size(); ++row)
        if (m_lines.at(row).id == id)
            return row;
    return -1;
}

int SidebarLinesModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant SidebarLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    const SidebarItem &item = m_lines.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return item.label;
    case Qt::AccessibleTextRole:
        return accessibleText(item);
    case Qt::AccessibleDescriptionRole:
        // The parents of a filter result, or a header's note.
        return item.note.value_or(QString());
    case IdentifierRole:
        return identifier(item);
    case CaretIdentifierRole:
        return caretIdentifier(item);
    case ItemRole:
        return QVariant::fromValue(item);
    case IsCurrentRole:
        return isCurrent(item);
    case IsCursorRole:
        return isCursor(item);
    case SelectedRole:
        return isSelected(item);
    case StrengthRole:
        // The strength is the same for all lines, whether selected or not.
        return int(m_highlight.strong ? SelectionStrength::Strong : SelectionStrength::Soft);
    default:
        return {};
    }
}

Qt::ItemFlags SidebarLinesModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Clicks are the pane's; lines that a click runs are selectable so that the view's
    // selection can mirror the app's (ViewSelectionMirror).
    return m_lines.at(index.row()).stop ? Qt::ItemIsEnabled | Qt::ItemIsSelectable
                                        : Qt::ItemIsEnabled;
}

QString SidebarLinesModel::accessibleText(const SidebarItem &item)
{
    // A row labelled Papers with a count of 12 reads as "Papers, 12". Other kinds give the label
    // alone.
    if (item.kind == SidebarItem::Kind::row && item.count)
        return item.label + QStringLiteral(", ") + QString::number(*item.count);
    return item.label;
}

QString SidebarLinesModel::identifier(const SidebarItem &item)
{
    switch (item.kind) {
    case SidebarItem::Kind::header:
        // An id of "t:sec:tags" becomes "sidebar.section.tags".
        return QStringLiteral("sidebar.section.")
            + QString(item.id).remove(QStringLiteral("t:sec:"));
    case SidebarItem::Kind::row:
        if (item.place)
            return QStringLiteral("sidebar.place.") + SidebarLines::placeID(*item.place);
        // Colons become dots: "a:b" gives "sidebar.a.b".
        return QStringLiteral("sidebar.") + QString(item.id).replace(QLatin1Char(':'), '.');
    case SidebarItem::Kind::group:
    case SidebarItem::Kind::note:
        break;
    }
    return {};
}

QString SidebarLinesModel::caretIdentifier(const SidebarItem &item)
{
    if (item.kind != SidebarItem::Kind::row || !item.caret)
        return {};
    // A caret on a row without a place gets the bare prefix.
    return QStringLiteral("sidebar.caret.")
        + (item.place ? SidebarLines::placeID(*item.place) : QString());
}

bool SidebarLinesModel::isCurrent(const SidebarItem &item) const
{
    return item.place && *item.place == m_highlight.current;
}

bool SidebarLinesModel::isCursor(const SidebarItem &item) const
{
    return m_highlight.cursor && item.stop && *item.stop == *m_highlight.cursor;
}

bool SidebarLinesModel::isSelected(const SidebarItem &item) const
{
    // A cursor on a place takes the fill from the current line; one on a header, toggle or
    // action leaves the current line filled.
    const bool fillsCurrent
        = !(m_highlight.cursor && m_highlight.cursor->which() == SidebarStop::Case::place);
    return isCursor(item) || (isCurrent(item) && fillsCurrent);
}

} // namespace mavix
