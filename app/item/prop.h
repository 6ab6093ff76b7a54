#pragma once

#include "ui/palette.h"

#include <QWidget>

class QLabel;

namespace mavix {

// One row of an item's properties: the name in faint ink in a 96-point column, then the value
// (a widget, given ink as its text colour), then free space. The row sets no font: both take
// the font around them. A value of plain text is one line cut with "…" where the row is
// narrower than it, whole in its tool tip and accessible name.
class Prop : public QWidget
{
    Q_OBJECT

public:
    static constexpr int nameWidth = 96;

    Prop(const QString &name, QWidget *value, QWidget *parent = nullptr);
    // A value that is plain text.
    Prop(const QString &name, const QString &value, QWidget *parent = nullptr);

    QLabel *nameLabel() const { return m_name; }
    QWidget *value() const { return m_value; }
    // The value's colour; ink unless set.
    void setValueColor(const PaletteColor &color);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColors();

    QLabel *m_name;
    QWidget *m_value;
    PaletteColor m_valueColor = Palette::ink;
};

} // namespace mavix
