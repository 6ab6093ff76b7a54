#pragma once

#include <QEvent>
#include <QVariant>

class QWidget;

namespace mavix {

// Values that an enclosing widget sets for every widget below it (a forced visual state, the
// clearance of panel titles). A value is kept as a dynamic property of the widget that sets it;
// a widget reads the value of its nearest ancestor (itself included) that has one. Setting or
// clearing a value sends an EnvironmentChangeEvent to the widget and to everything below it, so
// that elements which build their children from a value can rebuild; painting elements read the
// value when they paint. A widget moved under another parent gets Qt's ParentChange event and
// should read its values again.
namespace Environment {

// The value of `key` for `widget`, or an invalid QVariant when no ancestor sets one.
QVariant value(const QWidget *widget, const char *key);
// Sets (or, with an invalid QVariant, clears) the value on `widget` for its whole subtree.
void setValue(QWidget *widget, const char *key, const QVariant &value);

} // namespace Environment

// Sent to every widget of a subtree whose environment value `key` was set or cleared.
class EnvironmentChangeEvent : public QEvent
{
public:
    explicit EnvironmentChangeEvent(const char *key);
    static QEvent::Type eventType();
    const char *key() const { return m_key; }

private:
    const char *m_key;
};

} // namespace mavix
