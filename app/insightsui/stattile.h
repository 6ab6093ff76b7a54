#pragma once

#include "ui/pressbutton.h"

#include <functional>
#include <optional>

namespace mavix {

class BlockBehaviour;

// A big number or word over its caption. With an action it is a button whose outline
// strengthens on hover; without one it is drawn as is. At least 104 points wide unless it fills
// the width.
class StatTile : public PressButton
{
    Q_OBJECT

public:
    static constexpr int minimumWidth = 104;

    StatTile(const QString &value, const QString &label, const std::optional<QString> &help = {},
             bool fill = false, std::function<void()> action = {}, QWidget *parent = nullptr);

    const BlockBehaviour &behaviour() const { return *m_behaviour; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont valueFont() const;
    QFont labelFont() const;

    QString m_value;
    QString m_label;
    bool m_fill;
    BlockBehaviour *m_behaviour;
};

} // namespace mavix
