/*
 * Gives screen readers one list per exposed view, whose children are its rows and then the other
 * visible widgets in it. exposeRows() puts a RowRegistry under the view to hold the callbacks and
 * the ids of the row interfaces made. rowViewFactory() then answers Qt's request for the view with
 * an AccessibleRowView, which asks the registry for rows. An AccessibleRow is made on the first
 * request and handed out again later; it finds the callbacks through the view's registry and reads
 * texts and state afresh at each call. The registry must exist before Qt asks for the view's
 * interface.
 */
#include "library/accessiblerows.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QTimer>

namespace mavix {

QString RowActions::activate()
{
    return QStringLiteral("Activate");
}

QString RowActions::expand()
{
    return QStringLiteral("Expand");
}

QString RowActions::collapse()
{
    return QStringLiteral("Collapse");
}

namespace {

// The view's RowAccess and the accessible rows handed out so far, one per row, so that a
// screen reader sees the same object each time it asks. Rows that move keep their object;
// rows that go lose it.
class RowRegistry : public QObject
{
public:
    RowRegistry(QAbstractItemView *view, RowAccess access)
        : QObject(view)
        , m_view(view)
        , m_access(std::move(access))
    {
    }
    // Runs while the view deletes its children, so it works from the ids alone and leaves m_view
    // untouched.
    ~RowRegistry() override { forgetAll(); }

    // Looks among the view's direct children, where exposeRows() put the registry. The class has
    // no Q_OBJECT, so a dynamic_cast picks it out; null means the view has none.
    static RowRegistry *of(const QAbstractItemView *view)
    {
        if (!view)
            return nullptr;
        for (QObject *child : view->children())
            if (auto *registry = dynamic_cast<RowRegistry *>(child))
                return registry;
        return nullptr;
    }

    const RowAccess &access() const { return m_access; }
    QAccessibleInterface *row(int row);

private:
    void watch();
    void renumber();
    void forgetAll();

    QAbstractItemView *m_view;
    RowAccess m_access;
    // A guarded pointer: a destroyed model leaves null here, so watch() cannot take a new model at
    // the same address for the old one.
    QPointer<QAbstractItemModel> m_watched;
    QList<QMetaObject::Connection> m_connections;
    // Row number to interface id. The numbers go stale when rows come, go or move, so renumber()
    // rebuilds them from the rows' persistent indexes.
    QHash<int, QAccessible::Id> m_rows;
};

// One row as a list item with actions. Its persistent index follows the row as others come and go
// and turns invalid when the row is removed. Methods that read the row check isValid() first,
// which also makes sure of the registry that the callbacks come from.
class AccessibleRow : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    AccessibleRow(QAbstractItemView *view, const QModelIndex &index)
        : m_view(view)
        , m_index(index)
    {
    }

    const QPersistentModelIndex &index() const { return m_index; }
    const QAbstractItemView *view() const { return m_view; }

    bool isValid() const override { return m_view && m_index.isValid() && registry(); }
    // A row has no QObject of its own, which is why the registry has to register it by hand and
    // delete it by id.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_view);
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override { }
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name: {
            const QString name = m_index.data(Qt::AccessibleTextRole).toString();
            return name.isEmpty() ? m_index.data(Qt::DisplayRole).toString() : name;
        }
        case QAccessible::Description:
            return m_index.data(Qt::AccessibleDescriptionRole).toString();
        case rowIdentifierText:
            return registry()->access().identifier ? registry()->access().identifier(m_index)
                                                   : QString();
        default:
            return {};
        }
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // visualRect() answers in viewport coordinates, so the viewport does the mapping to the
        // screen; mapping from the view would be off by its frame and margins.
        const QRect local = m_view->visualRect(m_index);
        return QRect(m_view->viewport()->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        // A row scrolled out of the viewport stays in the tree and is only marked invisible.
        const QRect shown = m_view->viewport()->rect();
        if (!m_view->isVisible() || !shown.intersects(m_view->visualRect(m_index)))
            state.invisible = true;
        const QItemSelectionModel *selection = m_view->selectionModel();
        if (m_index.flags().testFlag(Qt::ItemIsSelectable)) {
            state.selectable = true;
            state.focusable = true;
        }
        if (selection && selection->isSelected(m_index))
            state.selected = true;
        if (selection && selection->currentIndex() == m_index && m_view->hasFocus())
            state.focused = true;
        // No value means that the row does not open or close, and none of the three flags is set.
        // A value of false means closed: expandable and collapsed.
        if (const std::optional<bool> open = expanded()) {
            state.expandable = true;
            state.expanded = *open;
            state.collapsed = !*open;
        }
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: the action interface is the second base class and lies at another
        // address than the object's start, which a bare void pointer to this would miss.
        return type == QAccessible::ActionInterface
            ? static_cast<QAccessibleActionInterface *>(this)
            : nullptr;
    }

    QStringList actionNames() const override
    {
        if (!isValid() || !registry()->access().actions)
            return {};
        return registry()->access().actions(m_index);
    }

    QString localizedActionName(const QString &name) const override { return name; }

    QString localizedActionDescription(const QString &name) const override
    {
        if (name == RowActions::activate())
            return QStringLiteral("Opens what the row stands for");
        if (name == RowActions::expand())
            return QStringLiteral("Shows the row's content");
        if (name == RowActions::collapse())
            return QStringLiteral("Hides the row's content");
        return QAccessibleActionInterface::localizedActionDescription(name);
    }

    // Later, from the event loop: the action may remove this very row (and this interface).
    void doAction(const QString &name) override
    {
        // Names not offered at the moment are dropped. An invalid row offers none, so past this
        // point the registry exists.
        if (!actionNames().contains(name))
            return;
        // The registry is the timer's context, so its destruction cancels the call. The persistent
        // index is copied because this interface may be gone by then: a row that moved in between
        // is still the one acted on, and a removed one makes the call do nothing.
        QTimer::singleShot(0, registry(), [registry = QPointer(registry()), row = m_index, name] {
            if (registry && row.isValid() && registry->access().run)
                registry->access().run(row, name);
        });
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    RowRegistry *registry() const { return RowRegistry::of(m_view); }
    std::optional<bool> expanded() const
    {
        const RowAccess &access = registry()->access();
        return access.expanded ? access.expanded(m_index) : std::nullopt;
    }

    QPointer<QAbstractItemView> m_view;
    QPersistentModelIndex m_index;
};

// The view: a list whose children are its rows, with Qt's widget behaviour otherwise.
class AccessibleRowView : public QAccessibleWidget
{
public:
    explicit AccessibleRowView(QAbstractItemView *view)
        : QAccessibleWidget(view, QAccessible::List)
    {
    }

    QAbstractItemView *view() const { return static_cast<QAbstractItemView *>(widget()); }

    int rowCount() const
    {
        const QAbstractItemModel *model = view()->model();
        return model ? model->rowCount(view()->rootIndex()) : 0;
    }

    // Widgets the view holds besides its rows (a footer under them), after the rows: not the
    // viewport nor the scroll bars' containers.
    QList<QWidget *> extraWidgets() const
    {
        QList<QWidget *> extras;
        for (QObject *child : view()->children()) {
            auto *widget = qobject_cast<QWidget *>(child);
            // Menus and dialogs parented to the view are windows of their own and don't count.
            // Hidden widgets don't either, so the child count changes when a footer is shown or
            // hidden.
            if (widget && widget != view()->viewport() && !widget->isWindow() && widget->isVisible()
                && !widget->objectName().startsWith(QLatin1String("qt_scrollarea")))
                extras << widget;
        }
        return extras;
    }

    int childCount() const override { return rowCount() + int(extraWidgets().size()); }

    // With 5 rows and a footer, index 4 is the last row, 5 is the footer (extras.at(0)) and 6
    // gives null. A negative index skips the first branch and ends as null at the last return.
    QAccessibleInterface *child(int index) const override
    {
        const int rows = rowCount();
        if (index >= rows) {
            const QList<QWidget *> extras = extraWidgets();
            return index - rows < extras.size()
                ? QAccessible::queryAccessibleInterface(extras.at(index - rows))
                : nullptr;
        }
        RowRegistry *registry = RowRegistry::of(view());
        return registry && index >= 0 ? registry->row(index) : nullptr;
    }

    // The inverse of child(): a row answers its current number, an extra widget its place plus the
    // row count, so a footer after 5 rows is 5. Removed rows, rows of another view and null give
    // -1.
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (const auto *row = dynamic_cast<const AccessibleRow *>(child))
            return row->view() == view() && row->index().isValid() ? row->index().row() : -1;
        const int extra
            = child ? int(extraWidgets().indexOf(qobject_cast<QWidget *>(child->object()))) : -1;
        return extra < 0 ? -1 : rowCount() + extra;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        // The point comes in screen coordinates, while indexAt() expects those of the viewport.
        const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? child(index.row()) : nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        const QItemSelectionModel *selection = view()->selectionModel();
        if (!view()->hasFocus() || !selection || !selection->currentIndex().isValid())
            return nullptr;
        return child(selection->currentIndex().row());
    }
};

QAccessibleInterface *RowRegistry::row(int row)
{
    // Must come before the lookup: it clears ids that belong to rows of a former model.
    watch();
    if (const auto found = m_rows.constFind(row); found != m_rows.constEnd())
        return QAccessible::accessibleInterface(*found);
    // child() lets through only numbers below rowCount(), which is 0 without a model, so the model
    // is not null here.
    const QModelIndex index = m_view->model()->index(row, 0, m_view->rootIndex());
    if (!index.isValid())
        return nullptr;
    auto *made = new AccessibleRow(m_view, index);
    // Registering hands the object to Qt's cache, which owns it from then on; it has to go through
    // deleteAccessibleInterface() and not be deleted directly.
    m_rows.insert(row, QAccessible::registerAccessibleInterface(made));
    return made;
}

// Follows the view's model (it may come after the registry, or change).
void RowRegistry::watch()
{
    // Checked at each row request. On a change the old rows go first, then the old model's
    // connections, so that its later signals can't renumber or drop the new model's rows.
    QAbstractItemModel *model = m_view->model();
    if (m_watched == model)
        return;
    forgetAll();
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_watched = model;
    if (!model)
        return;
    // Qt updates persistent indexes before it emits these signals, so renumber() already reads the
    // new row numbers.
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        m_connections << connect(model, signal, this, &RowRegistry::renumber);
    m_connections << connect(model, &QAbstractItemModel::rowsMoved, this, &RowRegistry::renumber);
    m_connections << connect(model, &QAbstractItemModel::layoutChanged, this,
                             &RowRegistry::renumber);
    // A reset invalidates every persistent index, so no object can be carried over.
    m_connections << connect(model, &QAbstractItemModel::modelReset, this, &RowRegistry::forgetAll);
}

// Stores the ids under the rows' new numbers. With objects for rows 0, 1 and 2 and row 1 removed,
// 0 stays, the object of 1 has an invalid index and is deleted, and that of 2 moves to key 1. A
// fresh hash is filled because rekeying in place could overwrite a row not yet visited.
void RowRegistry::renumber()
{
    QHash<int, QAccessible::Id> kept;
    for (const QAccessible::Id id : std::as_const(m_rows)) {
        const auto *row = static_cast<AccessibleRow *>(QAccessible::accessibleInterface(id));
        if (row && row->index().isValid())
            kept.insert(row->index().row(), id);
        else if (row)
            QAccessible::deleteAccessibleInterface(id);
    }
    m_rows = kept;
}

void RowRegistry::forgetAll()
{
    for (const QAccessible::Id id : std::as_const(m_rows))
        if (QAccessible::accessibleInterface(id))
            QAccessible::deleteAccessibleInterface(id);
    m_rows.clear();
}

// Qt asks with the object's own class name first and then with those of its base classes. Only the
// first request for a view with a registry is answered; null leaves the object to other factories
// and Qt's own interfaces.
QAccessibleInterface *rowViewFactory(const QString &className, QObject *object)
{
    auto *view = qobject_cast<QAbstractItemView *>(object);
    if (!view || className != QLatin1String(object->metaObject()->className())
        || !RowRegistry::of(view))
        return nullptr;
    return new AccessibleRowView(view);
}

} // namespace

void exposeRows(QAbstractItemView *view, RowAccess access)
{
    // The initialiser of a local static runs once, so the factory is installed a single time
    // however many views are exposed.
    static const bool installed = [] {
        QAccessible::installFactory(&rowViewFactory);
        return true;
    }();
    Q_UNUSED(installed);
    // Comes before the query below because rowViewFactory() looks for the registry. The view owns
    // it as its child.
    new RowRegistry(view, std::move(access));
    // Qt may have made its own interface for the view already (an event, such as a new
    // accessible name, makes one): drop it so that the next request makes ours.
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(view);
    // If there was no interface yet, the query has just made ours and it stays.
    if (made && !dynamic_cast<AccessibleRowView *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace mavix
