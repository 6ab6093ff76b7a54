#pragma once

#include "uitest.h"

#include "ui/compactlayout.h"

#include <QAccessible>
#include <QVBoxLayout>
#include <QWidget>

namespace mavix::test {

// A window holding blocks in a column, at a fixed width, on the page background.
struct BlockStage
{
    QWidget window;
    QVBoxLayout *column;

    explicit BlockStage(int width = 360)
        : column(new QVBoxLayout(&window))
    {
        column->setContentsMargins(12, 12, 12, 12);
        column->setSpacing(10);
        window.resize(width, 10);
    }
    template<typename Block>
    Block *add(Block *block)
    {
        column->addWidget(block);
        return block;
    }
    // Lays out and draws; the window's height follows its content.
    QImage show(bool dark = false)
    {
        column->addStretch();
        window.resize(window.width(),
                      window.heightForWidth(window.width()) > 0
                          ? window.heightForWidth(window.width())
                          : window.sizeHint().height());
        return render(&window, dark);
    }
};

// A window holding one block edge to edge at a width, compact or not, drawn once: for blocks
// that arrange themselves by the width they get.
struct WidthStage
{
    QWidget window;

    WidthStage(QWidget *block, int width, int height, bool compact = false)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(block);
        CompactLayout::setCompact(&window, compact);
        window.resize(width, height);
        render(&window, false);
    }
};

// What assistive technology reads of a widget.
struct Spoken
{
    QString name;
    QString description;
    QAccessible::Role role = QAccessible::NoRole;
    bool checked = false;
    int children = 0;

    static Spoken of(QWidget *widget)
    {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
        if (!face)
            return {};
        return {face->text(QAccessible::Name), face->text(QAccessible::Description), face->role(),
                bool(face->state().checked), face->childCount()};
    }
};

} // namespace mavix::test
