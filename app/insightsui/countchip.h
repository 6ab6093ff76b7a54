#pragma once

#include "ui/pressbutton.h"

#include <functional>

namespace mavix {

class BlockBehaviour;

// A capsule button with a name and its count ("Rust 212"); the name darkens and the outline
// strengthens on hover.
class CountChip : public PressButton
{
    Q_OBJECT

public:
    CountChip(const QString &name, qint64 n, std::function<void()> action,
              QWidget *parent = nullptr);

    const BlockBehaviour &behaviour() const { return *m_behaviour; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    QString m_count;
    BlockBehaviour *m_behaviour;
};

} // namespace mavix
