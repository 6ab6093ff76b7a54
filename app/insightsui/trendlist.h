#pragma once

#include <QList>
#include <QWidget>

#include <functional>

namespace mavix {

// A caption over named items, each with a note at the right (green when the notes tell of a
// rise). A click on a name opens it. Without items it is hidden and takes no space.
class TrendList : public QWidget
{
    Q_OBJECT

public:
    struct Item
    {
        QString id;
        QString name;
        QString note;
    };

    TrendList(const QString &title, const QList<Item> &items, bool up,
              std::function<void(const QString &)> onOpen, QWidget *parent = nullptr);
};

} // namespace mavix
