#pragma once

#include "insightsui/sidebyside.h"

namespace mavix {

// Two blocks side by side from 720 points of width on, stacked below that or when compact.
class TwoColumn : public SideBySide
{
    Q_OBJECT

public:
    static constexpr int wideFrom = 720;

    TwoColumn(QWidget *first, QWidget *second, QWidget *parent = nullptr);
};

} // namespace mavix
