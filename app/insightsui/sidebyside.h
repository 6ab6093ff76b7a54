#pragma once

#include <QList>
#include <QWidget>

class QBoxLayout;

namespace mavix {

// Blocks that stand side by side, top-aligned and sharing the width equally, while the width is
// at least wideFrom and the window is not compact, and one above the other otherwise; 14 apart
// either way. The arrangement follows the measured width on every resize.
class SideBySide : public QWidget
{
    Q_OBJECT

public:
    static constexpr int spacing = 14;

    SideBySide(int wideFrom, const QList<QWidget *> &blocks, QWidget *parent = nullptr);

    // Whether the width was at least wideFrom at the last measurement.
    bool isWide() const { return m_wide; }
    // Whether the blocks stand side by side now.
    bool isSideBySide() const;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();

    int m_wideFrom;
    bool m_wide = false;
    QBoxLayout *m_layout;
};

} // namespace mavix
