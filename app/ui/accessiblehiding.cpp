/*
 * Gives marked widgets an accessible interface that reports nothing. The mark is a dynamic
 * property, which a factory registered with QAccessible looks up when Qt asks for an interface; Qt
 * keeps the interface it gets, so a mark set later has no effect on it.
 */
#include "ui/accessiblehiding.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace mavix {

namespace {

constexpr char invisibleToAccessibility[] = "mavixInvisibleToAccessibility";

class InvisibleAccessible : public QAccessibleWidget
{
public:
    explicit InvisibleAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::NoRole)
    {
    }
    QAccessible::State state() const override
    {
        QAccessible::State hidden = QAccessibleWidget::state();
        hidden.invisible = true;
        return hidden;
    }
    QString text(QAccessible::Text) const override { return {}; }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
};

QAccessibleInterface *invisibleAccessibleFactory(const QString &, QObject *object)
{
    if (object && object->isWidgetType() && object->property(invisibleToAccessibility).toBool())
        return new InvisibleAccessible(static_cast<QWidget *>(object));
    // Null hands the object on to Qt's other factories, so an unmarked widget keeps its usual
    // interface.
    return nullptr;
}

} // namespace

void makeInvisibleToAccessibility(QWidget *widget)
{
    // The static's initialiser runs once, at the first widget marked, so later calls only set the
    // property.
    static const bool installed = [] {
        QAccessible::installFactory(invisibleAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(invisibleToAccessibility, true);
}

bool isInvisibleToAccessibility(const QWidget *widget)
{
    return widget->property(invisibleToAccessibility).toBool();
}

} // namespace mavix
