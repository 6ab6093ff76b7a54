#pragma once

#include <QWidget>

namespace mavix {

// A horizontal hairline, 1 high, in Palette::line of the appearance it is drawn in, optionally
// starting some way in from the leading edge (the dividers between rows of a card).
class Hairline : public QWidget
{
public:
    explicit Hairline(int leadingIndent = 0, QWidget *parent = nullptr);

    int leadingIndent() const { return m_indent; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_indent;
};

} // namespace mavix
