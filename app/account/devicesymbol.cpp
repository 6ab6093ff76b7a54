/*
 * Draws one named symbol at a fixed size, resolving its colour at each paint.
 */
#include "account/devicesymbol.h"

#include "ui/palette.h"
#include "ui/symbols.h"

#include <QPainter>

namespace mavix {

DeviceSymbol::DeviceSymbol(QString symbol, QWidget *parent)
    : QWidget(parent)
    , m_symbol(std::move(symbol))
{
    setFixedWidth(frameWidth);
    // Only the width is fixed: the height may grow with its row.
    setMinimumHeight(qRound(symbolSize));
}

void DeviceSymbol::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    Symbols::paint(painter, QRectF(rect()), m_symbol, symbolSize,
                   Palette::inkSecondary.resolved(this));
}

} // namespace mavix
