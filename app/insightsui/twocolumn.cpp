/*
 * Hands both blocks and the width limit to SideBySide, which arranges them.
 */
#include "insightsui/twocolumn.h"

namespace mavix {

TwoColumn::TwoColumn(QWidget *first, QWidget *second, QWidget *parent)
    : SideBySide(wideFrom, {first, second}, parent)
{
}

} // namespace mavix
