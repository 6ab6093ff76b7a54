/*
 * Presents charts to Qt's accessibility layer. The factory wraps a ChartWidget in a
 * ChartAccessible, which answers for the chart and hands out its children: real child widgets, and
 * ChartItemAccessible objects that stand for drawn items. Item objects are made on first request
 * and kept by index in m_items, so an index keeps its interface while the chart's own interface
 * lives. They hold a position and no data, so a chart whose items change answers with the new
 * contents through the same objects. A chart of the Element shape reports no children.
 */
#include "ui/chartwidget.h"

#include "ui/accessiblehiding.h"
#include "ui/elidedtext.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

#include <algorithm>

namespace mavix {

namespace {

// One drawn element of a chart. It reads the chart's item anew on every question, so it never
// holds stale texts; it is valid while the chart lives and still has that many items.
class ChartItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    ChartItemAccessible(ChartWidget *chart, qsizetype index)
        : m_chart(chart)
        , m_index(index)
    {
    }

    bool isValid() const override { return item().has_value(); }
    // A drawn item has no QObject; ChartAccessible::indexOfChild relies on this null to tell items
    // from child widgets.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        return m_chart ? m_chart->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        return m_chart ? QAccessible::queryAccessibleInterface(m_chart) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QString text(QAccessible::Text kind) const override
    {
        const auto current = item();
        if (!current)
            return {};
        if (kind == QAccessible::Name)
            return current->name;
        if (kind == QAccessible::Value)
            return current->value;
        return {};
    }
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override
    {
        const auto current = item();
        if (!current || !m_chart)
            return {};
        // Items are placed in chart coordinates, but assistive technology expects screen
        // coordinates.
        return QRect(m_chart->mapToGlobal(current->rect.topLeft()), current->rect.size());
    }
    QAccessible::Role role() const override
    {
        const auto current = item();
        return current ? current->role : QAccessible::Graphic;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        const auto current = item();
        // The focused flag counts only together with pressable: an item that cannot be pressed is
        // reported as read-only even when the chart marks it focused.
        if (current && current->pressable) {
            state.focusable = true;
            state.focused = current->focused;
        } else {
            state.readOnly = true;
        }
        if (!m_chart || !m_chart->isVisible())
            state.invisible = true;
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The static_cast matters: with two base classes the action part lies at another address
        // than the object itself, and a void pointer cannot correct that later.
        return type == QAccessible::ActionInterface
            ? static_cast<QAccessibleActionInterface *>(this)
            : nullptr;
    }
    QStringList actionNames() const override
    {
        const auto current = item();
        return current && current->pressable ? QStringList {pressAction()} : QStringList {};
    }
    void doAction(const QString &name) override
    {
        const auto current = item();
        // Asked again because the item may have changed since its action names were read. An item
        // is found only through a living chart, so m_chart is not null here.
        if (name == pressAction() && current && current->pressable)
            m_chart->pressAccessibleItem(m_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    std::optional<ChartWidget::AccessibleItem> item() const
    {
        return m_chart ? m_chart->accessibleItem(m_index) : std::nullopt;
    }

    // Becomes null when the chart is destroyed, after which item() finds nothing and the interface
    // reports itself invalid.
    QPointer<ChartWidget> m_chart;
    qsizetype m_index;
};

class ChartAccessible : public QAccessibleWidget
{
public:
    // The role is chosen once, at construction; this holds because a chart's shape is set in its
    // constructor and has no setter.
    explicit ChartAccessible(ChartWidget *chart)
        : QAccessibleWidget(chart,
                            chart->accessibleShape() == ChartWidget::AccessibleShape::Element
                                ? QAccessible::Chart
                                : QAccessible::Grouping)
    {
    }

    // Registering an item hands it to Qt's cache, so it is removed there by its id and not deleted
    // directly.
    ~ChartAccessible() override
    {
        for (QAccessible::Id id : std::as_const(m_items))
            QAccessible::deleteAccessibleInterface(id);
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return chart()->accessibleValue();
        return QAccessibleWidget::text(kind);
    }

    int childCount() const override { return int(elements().size() + itemCount()); }

    QAccessibleInterface *child(int index) const override
    {
        const Entry entry = entryAt(index);
        if (entry.widget)
            return QAccessible::queryAccessibleInterface(entry.widget);
        return entry.item >= 0 ? itemInterface(entry.item) : nullptr;
    }

    // Turns the child into an Entry and looks for it in reading order, the order child() counts
    // in. A child that is neither a widget nor a known item leaves the Entry at its defaults
    // (null, -1), which equals no entry of the list, so the result is -1.
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        Entry wanted;
        if (child->object()) {
            wanted.widget = qobject_cast<QWidget *>(child->object());
        } else {
            for (auto it = m_items.constBegin(); it != m_items.constEnd(); ++it) {
                if (QAccessible::accessibleInterface(it.value()) == child)
                    wanted.item = it.key();
            }
        }
        const QList<Entry> entries = order();
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (entries[i].widget == wanted.widget && entries[i].item == wanted.item)
                return int(i);
        }
        return -1;
    }

    // While the chart itself has the keyboard, the focus may be on a drawn item, which Qt knows
    // nothing of, so the items are asked. Otherwise the base class looks among the child widgets.
    QAccessibleInterface *focusChild() const override
    {
        if (!chart()->hasFocus())
            return QAccessibleWidget::focusChild();
        for (qsizetype item = 0; item < itemCount(); ++item) {
            const auto current = chart()->accessibleItem(item);
            if (current && current->focused)
                return itemInterface(item);
        }
        return QAccessibleWidget::focusChild();
    }

    QAccessibleInterface *itemInterface(qsizetype item) const
    {
        // Checked before the cache: after a chart shrinks from 5 items to 3, index 4 may still be
        // in m_items but must no longer be handed out.
        if (item < 0 || item >= itemCount())
            return nullptr;
        auto found = m_items.constFind(item);
        if (found != m_items.constEnd())
            return QAccessible::accessibleInterface(*found);
        auto *interface = new ChartItemAccessible(chart(), item);
        // The id is stored, not the pointer, since Qt's cache owns the interface from here on.
        m_items.insert(item, QAccessible::registerAccessibleInterface(interface));
        return interface;
    }

    // Where children overlap, the first in reading order wins.
    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (int i = 0; i < childCount(); ++i) {
            QAccessibleInterface *candidate = child(i);
            if (candidate && candidate->rect().contains(x, y))
                return candidate;
        }
        return nullptr;
    }

private:
    ChartWidget *chart() const { return static_cast<ChartWidget *>(widget()); }

    // Zero for the Element shape even when the chart lists items, which keeps childCount,
    // itemInterface and focusChild consistent with a chart read as one element.
    qsizetype itemCount() const
    {
        if (chart()->accessibleShape() == ChartWidget::AccessibleShape::Element)
            return 0;
        return chart()->accessibleItemCount();
    }

    // The child widgets that are elements of their own, in creation order.
    QList<QWidget *> elements() const
    {
        QList<QWidget *> found;
        if (chart()->accessibleShape() == ChartWidget::AccessibleShape::Element)
            return found;
        for (QObject *object : chart()->children()) {
            auto *child = qobject_cast<QWidget *>(object);
            // isHidden looks at the child's own state, so children still count when the chart lies
            // on a page that is out of view.
            if (child && !child->isWindow() && !child->isHidden()
                && !isInvisibleToAccessibility(child))
                found.append(child);
        }
        return found;
    }

    // A child: a child widget, or a drawn item by its index.
    struct Entry
    {
        QWidget *widget = nullptr;
        qsizetype item = -1;
    };

    // The children in reading order: each child widget before the drawn item the chart reads
    // after it.
    QList<Entry> order() const
    {
        QList<std::pair<qsizetype, QWidget *>> placed;
        for (QWidget *widget : elements())
            placed.append({chart()->accessibleItemsBefore(widget), widget});
        // Stable, so widgets placed before the same item stay in creation order.
        std::stable_sort(placed.begin(), placed.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        QList<Entry> entries;
        const qsizetype items = itemCount();
        entries.reserve(placed.size() + items);
        qsizetype next = 0;
        // Merges the two lists. With 3 items and a widget placed at 2, the result is item 0, item
        // 1, the widget, item 2. The extra pass at item == items adds the widgets left over, so a
        // count beyond the last item puts a widget at the end instead of dropping it; childCount
        // depends on none being lost.
        for (qsizetype item = 0; item <= items; ++item) {
            for (; next < placed.size() && (placed[next].first <= item || item == items); ++next)
                entries.append({placed[next].second});
            if (item < items)
                entries.append({nullptr, item});
        }
        return entries;
    }

    // An index out of range gives an empty Entry, which child() turns into null.
    Entry entryAt(int index) const
    {
        if (index < 0 || index >= childCount())
            return {};
        // Without child widgets the items are the children.
        if (elements().isEmpty())
            return {nullptr, index};
        return order()[index];
    }

    // Mutable because the const lookups fill it on demand.
    mutable QHash<qsizetype, QAccessible::Id> m_items;
};

// Goes by the object's type and not the class name it is given, so subclasses of ChartWidget are
// covered too. Null leaves other objects to Qt's remaining factories.
QAccessibleInterface *chartFactory(const QString &, QObject *object)
{
    if (auto *chart = qobject_cast<ChartWidget *>(object))
        return new ChartAccessible(chart);
    return nullptr;
}

// Each chart's constructor calls this; the function-local static makes the installation happen
// once, with the first chart.
void installChartAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(chartFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

ChartWidget::ChartWidget(AccessibleShape shape, QWidget *parent)
    : QWidget(parent)
    , m_shape(shape)
{
    installChartAccessibility();
}

// Builds the whole list to return one item, and the accessibility code asks per item and per
// question, so a chart with many items should override this together with accessibleItemCount.
std::optional<ChartWidget::AccessibleItem> ChartWidget::accessibleItem(qsizetype index) const
{
    const QList<AccessibleItem> items = accessibleItems();
    if (index < 0 || index >= items.size())
        return std::nullopt;
    return items[index];
}

void ChartWidget::announceItemFocus(qsizetype index)
{
    if (!QAccessible::isActive())
        return;
    // The result is null if another kind of interface answers for the chart. itemInterface also
    // gives null for an index out of range or an Element chart, and then no event is sent.
    auto *chart = dynamic_cast<ChartAccessible *>(QAccessible::queryAccessibleInterface(this));
    if (QAccessibleInterface *item = chart ? chart->itemInterface(index) : nullptr) {
        QAccessibleEvent focus(item, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

ElidedText *chartText(TextStyle style, const PaletteColor &color, QWidget *parent)
{
    auto *text = new ElidedText({}, style, QFont::Normal, color, 1, parent);
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    return text;
}

} // namespace mavix
