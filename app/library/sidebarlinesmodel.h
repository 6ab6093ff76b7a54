#pragma once

#include "appcore/sidebaritem.h"
#include "ui/hoverhighlight.h"

#include <QAbstractListModel>
#include <QList>

#include <optional>

namespace mavix {

// Which line is current and which carries the keyboard cursor, and how strongly a selection
// shows; the same for every line of the sidebar.
struct SidebarHighlight
{
    Place current = Place::everything();
    std::optional<SidebarStop> cursor;
    // The sidebar has the keyboard: selections are strong.
    bool strong = false;

    friend bool operator==(const SidebarHighlight &, const SidebarHighlight &) = default;
};

// The sidebar's lines for a list view. New lines are matched to the shown ones by id: lines
// that went are removed, new ones inserted and changed ones updated, so the view keeps its
// scroll position and hover.
class SidebarLinesModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        // The accessibility identifier of the line ("sidebar.place.everything").
        IdentifierRole = Qt::UserRole + 1,
        // The accessibility identifier of the line's disclosure; empty without one.
        CaretIdentifierRole,
        // The whole SidebarItem.
        ItemRole,
        IsCurrentRole,
        IsCursorRole,
        // The line shows the selection fill.
        SelectedRole,
        // A SelectionStrength as an int.
        StrengthRole,
    };

    explicit SidebarLinesModel(QObject *parent = nullptr);

    const QList<SidebarItem> &lines() const { return m_lines; }
    void setLines(const QList<SidebarItem> &lines);
    const SidebarHighlight &highlight() const { return m_highlight; }
    void setHighlight(const SidebarHighlight &highlight);

    // The row of the line with that id; -1 when there is none.
    int rowOf(const QString &id) const;
    const SidebarItem &item(int row) const { return m_lines.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The accessibility texts of a line.
    static QString accessibleText(const SidebarItem &item);
    static QString identifier(const SidebarItem &item);
    static QString caretIdentifier(const SidebarItem &item);

private:
    bool isCurrent(const SidebarItem &item) const;
    bool isCursor(const SidebarItem &item) const;
    bool isSelected(const SidebarItem &item) const;
    void removeMissing(const QList<SidebarItem> &lines);
    void insertNew(const QList<SidebarItem> &lines);
    void updateChanged(const QList<SidebarItem> &lines);

    QList<SidebarItem> m_lines;
    SidebarHighlight m_highlight;
};

} // namespace mavix

Q_DECLARE_METATYPE(mavix::SidebarItem)
