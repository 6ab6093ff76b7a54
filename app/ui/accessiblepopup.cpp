/*
 * Adds registered popups to the accessibility tree by replacing Qt's application interface with
 * one that counts them as extra children. Registration keeps a process-wide list, which that
 * interface reads afresh at each call, so showing or hiding a popup needs no update here. A
 * factory supplies the replacements; it and the list entry must be in place before an old
 * interface is dropped, or Qt would make the same kind again.
 */
#include "ui/accessiblepopup.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace mavix {

namespace {

struct ExposedPopup
{
    // Becomes null when the popup is destroyed: the list owns nothing and may hold dead entries
    // until the next registration.
    QPointer<QWidget> widget;
    bool asWindow = false;
};

QList<ExposedPopup> &exposedPopups()
{
    static QList<ExposedPopup> popups;
    return popups;
}

bool isExposedAsWindow(const QObject *object)
{
    for (const ExposedPopup &popup : std::as_const(exposedPopups()))
        if (popup.widget == object)
            return popup.asWindow;
    return false;
}

QList<QWidget *> shownPopups()
{
    QList<QWidget *> shown;
    for (const ExposedPopup &popup : std::as_const(exposedPopups()))
        if (popup.widget && popup.widget->isVisible())
            shown << popup.widget;
    return shown;
}

// Qt's application, with the shown popups after its own windows.
class ApplicationWithPopups : public QAccessibleApplication
{
public:
    int childCount() const override
    {
        return QAccessibleApplication::childCount() + int(shownPopups().size());
    }

    QAccessibleInterface *child(int index) const override
    {
        const int own = QAccessibleApplication::childCount();
        // With two windows of Qt's own and one popup shown, index 2 is popup 0 and index 3 yields
        // null.
        if (index < own)
            return QAccessibleApplication::child(index);
        const QList<QWidget *> popups = shownPopups();
        return index - own < popups.size()
            ? QAccessible::queryAccessibleInterface(popups.at(index - own))
            : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const int own = QAccessibleApplication::indexOfChild(child);
        // A null child leaves here, before its object is asked for below.
        if (own >= 0 || !child)
            return own;
        const int popup = int(shownPopups().indexOf(qobject_cast<QWidget *>(child->object())));
        return popup < 0 ? -1 : QAccessibleApplication::childCount() + popup;
    }
};

QAccessibleInterface *popupFactory(const QString &className, QObject *object)
{
    // Qt asks once for each class up the inheritance chain; only the question for the object's own
    // class gets an answer.
    if (className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    if (object == qApp)
        return new ApplicationWithPopups;
    if (isExposedAsWindow(object))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

// Qt may have made the interface already (the application's at start, a widget's at its first
// event): drop one that is not ours so that the next request makes ours.
void replaceInterface(QObject *object, bool (*isOurs)(QAccessibleInterface *))
{
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(object);
    if (made && !isOurs(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void addExposedPopup(QWidget *popup, bool asWindow)
{
    static const bool installed = [] {
        QAccessible::installFactory(&popupFactory);
        return true;
    }();
    Q_UNUSED(installed);
    exposedPopups().removeIf([](const ExposedPopup &popup) { return !popup.widget; });
    exposedPopups().append({popup, asWindow});
    replaceInterface(qApp, [](QAccessibleInterface *made) {
        return dynamic_cast<ApplicationWithPopups *>(made) != nullptr;
    });
}

} // namespace

void exposePopup(QWidget *popup)
{
    addExposedPopup(popup, false);
}

void exposePopupWindow(QWidget *popup)
{
    addExposedPopup(popup, true);
    // Checks the role rather than the type, so an interface that already is a window is kept.
    replaceInterface(
        popup, [](QAccessibleInterface *made) { return made->role() == QAccessible::Window; });
}

} // namespace mavix
