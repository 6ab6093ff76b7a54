#pragma once

#include <QVariantAnimation>
#include <QWidget>

namespace mavix {

// The turning arc that says something is loading, in Palette::inkFaint: small (16) under the
// last row while a further page loads, regular (24) over an empty list while its first page
// loads. It turns only while shown.
class BusyIndicator : public QWidget
{
    Q_OBJECT

public:
    enum class Size { Small, Regular };

    explicit BusyIndicator(Size size, QWidget *parent = nullptr);

    bool isTurning() const { return m_turn.state() == QAbstractAnimation::Running; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_side;
    QVariantAnimation m_turn;
};

} // namespace mavix
