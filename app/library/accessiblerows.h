#pragma once

#include <QAccessible>
#include <QModelIndex>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QAbstractItemView;

namespace mavix {

// What screen readers get of the rows of one item view beyond the model's accessible texts
// (Qt::AccessibleTextRole as the name, Qt::AccessibleDescriptionRole as the description).
struct RowAccess
{
    // The row's accessibility identifier ("row.r1"), answered as rowIdentifierText.
    std::function<QString(const QModelIndex &)> identifier;
    // The actions the row offers, in order (QAccessibleActionInterface names and RowActions).
    std::function<QStringList(const QModelIndex &)> actions;
    // Runs one of them; called from the event loop after the screen reader's request returned,
    // so it may change the rows freely.
    std::function<void(const QModelIndex &, const QString &)> run;
    // Whether the row opens and closes (none: it does not) and is open.
    std::function<std::optional<bool>(const QModelIndex &)> expanded;
};

// The action names beyond Qt's own (pressAction, showMenuAction): "Activate" does what Return
// does on the row, "Expand" and "Collapse" open and close it.
namespace RowActions {
QString activate();
QString expand();
QString collapse();
} // namespace RowActions

// The text an accessible row answers with its identifier. Qt 6.4 has no identifier text and its
// AT-SPI bridge sends no object attributes, so the identifier is for in-process tools only.
inline constexpr QAccessible::Text rowIdentifierText = QAccessible::UserText;

// Gives the view's rows to the accessibility tree as list items that follow `access`, in
// place of Qt's own cells (whose one action, "Toggle", selects in Qt only). Call once, when the
// view is made.
void exposeRows(QAbstractItemView *view, RowAccess access);

} // namespace mavix
