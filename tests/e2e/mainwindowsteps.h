#pragma once

#include "library/sidebarlinesmodel.h"
#include "library/sidebarpane.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace mavix::test {

// Presses a key where the window system delivers it: the focused widget, else the window.
inline void pressInWindow(QWidget &window, Qt::Key key)
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &window, key);
}

// What the sidebar of the window reads out for the line with this id; empty when none.
inline QString sidebarLineText(QWidget &window, const QString &id)
{
    auto *pane = window.findChild<SidebarPane *>();
    if (!pane)
        return {};
    SidebarLinesModel *lines = pane->lines();
    const int row = lines->rowOf(id);
    return row < 0 ? QString() : lines->index(row).data(Qt::AccessibleTextRole).toString();
}

} // namespace mavix::test
