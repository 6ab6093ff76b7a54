#pragma once

#include <QString>
#include <QUuid>

#include <functional>

namespace mavix {

// One message at the bottom of the window, with an optional undo. Every toast is a new one:
// two toasts are equal only when they are the same showing (the same id).
struct Toast
{
    QUuid id = QUuid::createUuid();
    QString text;
    std::function<void()> undo; // offered as an "Undo" button when set

    static Toast make(QString text, std::function<void()> undo = {})
    {
        return {QUuid::createUuid(), std::move(text), std::move(undo)};
    }
    friend bool operator==(const Toast &a, const Toast &b) { return a.id == b.id; }
};

} // namespace mavix
