/*
 * Lays a name and a value side by side and keeps both in the palette's colours. The text
 * constructor wraps its string in an ElidedText and hands over to the widget one. Colours are
 * applied in applyColors(), which runs on construction, on a new value colour and on a palette
 * change.
 */
#include "item/prop.h"

#include "ui/elidedtext.h"
#include "ui/palette.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace mavix {

namespace {

QLabel *plainLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A value of plain text is cut with "…" where the column is narrower than it.
ElidedText *valueText(const QString &text)
{
    auto *value = new ElidedText(text, TextStyle::body, QFont::Normal, Palette::ink);
    // The row sets no font: the value takes the one around it, as the name does.
    value->setFont(QFont());
    return value;
}

} // namespace

// The layout makes both widgets children of the Prop, so it takes over the value, which must not
// be null.
Prop::Prop(const QString &name, QWidget *value, QWidget *parent)
    : QWidget(parent)
    , m_name(plainLabel(name))
    , m_value(value)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_name->setFixedWidth(nameWidth);
    m_name->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    row->addWidget(m_name, 0, Qt::AlignTop);
    row->addWidget(m_value, 0, Qt::AlignTop);
    row->addStretch(1);
    applyColors();
}

Prop::Prop(const QString &name, const QString &value, QWidget *parent)
    : Prop(name, valueText(value), parent)
{
}

void Prop::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void Prop::applyColors()
{
    const auto paint = [this](QWidget *widget, const PaletteColor &color) {
        QPalette colors = widget->palette();
        colors.setColor(QPalette::WindowText, color.resolved(this));
        colors.setColor(QPalette::Text, color.resolved(this));
        widget->setPalette(colors);
    };
    paint(m_name, Palette::inkFaint);
    // An ElidedText takes the palette colour as it is; another widget gets a resolved one in its
    // own palette, which goes stale when the palette changes.
    if (auto *text = qobject_cast<ElidedText *>(m_value))
        text->setColor(m_valueColor);
    else
        paint(m_value, m_valueColor);
}

void Prop::setValueColor(const PaletteColor &color)
{
    m_valueColor = color;
    applyColors();
}

} // namespace mavix
