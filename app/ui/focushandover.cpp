/*
 * Tests whether the focus lies within a widget's subtree, and moves it to an heir before that
 * subtree goes away.
 */
#include "ui/focushandover.h"

#include <QApplication>
#include <QWidget>

namespace mavix {

bool holdsFocus(const QWidget *widget)
{
    const QWidget *focus = QApplication::focusWidget();
    return widget && focus && (focus == widget || widget->isAncestorOf(focus));
}

bool handFocusOver(const QWidget *leaving, QWidget *heir)
{
    // A null leaving widget ends here too, as holdsFocus() is false for null.
    if (!heir || !holdsFocus(leaving))
        return false;
    heir->setFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace mavix
