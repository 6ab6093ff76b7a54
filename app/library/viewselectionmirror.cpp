/*
 * Keeps a Qt item view's selection and focus in step with a row and keyboard state that the app
 * holds, both read through the hooks. sync() pushes the app's state into the view, while the focus
 * and selection signals carry changes the other way. m_syncing is set for the length of a sync, so
 * the signals it raises itself are not reported back to the app.
 */
#include "library/viewselectionmirror.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextEdit>

namespace mavix {

namespace {

bool isTextInput(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget)
        || qobject_cast<const QPlainTextEdit *>(widget);
}

} // namespace

ViewSelectionMirror::ViewSelectionMirror(QAbstractItemView *view, Hooks hooks)
    : QObject(view)
    , m_view(view)
    , m_hooks(std::move(hooks))
{
    // The view itself selects nothing (its own moves of the current row, as when rows go,
    // would otherwise read as choices); the mirror sets the selection model directly.
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setFocusPolicy(Qt::ClickFocus);
    view->setAutoScroll(false);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now == m_view && !m_syncing)
            m_hooks.takeKeyboard();
    });
    // New rows and pages move the app's row; a reset clears Qt's selection.
    QAbstractItemModel *model = view->model();
    // The connections are to the model and selection model the view has now, so the view needs its
    // model before the mirror is built.
    connect(model, &QAbstractItemModel::modelReset, this, &ViewSelectionMirror::sync);
    connect(model, &QAbstractItemModel::layoutChanged, this, &ViewSelectionMirror::sync);
    connect(model, &QAbstractItemModel::rowsInserted, this, &ViewSelectionMirror::sync);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &ViewSelectionMirror::sync);
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected) { selectedInQt(selected); });
}

void ViewSelectionMirror::selectedInQt(const QItemSelection &selected)
{
    // A deselection arrives with nothing in `selected` and is not passed on, so clearing Qt's
    // selection leaves the app's row alone.
    if (m_syncing || !m_hooks.chosen || selected.indexes().isEmpty())
        return;
    const QModelIndex row = selected.indexes().constFirst();
    if (row != m_hooks.selected())
        m_hooks.chosen(row);
}

void ViewSelectionMirror::sync()
{
    // Restored on each way out, including the early return below.
    const QScopedValueRollback<bool> syncing(m_syncing, true);
    const QModelIndex selected = m_hooks.selected();
    QItemSelectionModel *selection = m_view->selectionModel();
    // Focus is settled before the row comparison, as it may have to move when the row has not
    // changed.
    if (m_hooks.hasKeyboard() && !m_view->hasFocus() && !isTextInput(QApplication::focusWidget())
        && m_view->isVisible())
        m_view->setFocus(Qt::OtherFocusReason);
    // Both are compared because the current index can match while the selection is gone. An
    // invalid row is never selected, so having no row goes on to clear().
    if (selected == selection->currentIndex() && selection->isSelected(selected))
        return;
    if (selected.isValid())
        selection->setCurrentIndex(selected,
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        selection->clear();
}

} // namespace mavix
