#pragma once

#include <QWidget>

#include <functional>

namespace mavix {

// A row of capsule buttons that picks one of a few options; the selected one is filled. A click
// reports its option, the selected one too.
class InsightChips : public QWidget
{
    Q_OBJECT

public:
    InsightChips(const QStringList &options, const QString &selected,
                 std::function<void(const QString &)> onPick, QWidget *parent = nullptr);
};

} // namespace mavix
