#pragma once

#include <QString>
#include <QWidget>

namespace mavix {

// The symbol that stands for a device in a list (DeviceSummary::symbol()), in the secondary
// text colour, centred in a frame 22 wide.
class DeviceSymbol : public QWidget
{
    Q_OBJECT

public:
    static constexpr int frameWidth = 22;
    static constexpr qreal symbolSize = 16;

    explicit DeviceSymbol(QString symbol, QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
};

} // namespace mavix
