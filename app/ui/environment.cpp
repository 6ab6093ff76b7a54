/*
 * Keeps inherited values as dynamic properties: a read climbs to the nearest widget that holds the
 * key, and a write notifies the whole subtree before it returns.
 */
#include "ui/environment.h"

#include <QCoreApplication>
#include <QWidget>

namespace mavix {

QVariant Environment::value(const QWidget *widget, const char *key)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant stored = w->property(key);
        if (stored.isValid())
            return stored;
    }
    return {};
}

void Environment::setValue(QWidget *widget, const char *key, const QVariant &value)
{
    // Clearing a key that was never set compares two invalid values and ends here, with no events.
    if (!widget || widget->property(key) == value)
        return;
    widget->setProperty(key, value);
    EnvironmentChangeEvent event(key);
    QCoreApplication::sendEvent(widget, &event);
    const auto children = widget->findChildren<QWidget *>();
    for (QWidget *child : children)
        QCoreApplication::sendEvent(child, &event);
    widget->update();
}

EnvironmentChangeEvent::EnvironmentChangeEvent(const char *key)
    : QEvent(eventType())
    , m_key(key)
{
}

QEvent::Type EnvironmentChangeEvent::eventType()
{
    // Registered once, on first use, so each event carries the same type.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

} // namespace mavix
